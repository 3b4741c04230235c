// The folder cycle check on small trees written for each case.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { cycles, folderGraph } from './folder-cycles.mjs';
import { runOn, tree } from './source-trees.mjs';

const script = fileURLToPath(new URL('./folder-cycles.mjs', import.meta.url));
const run = (root) => runOn(script, root);

// Layers: session at the bottom, jobs on it, screens on top.
const layered = {
	'session/index.ts': 'export const tenant = 1;\n',
	'jobs/feed.ts': "import { tenant } from '$lib/session';\nexport type { Role } from '../session/types';\n",
	'screens/Jobs.svelte': "<script lang=\"ts\">\n\timport { tenant } from '$lib/session';\n\tconst feed = import('$lib/jobs/feed');\n</script>\n",
	'screens/own.ts': "import './local';\n"
};

describe('folder cycles', () => {
	it('passes a layered tree, with imports inside one folder left alone', () => {
		assert.deepEqual(cycles(folderGraph(tree(layered))), []);
		assert.equal(run(tree(layered)).code, 0);
	});

	it('finds a cycle by each way of importing, and the command fails on it', () => {
		for (const planted of [
			"import { x } from '$lib/screens/own';\n",
			"import type { X } from '../screens/own';\n",
			"export { x } from '$lib/screens/own';\n",
			"import '$lib/screens/own';\n",
			"const later = () => import('$lib/screens/own');\n"
		]) {
			const root = tree({ ...layered, 'session/planted.ts': planted });
			assert.deepEqual(cycles(folderGraph(root)), [['jobs', 'screens', 'session']], planted);
			const { code, out } = run(root);
			assert.equal(code, 1);
			assert.match(out, /screens → session \(screens\/Jobs\.svelte\)/);
			assert.match(out, /session → screens \(session\/planted\.ts\)/);
		}
	});
});
