// Fails when a `var(--name)` under a root (src) names a custom property that
// nothing under it defines, so a renamed colour cannot silently draw nothing.
// A property is defined by a declaration (`--name:` in a style sheet, a
// <style> block or a style attribute), a Svelte `style:--name` directive, or
// in a script a quoted '--name' that keys an object (the tables the theme
// store writes on the root) or is set by `setProperty`. Comments define
// nothing, and neither does any other quoted '--name' (a command-line flag).
// A name built at run time (`var(--ui-${tone}-text)`) can take values no
// check can list, so it fails: name each full property in a table instead
// (`{ danger: 'var(--ui-danger-text)' }`), whose every entry is checked.
// Tests and benchmarks are left out.
// Usage: node scripts/css-variables.mjs [root]

import { readFileSync } from 'node:fs';
import { relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { sourceFiles } from './source-files.mjs';

const SOURCE = /\.(ts|js|mjs|svelte|css|html)$/;
const DEFINED = [/(?<![\w-])(--[\w-]+)\s*:/g, /\bstyle:(--[\w-]+)/g, /['"`](--[\w-]+)['"`]\s*:/g, /\bsetProperty\(\s*['"`](--[\w-]+)['"`]/g];
// Block and markup comments, and line comments (not the `//` of an address or inside a regular expression).
const COMMENTS = [/(?<![\w"'`])\/\*[\s\S]*?\*\//g, /<!--[\s\S]*?-->/g, /(?<![:\w"'`\\/])\/\/[^\n]*/g];
// A use: its fixed name, and whether the name goes on at run time (`${…}` in a script, `{…}` in markup).
const USED = /\bvar\(\s*(--[\w-]*)?(\$?\{)?/g;

const lineOf = (text, at) => text.slice(0, at).split('\n').length;

/** `text` with its comments blanked, lines kept where they were. */
const uncommented = (text) => COMMENTS.reduce((rest, comment) => rest.replace(comment, (found) => found.replace(/[^\n]/g, ' ')), text);

/** Every `var(--…)` under `root` whose property nothing under it defines, as "file:line --name". */
export function undefinedVariables(root) {
	root = resolve(root);
	const defined = new Set();
	const uses = [];
	for (const file of sourceFiles(root, SOURCE)) {
		const text = readFileSync(file, 'utf8');
		const code = uncommented(text);
		for (const pattern of DEFINED) for (const match of code.matchAll(pattern)) defined.add(match[1]);
		for (const match of text.matchAll(USED)) {
			if (match[1] === undefined && match[2] === undefined) continue;
			uses.push({ name: match[1], runTime: match[2] !== undefined, where: `${relative(root, file)}:${lineOf(text, match.index)}` });
		}
	}
	return uses
		.filter((use) => use.runTime || !defined.has(use.name))
		.map((use) => `${use.where} ${use.name ?? ''}${use.runTime ? '… (built at run time: name each full property in a table)' : ''}`)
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
