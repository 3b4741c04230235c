// The person panel's pure work in Chromium: the timeline rows of 2,000 events
// (goal: median at most 10 ms) and the text length of 1,600 characters
// (goal: median at most 0.1 ms). Medians of 30.
// Usage: node bench/person-panel.mjs

import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { benchPage, bundle } from './bundle.mjs';

const code = await bundle(fileURLToPath(new URL('./person-panel-entry.ts', import.meta.url)), 'PersonPanel');

/** Page-side: medians in ms. Self-contained, sent as source. */
function measure({ runs }) {
	const panel = /** @type {any} */ (window).PersonPanel;
	const median = (samples) => samples.sort((a, b) => a - b)[Math.floor(samples.length / 2)];
	const time = (work, repeat = 1) => {
		const samples = [];
		for (let i = 0; i < runs + 3; i++) {
			const start = performance.now();
			for (let r = 0; r < repeat; r++) work();
			if (i >= 3) samples.push((performance.now() - start) / repeat);
		}
		return median(samples);
	};
	const now = Date.UTC(2026, 11, 15, 12);
	const events = panel.conversation(2000, now);
	const text = 'Hi Sam, thanks for your time on the phone today. '.repeat(40).slice(0, 1600);
	// The length is timed over many calls: one is below the clock's resolution.
	return { rowsMs: time(() => panel.rows(events, now)), lengthMs: time(() => panel.textLength(text), 1000) };
}

const browser = await chromium.launch({
	executablePath: process.env.SOLVARO_CHROMIUM ?? '/usr/bin/chromium',
	headless: true,
	args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking']
});
try {
	const page = await benchPage(browser, 'person panel', code);
	const { rowsMs, lengthMs } = await page.evaluate(measure, { runs: 30 });
	console.log(`person panel timeline (Chromium): 2000 events into rows median ${rowsMs.toFixed(2)} ms (goal <= 10 ms)`);
	console.log(`person panel text length (Chromium): 1600 characters median ${lengthMs.toFixed(4)} ms (goal <= 0.1 ms)`);
} finally {
	await browser.close();
}
