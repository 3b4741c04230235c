// One announced change of a person applied to a list of 2,000 people, in
// Chromium: the row's state replaced in place and the stage counts moved
// (goal: <= 1 ms).
// Usage: node bench/people.mjs

import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { benchPage, bundle } from './bundle.mjs';

const here = (path) => fileURLToPath(new URL(path, import.meta.url));
const code = await bundle(here('./people-entry.ts'), 'People');

/** Page-side: the median milliseconds of one change, for a person near the list's end. Self-contained, sent as source. */
function measure({ count, runs }) {
	const bench = /** @type {any} */ (window).People;
	const list = bench.peopleList(count);
	const target = list.rows[count - 10];
	const choice = { which: 'open', whose: 'all', uid: 'me' };
	const times = [];
	for (let run = 0; run < runs; run++) {
		const stage = run % 2 ? 'quoted' : 'connected';
		const change = { personKey: target.personKey, state: { sales: { ...target.sales, stage }, view: target.view, owner: target.owner } };
		const start = performance.now();
		const after = bench.applyChange(list, change, choice);
		times.push(performance.now() - start);
		if (after.rows.length !== count) throw new Error('the row was dropped');
	}
	return times.sort((a, b) => a - b)[Math.floor(times.length / 2)];
}

const browser = await chromium.launch({
	executablePath: process.env.SOLVARO_CHROMIUM ?? '/usr/bin/chromium',
	headless: true,
	args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking']
});
try {
	const page = await benchPage(browser, 'people', code);
	const ms = await page.evaluate(measure, { count: 2000, runs: 101 });
	console.log(`people (Chromium): one change over 2000 rows ${ms.toFixed(3)} ms median (goal <= 1)`);
} finally {
	await browser.close();
}
