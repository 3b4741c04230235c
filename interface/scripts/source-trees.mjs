// For the source checks' tests: small trees written for each case, removed
// after the file's tests, and a check run on one as the command line runs it.

import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after } from 'node:test';

const trees = [];
after(() => trees.forEach((tree) => rmSync(tree, { recursive: true, force: true })));

/** A root holding `files` (path → text). */
export function tree(files) {
	const root = mkdtempSync(join(tmpdir(), 'source-tree-'));
	trees.push(root);
	for (const [path, text] of Object.entries(files)) {
		mkdirSync(dirname(join(root, path)), { recursive: true });
		writeFileSync(join(root, path), text);
	}
	return root;
}

/** The script at `script` run on `root`: its exit code, and its output (its errors when it failed). */
export function runOn(script, root) {
	try {
		return { code: 0, out: execFileSync('node', [script, root], { encoding: 'utf8', stdio: 'pipe' }) };
	} catch (error) {
		return { code: error.status, out: error.stderr };
	}
}
