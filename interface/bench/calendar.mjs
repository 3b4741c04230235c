// The calendar's layout in Chromium: a month of 600 items (days, lanes,
// colours) and a week of 200 overlapping items, median of repeated runs.
// Usage: node bench/calendar.mjs

import { fileURLToPath } from 'node:url';
import { benchPage, bundle } from './bundle.mjs';
import { chromium } from 'playwright-core';
import { declareGoals, goal } from './goals.mjs';

declareGoals([
	{ figure: 'calendar month, 600 items laid out', limit: 16, unit: ' ms', digits: 2 },
	{ figure: 'calendar week, 200 overlapping items in lanes', limit: 8, unit: ' ms', digits: 2 }
]);

const here = (path) => fileURLToPath(new URL(path, import.meta.url));
const code = await bundle(here('./calendar-entry.ts'), 'Calendar');

/** Page-side: median milliseconds of one layout. Self-contained, sent as source. */
async function measure({ view, day, first, days, count, runs }) {
	const calendar = /** @type {any} */ (window).Calendar;
	const list = calendar.items(first, days, count);
	const samples = [];
	let cards = 0;
	for (let run = 0; run < runs; run++) {
		const started = performance.now();
		cards = calendar.layout(view, day, list, run % 2 === 1);
		samples.push(performance.now() - started);
	}
	samples.sort((a, b) => a - b);
	return { ms: samples[Math.floor(samples.length / 2)], cards };
}

const browser = await chromium.launch({
	executablePath: process.env.SOLVARO_CHROMIUM ?? '/usr/bin/chromium',
	headless: true,
	args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking']
});
try {
	const page = await benchPage(browser, 'calendar', code);
	const month = await page.evaluate(measure, { view: 'month', day: '2026-10-15', first: '2026-10-01', days: 31, count: 600, runs: 21 });
	if (month.cards < 600) throw new Error(`the month placed ${month.cards} cards`);
	console.log(
		`calendar month (Chromium): 600 items laid out and coloured in ${month.ms.toFixed(2)} ms ${goal('calendar month, 600 items laid out', month.ms)}`
	);
	const week = await page.evaluate(measure, { view: 'week', day: '2026-10-07', first: '2026-10-05', days: 7, count: 200, runs: 21 });
	if (week.cards < 200) throw new Error(`the week placed ${week.cards} cards`);
	console.log(
		`calendar week (Chromium): 200 overlapping items in lanes in ${week.ms.toFixed(2)} ms ${goal('calendar week, 200 overlapping items in lanes', week.ms)}`
	);
} finally {
	await browser.close();
}
