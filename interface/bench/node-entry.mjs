// What the Node halves of the page benchmarks share: an entry bundled with the
// page's $lib alias and imported, and a median of timed runs after a warm-up.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { build } from 'esbuild';

/** Bundles `entry` (an absolute path) for Node and imports it. */
export async function loadNodeEntry(entry, lib) {
	const code = (
		await build({
			entryPoints: [entry],
			bundle: true,
			write: false,
			format: 'esm',
			platform: 'node',
			target: 'node20',
			alias: { $lib: lib },
			logLevel: 'silent'
		})
	).outputFiles[0].text;
	const dir = await mkdtemp(join(tmpdir(), 'solvaro-bench-'));
	const file = join(dir, 'entry.mjs');
	await writeFile(file, code);
	try {
		return await import(pathToFileURL(file).href);
	} finally {
		await rm(dir, { recursive: true, force: true });
	}
}

export const median = (samples) => samples.sort((a, b) => a - b)[Math.floor(samples.length / 2)];

/** Median milliseconds of `runs` calls of `work` after `warmup` untimed ones. */
export function timeMedian(work, runs, warmup) {
	for (let i = 0; i < warmup; i++) work();
	const samples = [];
	for (let i = 0; i < runs; i++) {
		const start = performance.now();
		work();
		samples.push(performance.now() - start);
	}
	return median(samples);
}

/**
 * Median milliseconds of each of `works`, timed in turns (one call of each a
 * round) after `warmup` untimed rounds, so the engine's tiering and a slow
 * spell of the machine weigh on all of them alike.
 */
export function timeMediansInTurns(works, runs, warmup) {
	for (let i = 0; i < warmup; i++) for (const work of works) work();
	const samples = works.map(() => []);
	for (let i = 0; i < runs; i++) {
		works.forEach((work, w) => {
			const start = performance.now();
			work();
			samples[w].push(performance.now() - start);
		});
	}
	return samples.map(median);
}
