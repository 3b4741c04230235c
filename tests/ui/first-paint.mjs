// Time from the program's launch to the interface's first contentful paint in
// the real window, over several fresh starts (each with empty data folders).
// Run under a display: xvfb-run -a node tests/ui/first-paint.mjs PROGRAM [RUNS]

import { startProgram } from './program.mjs';

const [program, runs = '5'] = process.argv.slice(2);
if (!program) {
	console.error('usage: first-paint.mjs PROGRAM [RUNS]');
	process.exit(2);
}

/**
 * Milliseconds from launch to the first contentful paint. The web process's
 * clock is its own, so the paint is placed on ours through the page's
 * "now", read halfway through one script call.
 */
async function oneStart() {
	const window = await startProgram(program);
	try {
		for (;;) {
			const asked = Date.now();
			const { now, paint } = await window.run(
				"const p = performance.getEntriesByName('first-contentful-paint')[0];" +
					'return { now: performance.now(), paint: p ? p.startTime : null };'
			);
			const answered = Date.now();
			if (paint !== null) return (asked + answered) / 2 - (now - paint) - window.startedAt;
			await new Promise((resolve) => setTimeout(resolve, 50));
		}
	} finally {
		await window.close();
	}
}

const samples = [];
for (let i = 0; i < Number(runs); i++) samples.push(await oneStart());
samples.sort((a, b) => a - b);
const ms = (v) => `${Math.round(v)} ms`;
console.log(
	`interface first paint after launch: median ${ms(samples[samples.length >> 1])}, ` +
		`min ${ms(samples[0])}, max ${ms(samples.at(-1))} over ${samples.length} starts`
);
