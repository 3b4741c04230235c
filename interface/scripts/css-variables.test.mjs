// The undefined CSS variable check on small trees written for each case.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { undefinedVariables } from './css-variables.mjs';
import { runOn, tree } from './source-trees.mjs';

const script = fileURLToPath(new URL('./css-variables.mjs', import.meta.url));
const run = (root) => runOn(script, root);

// Each way a property is defined, and a use of each.
const defined = {
	'lib/ui/tokens.css': ':root {\n\t--ui-danger-text: #c23b3f;\n\t--ui-text-muted: #475569;\n}\n',
	'lib/theme/store.ts':
		"root.style.setProperty('--brand-primary', colour);\nconst shapes = { \"--radius-md\": '0.5rem' };\n" +
		"const sidebar = {\n\t'--sidebar-bg': theme.background,\n\t'--sidebar-text': theme.text\n};\n",
	'lib/tones.ts': "export const HUES = { danger: 'var(--ui-danger-text)', muted: 'var(--ui-text-muted)', side: 'var(--sidebar-text)' };\n",
	'lib/Row.svelte':
		'<span style:--stripe={colour} style="--gap: 1px" class="pill" style:--hue={HUES[tone]}></span>\n' +
		"<b style='left:{x}%;--left: {x}%'></b><b style={`--wide: ${width}px; --tall: ${height}px`}></b>\n" +
		'<style>\n\t.pill { color: var(--ui-danger-text); border: var(--stripe); margin: var( --gap); background: var(--brand-primary); }\n' +
		'\t.pill { border-radius: var(--radius-md, 0.5rem); outline-color: var(--hue); --inner: 2px; padding: var(--inner); }\n' +
		'\tb { left: var(--left); width: var(--wide); height: var(--tall); }\n</style>\n',
	'lib/row.test.ts': "expect(css('var(--only-in-a-test)')).toBe('');\n"
};

describe('undefined CSS variables', () => {
	it('passes a tree whose every variable is defined, by each way of defining one', () => {
		assert.deepEqual(undefinedVariables(tree(defined)), []);
		assert.equal(run(tree(defined)).code, 0);
	});

	// Each row adds one file to the tree above; the check names its use on line 2 and the command fails.
	const RUN_TIME = '… (built at run time: name each full property in a table)';
	for (const { why, file, text, named } of [
		{
			why: 'a name nothing defines',
			file: 'lib/Dialog.svelte',
			text: '<p>x</p>\n<style>.failed { color: var(--ui-danger-textOrNull); }</style>\n',
			named: '--ui-danger-textOrNull'
		},
		{
			why: 'a table entry naming a property nothing defines',
			file: 'lib/phases.ts',
			text: 'export const HUES = {\n\tmuted: "var(--ui-muted-text)"\n};\n',
			named: '--ui-muted-text'
		},
		{
			why: 'a name built at run time, though defined names start with its fixed part',
			file: 'lib/Pill.svelte',
			text: '<b></b>\n<i style:color={`var(--ui-${tone}-text)`}></i>\n',
			named: `--ui-${RUN_TIME}`
		},
		{
			why: 'a name built at run time in markup',
			file: 'lib/Tone.svelte',
			text: '<b></b>\n<i style="color: var(--ui-{tone}-text)"></i>\n',
			named: `--ui-${RUN_TIME}`
		},
		{ why: 'a name built whole at run time', file: 'lib/Any.svelte', text: '<b></b>\n<i style:color={`var(${property})`}></i>\n', named: RUN_TIME },
		// Joined with `+`, with or without spaces, in any quotes.
		{ why: 'a name joined in single quotes', file: 'lib/joined.ts', text: "let hue;\nhue = 'var(--ui-' + tone + '-text)';\n", named: `--ui-${RUN_TIME}` },
		{ why: 'a name joined in double quotes', file: 'lib/joined.ts', text: 'let hue;\nhue = "var(--ui-"+tone+"-text)";\n', named: `--ui-${RUN_TIME}` },
		{ why: 'a name joined in a template literal', file: 'lib/joined.ts', text: 'let hue;\nhue = `var(--ui-` + tone + `-text)`;\n', named: `--ui-${RUN_TIME}` },
		{ why: 'a name joined on the next line', file: 'lib/joined.ts', text: "let hue;\nhue = 'var(--ui-'\n\t+ tone + '-text)';\n", named: `--ui-${RUN_TIME}` },
		{ why: 'a name joined whole', file: 'lib/joined.ts', text: "let hue;\nhue = 'var(' + property + ')';\n", named: RUN_TIME },
		{
			why: 'a defined name joined to more',
			file: 'lib/joined.ts',
			text: "let hue;\nhue = 'var(--ui-danger-text' + shade + ')';\n",
			named: `--ui-danger-text${RUN_TIME}`
		},
		{
			why: 'a declaration in a style comment',
			file: 'lib/Old.svelte',
			text: '<style>/* --ui-muted-text: grey; */\n\t.a { color: var(--ui-muted-text); }</style>\n',
			named: '--ui-muted-text'
		},
		{
			why: 'a declaration in a markup comment',
			file: 'lib/Gone.svelte',
			text: '<!-- <i style="--ui-muted-text: grey"></i> -->\n<i style:color="var(--ui-muted-text)"></i>\n',
			named: '--ui-muted-text'
		},
		{
			why: 'a table key in a line comment',
			file: 'lib/colours.ts',
			text: "// { '--ui-muted-text': grey }\nexport const hue = 'var(--ui-muted-text)';\n",
			named: '--ui-muted-text'
		},
		// A declaration is one only in a style sheet, a <style> block or a style attribute.
		{
			why: 'a declaration in a string of text',
			file: 'lib/tip.ts',
			text: "export const tip = 'Set --ui-muted-text: grey to soften it';\nexport const hue = 'var(--ui-muted-text)';\n",
			named: '--ui-muted-text'
		},
		{
			why: 'a declaration in a template literal that is no style',
			file: 'lib/tip.ts',
			text: 'export const line = `--ui-muted-text: ${grey}`;\nexport const hue = "var(--ui-muted-text)";\n',
			named: '--ui-muted-text'
		},
		{
			why: 'a declaration in markup text',
			file: 'lib/Tip.svelte',
			text: '<p>Write --ui-muted-text: grey in a style sheet.</p>\n<i style:color="var(--ui-muted-text)"></i>\n',
			named: '--ui-muted-text'
		},
		{
			why: "a declaration in a style sheet's string",
			file: 'lib/quote.css',
			text: ".quote::after { content: '; --ui-muted-text: grey'; }\n.quote { color: var(--ui-muted-text); }\n",
			named: '--ui-muted-text'
		},
		{
			why: "a quoted name before a choice's colon",
			file: 'lib/pick.ts',
			text: "export const name = wide ? '--ui-muted-text' : '--ui-text';\nexport const hue = 'var(--ui-muted-text)';\n",
			named: '--ui-muted-text'
		},
		{ why: 'a command-line flag', file: 'lib/peers.js', text: "run('qpdf', ['--check', path]);\nexport const look = 'var(--check)';\n", named: '--check' }
	]) {
		it(`names ${why}`, () => {
			const root = tree({ ...defined, [file]: text });
			assert.deepEqual(undefinedVariables(root), [`${file}:2 ${named}`]);
			const { code, out } = run(root);
			assert.equal(code, 1);
			assert.ok(out.includes(`${file}:2 ${named}`), out);
		});
	}
});
