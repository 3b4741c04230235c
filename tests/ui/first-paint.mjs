// Time from the program's launch to the interface's first contentful paint in
// the real window, over several fresh starts (each with empty data folders);
// then, in one window, the first paint after navigating to the sign-in page
// against that after navigating to an unknown path (the error page), which
// loads the least: the sign-in page should cost little more.
// Run under a display: xvfb-run -a node tests/ui/first-paint.mjs PROGRAM [RUNS]

import { APP_ORIGIN, startProgram } from './program.mjs';
import { declareGoals, goal } from '../../interface/bench/goals.mjs';

// The sign-in page's first paint may take this many times the error page's.
declareGoals([{ figure: 'first paint after navigating, sign-in page vs unknown path', limit: 1.3, digits: 2 }]);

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

/** Milliseconds from the start of a navigation to `path` to its first contentful paint, on the page's own clock. */
async function navigationPaint(window, path) {
	await window.navigate(APP_ORIGIN + path);
	return window.until(
		`if (location.pathname !== ${JSON.stringify(path)}) return null;
		 const p = performance.getEntriesByName('first-contentful-paint')[0];
		 return p ? p.startTime : null;`,
		`the first paint of ${path}`
	);
}

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const ms = (v) => `${Math.round(v)} ms`;

const samples = [];
for (let i = 0; i < Number(runs); i++) samples.push(await oneStart());
samples.sort((a, b) => a - b);
console.log(
	`interface first paint after launch: median ${ms(median(samples))}, ` +
		`min ${ms(samples[0])}, max ${ms(samples.at(-1))} over ${samples.length} starts`
);

// Taken in turns, so a slow spell of the machine weighs on both.
const window = await startProgram(program);
try {
	const signIn = [];
	const unknown = [];
	for (let i = 0; i < Number(runs); i++) {
		signIn.push(await navigationPaint(window, '/'));
		unknown.push(await navigationPaint(window, '/no/such/page'));
	}
	const ratio = median(signIn) / median(unknown);
	console.log(
		`first paint after navigating: sign-in page median ${ms(median(signIn))}, unknown path median ${ms(median(unknown))}, ` +
			`ratio ${ratio.toFixed(2)} ${goal('first paint after navigating, sign-in page vs unknown path', ratio)} over ${signIn.length} each`
	);
} finally {
	await window.close();
}
