// Fails when a `var(--name)` under a root (src) names a custom property that
// nothing under it defines, so a renamed colour cannot silently draw nothing.
// A property is defined by a declaration (`--name:` in a style sheet, a
// <style> block or a style attribute), a Svelte `style:--name` directive, or
// a quoted '--name' in a script (what the theme store writes on the root).
// A name built at run time (`var(--ui-${tone}-text)`) needs some defined name
// that starts with its fixed part. Tests and benchmarks are left out.
// Usage: node scripts/css-variables.mjs [root]

import { readFileSync } from 'node:fs';
import { relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { sourceFiles } from './source-files.mjs';

const SOURCE = /\.(ts|js|mjs|svelte|css|html)$/;
const DEFINED = [/(?<![\w-])(--[\w-]+)\s*:/g, /\bstyle:(--[\w-]+)/g, /['"`](--[\w-]+)['"`]/g];
const USED = /\bvar\(\s*(--[\w-]+)(\$\{)?/g;

const lineOf = (text, at) => text.slice(0, at).split('\n').length;

/** Every `var(--…)` under `root` whose property nothing under it defines, as "file:line --name". */
export function undefinedVariables(root) {
	root = resolve(root);
	const defined = new Set();
	const uses = [];
	for (const file of sourceFiles(root, SOURCE)) {
		const text = readFileSync(file, 'utf8');
		for (const pattern of DEFINED) for (const match of text.matchAll(pattern)) defined.add(match[1]);
		for (const match of text.matchAll(USED)) {
			uses.push({ name: match[1], prefix: match[2] !== undefined, where: `${relative(root, file)}:${lineOf(text, match.index)}` });
		}
	}
	const known = (use) => (use.prefix ? [...defined].some((name) => name.startsWith(use.name)) : defined.has(use.name));
	return uses
		.filter((use) => !known(use))
		.map((use) => `${use.where} ${use.name}${use.prefix ? '…' : ''}`)
		.sort();
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
	const [root = 'src'] = process.argv.slice(2);
	const missing = undefinedVariables(root);
	if (missing.length) {
		console.error(`CSS variables used under ${root} that nothing defines:\n  ${missing.join('\n  ')}`);
		process.exit(1);
	}
}
