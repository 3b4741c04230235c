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
	'lib/ui/tokens.css': ':root {\n\t--ui-danger-text: #c23b3f;\n}\n',
	'lib/theme/store.ts': "root.style.setProperty('--brand-primary', colour);\nconst shapes = { \"--radius-md\": '0.5rem' };\n",
	'lib/Row.svelte':
		'<span style:--stripe={colour} style="--gap: 1px" class="pill" style:--hue={`var(--ui-${tone}-text)`}></span>\n' +
		'<style>\n\t.pill { color: var(--ui-danger-text); border: var(--stripe); margin: var( --gap); background: var(--brand-primary); }\n' +
		'\t.pill { border-radius: var(--radius-md, 0.5rem); outline-color: var(--hue); }\n</style>\n',
	'lib/row.test.ts': "expect(css('var(--only-in-a-test)')).toBe('');\n"
};

describe('undefined CSS variables', () => {
	it('passes a tree whose every variable is defined, by each way of defining one', () => {
		assert.deepEqual(undefinedVariables(tree(defined)), []);
		assert.equal(run(tree(defined)).code, 0);
	});

	it('names each use of a variable nothing defines, and the command fails on it', () => {
		const root = tree({
			...defined,
			'lib/gallery/Dialog.svelte': '<p class="failed">x</p>\n<style>\n\t.failed {\n\t\tcolor: var(--ui-danger-textOrNull);\n\t}\n</style>\n',
			'lib/Tone.svelte': '<i style:color={`var(--ui-${tone}-fill)`}></i>\n<b style:color={`var(--tone-${tone})`}></b>\n'
		});
		assert.deepEqual(undefinedVariables(root), ['lib/Tone.svelte:2 --tone-…', 'lib/gallery/Dialog.svelte:4 --ui-danger-textOrNull']);
		const { code, out } = run(root);
		assert.equal(code, 1);
		assert.match(out, /lib\/gallery\/Dialog\.svelte:4 --ui-danger-textOrNull/);
	});
});
