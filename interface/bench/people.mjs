// The people page in Chromium: one announced change of a person applied to a
// list of 2,000 people, the row's state replaced in place and the stage counts
// moved (goal: <= 1 ms); then the list of 5,000 people, every page read with
// "Show more", opened again from another screen until its first rows are
// painted (goal: <= 200 ms), against the fake web service.
// Usage: node bench/people.mjs (the second part needs the built interface and ui-serve)

import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { benchPage, bundle } from './bundle.mjs';
import { median } from './node-entry.mjs';
import { startFakeWebsite } from '../e2e/fake-website.mjs';
import { startHarness } from '../e2e/harness.mjs';
import { WAIT_LIMIT, paintTimes, signedInPage } from './screen-paint.mjs';
import { clientGo } from '../e2e/native-session.mjs';
import { declareGoals, goal } from './goals.mjs';

const COUNT = Number(process.env.BENCH_COUNT ?? 5000);

declareGoals([
	{ figure: 'people, one change over 2,000 rows', limit: 1, unit: ' ms', digits: 3 },
	{ figure: `people list, ${COUNT} people first paint`, limit: 200, unit: ' ms' }
]);

const RUNS = Number(process.env.BENCH_RUNS ?? 10);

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
	console.log(`people (Chromium): one change over 2000 rows ${ms.toFixed(3)} ms median ${goal('people, one change over 2,000 rows', ms)}`);
} finally {
	await browser.close();
}

// The list view with every page read: coming back to it keeps the pages.
const website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: 'u-sales' } });
website.sales.seed(COUNT);
const harness = await startHarness();
try {
	const { page } = await signedInPage(harness, website, 'sales');
	await page.evaluate(() => localStorage.setItem('kowa-people-view', JSON.stringify({ view: 'list', filter: 'open' })));
	const rows = 'main ul[aria-label="People"] > li';
	await clientGo(page, '/people?owner=all');
	// Each wait below ends on the page's state (the rows, the next page read,
	// or an error shown), or at the limit; a stuck page leaves its goal not run.
	await page.locator(rows).first().waitFor({ timeout: WAIT_LIMIT });
	// "Show more" until the list says there is no more. The page clicks its own
	// button when it offers more: the list also reads a page by itself near its
	// end, and a click from outside could wait on a button that had gone.
	const step = () => {
		if (document.querySelector('.toast.error')) return `failed: ${document.querySelector('.toast.error').textContent.trim()}`;
		const button = document.querySelector('main .more button');
		if (!button) return 'end';
		if (button.textContent.trim() !== 'Show more') return false;
		button.click();
		return 'more';
	};
	for (;;) {
		const state = await (await page.waitForFunction(step, null, { timeout: WAIT_LIMIT })).jsonValue();
		if (state.startsWith('failed')) throw new Error(`people list: a page did not load (${state})`);
		if (state === 'end') break;
	}
	// The button goes in the same update that lists the last page.
	const listed = await page.evaluate((rows) => document.querySelectorAll(rows).length, rows);
	if (listed !== COUNT) throw new Error(`people list: ${listed} rows listed of ${COUNT}`);
	const first = [];
	const all = [];
	for (let run = 0; run < RUNS + 1; run++) {
		const times = await paintTimes(page, '/people?owner=all', rows, COUNT);
		if (run > 0) {
			first.push(times.first);
			all.push(times.all);
		}
	}
	console.log(
		`people list (Chromium): ${COUNT} people, every page read, first paint median ${median(first).toFixed(1)} ms ${goal(`people list, ${COUNT} people first paint`, median(first))}, all rows ${median(all).toFixed(0)} ms`
	);
} finally {
	await harness.close();
	await website.close();
}
