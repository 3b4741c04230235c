// The README says which signed-in screens are still empty; this holds it to the route files.

import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

// Tests run from the interface folder.
const ROUTES = join(process.cwd(), 'src/routes/(app)');
const README = join(process.cwd(), '../README.md');

/** Every route under the signed-in group whose page file is empty. */
function emptyRoutes(folder = ROUTES, path = ''): string[] {
	const found: string[] = [];
	for (const entry of readdirSync(folder)) {
		const full = join(folder, entry);
		if (statSync(full).isDirectory()) found.push(...emptyRoutes(full, `${path}/${entry}`));
		else if (entry === '+page.svelte' && readFileSync(full, 'utf8').trim() === '') found.push(path);
	}
	return found;
}

function listedRoutes(): string[] {
	const text = readFileSync(README, 'utf8');
	const list = /<!-- empty-screens -->([\s\S]*?)<!-- \/empty-screens -->/.exec(text)?.[1] ?? '';
	return list.match(/\/[\w\-[\]/]+/g) ?? [];
}

describe('the README', () => {
	it('lists exactly the empty screens', () => {
		expect(listedRoutes().sort()).toEqual(emptyRoutes().sort());
	});
});
