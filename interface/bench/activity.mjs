// The activity page's lists in Chromium: the work lists of a needs-you answer
// of 500 items (read, then every chip's list; goal <= 5 ms) and a fresh first
// page merged into 500 call-log rows (goal <= 2 ms).
// Usage: node bench/activity.mjs

import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { benchPage, bundle } from './bundle.mjs';
import { declareGoals, goal } from './goals.mjs';

declareGoals([
	{ figure: 'activity, work lists of 500 items', limit: 5, unit: ' ms', digits: 2 },
	{ figure: 'activity, a first page merged into 500 call-log rows', limit: 2, unit: ' ms', digits: 2 }
]);

const here = (path) => fileURLToPath(new URL(path, import.meta.url));
const code = await bundle(here('./activity-entry.ts'), 'Activity');

/** Page-side: median milliseconds of each. Self-contained, sent as source. */
function measure({ count, runs }) {
	const bench = /** @type {any} */ (window).Activity;
	const answer = bench.needsYouAnswer(count);
	const shown = bench.callRows(count);
	const fresh = bench.callRows(50, -5);
	// Five calls are new; the rest of the fresh page was shown already.
	const whole = new Set([...shown, ...fresh].map((row) => row.id)).size;
	const median = (samples) => samples.sort((a, b) => a - b)[Math.floor(samples.length / 2)];
	const work = [];
	const merge = [];
	for (let run = 0; run < runs; run++) {
		let start = performance.now();
		const items = bench.readWorkItems(answer);
		for (const chip of ['waiting', 'new', 'due']) bench.chipItems(items, chip, 'oldest');
		work.push(performance.now() - start);
		if (items.length < count) throw new Error('the work list was not read whole');
		start = performance.now();
		const merged = bench.mergeFirstPage(shown, fresh);
		merge.push(performance.now() - start);
		if (merged.length !== whole) throw new Error('the call log was not merged whole');
	}
	return { workMs: median(work), mergeMs: median(merge) };
}

const browser = await chromium.launch({
	executablePath: process.env.SOLVARO_CHROMIUM ?? '/usr/bin/chromium',
	headless: true,
	args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking']
});
try {
	const page = await benchPage(browser, 'activity', code);
	const { workMs, mergeMs } = await page.evaluate(measure, { count: 500, runs: 41 });
	console.log(`activity (Chromium): work lists of 500 items ${workMs.toFixed(2)} ms median ${goal('activity, work lists of 500 items', workMs)}`);
	console.log(
		`activity (Chromium): merging a first page into 500 call-log rows ${mergeMs.toFixed(2)} ms median ${goal('activity, a first page merged into 500 call-log rows', mergeMs)}`
	);
} finally {
	await browser.close();
}
