// The leads list over 5,000 leads in Chromium: reading the lead index's
// documents into leads (goal: median at most 40 ms), one search keystroke with
// its across-filters note after the first letter (goal: at most 4 ms), and the list's first paint
// from opening "/leads" until its first rows are painted (goal: at most
// 200 ms); the later rows are built a batch per frame after that.
// Usage: node bench/leads.mjs (needs the built interface and ui-serve)

import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { benchPage, bundle } from './bundle.mjs';
import { median } from './node-entry.mjs';
import { startHarness } from '../e2e/harness.mjs';
import { clientGo, signedIn } from '../e2e/native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';
import { declareGoals, goal } from './goals.mjs';

const COUNT = Number(process.env.BENCH_COUNT ?? 5000);

declareGoals([
	{ figure: `leads, ${COUNT} index documents read`, limit: 40, unit: ' ms', digits: 2 },
	{ figure: 'leads, one search keystroke with its note', limit: 4, unit: ' ms', digits: 2 },
	{ figure: `leads list, ${COUNT} leads first paint`, limit: 200, unit: ' ms' }
]);

const RUNS = Number(process.env.BENCH_RUNS ?? 20);
const here = (path) => fileURLToPath(new URL(path, import.meta.url));
const code = await bundle(here('./leads-entry.ts'), 'Leads');

/** Page-side: median milliseconds of reading the documents and of one keystroke. Sent as source. */
function measure({ count, runs }) {
	const bench = /** @type {any} */ (window).Leads;
	const documents = bench.leadDocuments(count);
	const median = (samples) => samples.sort((a, b) => a - b)[Math.floor(samples.length / 2)];
	const convert = [];
	const first = [];
	const keystroke = [];
	for (let run = 0; run < runs + 3; run++) {
		let start = performance.now();
		const leads = bench.convert(documents);
		if (run >= 3) convert.push(performance.now() - start);
		// The list is on screen before anyone types; the first letter then reads every lead's search text.
		bench.searchKeystroke(leads, '');
		start = performance.now();
		bench.searchKeystroke(leads, 'l');
		if (run >= 3) first.push(performance.now() - start);
		start = performance.now();
		bench.searchKeystroke(leads, `lee${run % 10}`);
		if (run >= 3) keystroke.push(performance.now() - start);
	}
	return { convertMs: median(convert), firstMs: median(first), searchMs: median(keystroke) };
}

const browser = await chromium.launch({
	executablePath: process.env.SOLVARO_CHROMIUM ?? '/usr/bin/chromium',
	headless: true,
	args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking']
});
let documents;
try {
	const page = await benchPage(browser, 'leads', code);
	const { convertMs, firstMs, searchMs } = await page.evaluate(measure, { count: COUNT, runs: RUNS });
	console.log(
		`leads index (Chromium): ${COUNT} lead index documents read median ${convertMs.toFixed(2)} ms ${goal(`leads, ${COUNT} index documents read`, convertMs)}`
	);
	console.log(
		`leads search (Chromium): one keystroke with its note over ${COUNT} leads median ${searchMs.toFixed(2)} ms ${goal('leads, one search keystroke with its note', searchMs)}`
	);
	console.log(`leads search (Chromium): the first letter typed (reads every lead's search text) median ${firstMs.toFixed(2)} ms`);
	documents = await page.evaluate(
		(count) =>
			window.Leads.leadDocuments(count).map((doc) => ({
				id: doc.id,
				data: { ...doc.data, createdAt: new Date(doc.data.createdAt.seconds * 1000).toISOString() }
			})),
		COUNT
	);
} finally {
	await browser.close();
}

// The screen itself, the lead index already live: from opening "/leads" to its first rows painted.
const harness = await startHarness();
try {
	const session = authSession('admin');
	const held = { [`users/${session.user_id}`]: { role: 'admin' } };
	for (const doc of documents) held[`lead_index/${doc.id}`] = JSON.parse(JSON.stringify(doc.data));
	const cloud = cloudScript(['admin'], { documents: held, restoredUser: { uid: session.user_id, email: session.user_email } });
	const { page } = await harness.newPage(signedIn(session, { cloud }));
	await page.goto(`${harness.origin}/`);
	await page.waitForURL(/\/(activity|dashboard)/);
	// The index is in before the clock starts: a first visit waits for it.
	await clientGo(page, '/leads');
	await page.locator('main ul[aria-label="Leads"] > li').first().waitFor({ timeout: 120_000 });
	const samples = [];
	for (let run = 0; run < RUNS; run++) {
		await clientGo(page, '/settings');
		await page.waitForURL(/\/settings$/);
		await page.evaluate(() => (window.__benchStart = performance.now()));
		await clientGo(page, '/leads');
		const ms = await page.evaluate(
			() =>
				new Promise((resolve) => {
					const check = () => {
						// Seen in a frame's callback: the task queued here runs once that frame is painted.
						if (document.querySelectorAll('main ul[aria-label="Leads"] > li').length > 0) setTimeout(() => resolve(performance.now() - window.__benchStart));
						else requestAnimationFrame(check);
					};
					requestAnimationFrame(check);
				})
		);
		samples.push(ms);
	}
	console.log(
		`leads list (Chromium): ${COUNT} leads first paint median ${median(samples).toFixed(1)} ms ${goal(`leads list, ${COUNT} leads first paint`, median(samples))}`
	);
} finally {
	await harness.close();
}
