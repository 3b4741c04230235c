// Fails when a `var(--name)` under a root (src) names a custom property that
// nothing under it defines, so a renamed colour cannot silently draw nothing.
// A property is defined by a declaration (`--name:` in a style sheet, a
// <style> block or a style attribute), a Svelte `style:--name` directive, or
// in a script a quoted '--name' that keys an object (the tables the theme
// store writes on the root) or is set by `setProperty`. Comments define
// nothing, and neither does a '--name' or a `--name:` anywhere else (a
// command-line flag, a string of text). A name not closed right after it
// (`var(--ui-${tone}-text)`, `'var(--ui-' + tone + '-text)'`) is built at run
// time and can take values no check can list, so it fails: name each full
// property in a table instead (`{ danger: 'var(--ui-danger-text)' }`), whose
// every entry is checked. Tests and benchmarks are left out.
// Usage: node scripts/css-variables.mjs [root]

import { readFileSync } from 'node:fs';
import { relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { sourceFiles } from './source-files.mjs';

const SOURCE = /\.(ts|js|mjs|svelte|css|html)$/;
// Style sheets in markup, and the declarations of a style attribute (quoted, or one template literal).
const STYLE_BLOCK = /<style\b[^>]*>([\s\S]*?)<\/style>/g;
const STYLE_ATTRIBUTE = /\bstyle=(?:"([^"]*)"|'([^']*)'|\{\s*`([^`]*)`\s*\})/g;
// A declaration opens a list or follows another; a style sheet's strings are blanked first.
const DECLARATION = /(?:^|[{};])\s*(--[\w-]+)\s*:/g;
const STRING = /(['"])(?:\\.|(?!\1)[^\\\n])*\1/g;
// Outside style sheets: a directive, an object's quoted key, and `setProperty`.
const DEFINED = [/\bstyle:(--[\w-]+)/g, /[{,]\s*['"`](--[\w-]+)['"`]\s*:/g, /\bsetProperty\(\s*['"`](--[\w-]+)['"`]/g];
// Block and markup comments, and line comments (not the `//` of an address or inside a regular expression).
const COMMENTS = [/(?<![\w"'`])\/\*[\s\S]*?\*\//g, /<!--[\s\S]*?-->/g, /(?<![:\w"'`\\/])\/\/[^\n]*/g];
// A use: its fixed name, and what follows it; only a `)` or `,` closes the name, anything else
// (`${…}` in a script, `{…}` in markup, the end of a string joined to more) goes on at run time.
const USED = /\bvar\(\s*(--[\w-]*)?(\s*[),])?/g;

const lineOf = (text, at) => text.slice(0, at).split('\n').length;
const blanked = (found) => found.replace(/[^\n]/g, ' ');

/** `text` with its comments blanked, lines kept where they were. */
const uncommented = (text) => COMMENTS.reduce((rest, comment) => rest.replace(comment, blanked), text);

/** The properties that `code` (comments blanked) of `file` defines. */
function definitions(file, code) {
	const sheet = file.endsWith('.css');
	const sheets = sheet ? [code] : [...code.matchAll(STYLE_BLOCK)].map((match) => match[1]);
	const rest = sheet ? '' : code.replace(STYLE_BLOCK, blanked);
	const lists = [
		...sheets.map((text) => text.replace(STRING, blanked)),
		...[...rest.matchAll(STYLE_ATTRIBUTE)].map((match) => match[1] ?? match[2] ?? match[3])
	];
	return [...lists.flatMap((list) => [...list.matchAll(DECLARATION)]), ...DEFINED.flatMap((pattern) => [...rest.matchAll(pattern)])].map((match) => match[1]);
}

/** Every `var(--…)` under `root` whose property nothing under it defines, as "file:line --name". */
export function undefinedVariables(root) {
	root = resolve(root);
	const defined = new Set();
	const uses = [];
	for (const file of sourceFiles(root, SOURCE)) {
		const text = readFileSync(file, 'utf8');
		for (const name of definitions(file, uncommented(text))) defined.add(name);
		for (const match of text.matchAll(USED)) {
			uses.push({ name: match[1], runTime: match[1] === undefined || match[2] === undefined, where: `${relative(root, file)}:${lineOf(text, match.index)}` });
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
