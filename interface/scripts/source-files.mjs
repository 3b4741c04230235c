// The source files under a folder that the source checks read: those whose
// names match `names`, tests and benchmarks left out.

import { readdirSync } from 'node:fs';
import { join } from 'node:path';

/** Every file under `dir`, at any depth, whose name matches `names`. */
export function* sourceFiles(dir, names) {
	for (const entry of readdirSync(dir, { withFileTypes: true })) {
		const path = join(dir, entry.name);
		if (entry.isDirectory()) yield* sourceFiles(path, names);
		else if (names.test(entry.name) && !/\.test\.|\.bench\./.test(entry.name)) yield path;
	}
}
