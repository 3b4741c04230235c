// The sales rules' table bundled by esbuild (the copy Vite brings) into a
// script that sets `SalesRules` on the page that runs it, for the real window
// and the benchmarks; `$lib` resolves as it does in the interface.

import { build } from 'esbuild';
import { fileURLToPath } from 'node:url';

const lib = fileURLToPath(new URL('../../', import.meta.url));
const entry = fileURLToPath(new URL('./table.ts', import.meta.url));

const libAlias = {
	name: 'lib-alias',
	setup(/** @type {import('esbuild').PluginBuild} */ plugin) {
		plugin.onResolve({ filter: /^\$lib\// }, (args) => plugin.resolve(`./${args.path.slice('$lib/'.length)}`, { resolveDir: lib, kind: args.kind }));
	}
};

/** The bundle's source text; `from` replaces the table's own entry. */
export async function salesRulesBundle(from = entry) {
	const result = await build({
		entryPoints: [from],
		bundle: true,
		write: false,
		format: 'iife',
		globalName: 'SalesRules',
		target: 'es2020',
		plugins: [libAlias],
		logLevel: 'silent'
	});
	return result.outputFiles[0].text;
}
