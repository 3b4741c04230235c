// One page-side bundle for the Chromium benchmarks: the interface's modules
// with its aliases, rune modules (".svelte.ts") compiled as the build does.

import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { build, transform } from 'esbuild';
import { compileModule } from 'svelte/compiler';

const here = (path) => fileURLToPath(new URL(path, import.meta.url));

const runes = {
	name: 'svelte-runes',
	setup(builder) {
		builder.onLoad({ filter: /\.svelte\.ts$/ }, async ({ path }) => {
			const { code } = await transform(await readFile(path, 'utf8'), { loader: 'ts', sourcefile: path });
			return { contents: compileModule(code, { filename: path, generate: 'client' }).js.code, loader: 'js' };
		});
	}
};

/** The entry bundled as a script that sets `window[globalName]`. */
export async function bundle(entry, globalName) {
	const result = await build({
		entryPoints: [entry],
		bundle: true,
		write: false,
		format: 'iife',
		globalName,
		target: 'es2022',
		alias: { $lib: here('../src/lib'), $deployment: process.env.SOLVARO_INTERFACE_SETTINGS ?? here('../deployment.json') },
		conditions: ['browser'],
		external: ['firebase/*'],
		loader: { '.json': 'json' },
		plugins: [runes],
		logLevel: 'silent'
	});
	return result.outputFiles[0].text;
}

/**
 * A page of its own origin (modules read local storage as they load, which a
 * blank page refuses) with `code` run in it; a script error fails the call.
 */
export async function benchPage(browser, title, code) {
	const page = await browser.newPage();
	const failures = [];
	page.on('pageerror', (error) => failures.push(error));
	await page.route('http://bench.localhost/', (route) => route.fulfill({ contentType: 'text/html', body: `<!doctype html><title>${title}</title>` }));
	await page.goto('http://bench.localhost/');
	await page.addScriptTag({ content: code });
	if (failures.length > 0) throw failures[0];
	return page;
}
