// The all-jobs screen over 5,000 jobs in Chromium: reading the snapshot's
// documents (goal: median at most 20 ms), one filter keystroke over them
// (goal: at most 5 ms), and the list painted after the snapshot arrives
// (goal: at most 250 ms). Medians of 20.
// Usage: node bench/admin-jobs.mjs (needs the built interface and ui-serve)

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
	{ figure: `admin jobs, ${COUNT} documents mapped`, limit: 20, unit: ' ms', digits: 2 },
	{ figure: 'admin jobs, one filter keystroke', limit: 5, unit: ' ms', digits: 2 },
	{ figure: `admin jobs, ${COUNT} jobs painted after the snapshot`, limit: 250, unit: ' ms' }
]);

const RUNS = Number(process.env.BENCH_RUNS ?? 20);
const here = (path) => fileURLToPath(new URL(path, import.meta.url));
const code = await bundle(here('./admin-jobs-entry.ts'), 'AdminJobs');

/** Page-side: median milliseconds of mapping the documents and of one keystroke's filter. Sent as source. */
function measure({ count, runs }) {
	const bench = /** @type {any} */ (window).AdminJobs;
	const documents = bench.jobDocuments(count);
	const median = (samples) => samples.sort((a, b) => a - b)[Math.floor(samples.length / 2)];
	const map = [];
	const keystroke = [];
	for (let run = 0; run < runs + 3; run++) {
		let start = performance.now();
		const jobs = bench.mapJobs(documents);
		if (run >= 3) map.push(performance.now() - start);
		start = performance.now();
		bench.filter(jobs, `orchard row ${run % 10}`);
		if (run >= 3) keystroke.push(performance.now() - start);
	}
	return { mapMs: median(map), filterMs: median(keystroke) };
}

const browser = await chromium.launch({
	executablePath: process.env.SOLVARO_CHROMIUM ?? '/usr/bin/chromium',
	headless: true,
	args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking']
});
try {
	const page = await benchPage(browser, 'admin jobs', code);
	const { mapMs, filterMs } = await page.evaluate(measure, { count: COUNT, runs: RUNS });
	console.log(`admin jobs mapping (Chromium): ${COUNT} documents median ${mapMs.toFixed(2)} ms ${goal(`admin jobs, ${COUNT} documents mapped`, mapMs)}`);
	console.log(
		`admin jobs filter (Chromium): one keystroke over ${COUNT} jobs median ${filterMs.toFixed(2)} ms ${goal('admin jobs, one filter keystroke', filterMs)}`
	);
} finally {
	await browser.close();
}

// The screen itself: from the jobs snapshot handed to the page to the list painted.
const harness = await startHarness();
try {
	const session = authSession('admin');
	const documents = { 'users/u-admin': { role: 'admin' } };
	for (let i = 0; i < COUNT; i++) {
		documents[`jobs/job-${i}`] = {
			reference: `BW-${10000 + i}`,
			customerName: `Customer ${i}`,
			address: `${i % 200} Orchard Row`,
			postcode: 'BR1 2AB',
			status: ['pending', 'scheduled', 'in_progress'][i % 3],
			installationType: 'solar',
			value: 5000 + i,
			createdAt: new Date(Date.UTC(2026, 0, 1) + i * 60_000).toISOString()
		};
	}
	const cloud = cloudScript(['admin'], { documents, restoredUser: { uid: session.user_id, email: session.user_email } });
	const { page } = await harness.newPage(signedIn(session, { cloud }));
	// Marks the moment each jobs snapshot reaches the page.
	await page.addInitScript(() => {
		const wrap = () => {
			const port = window.__SOLVARO_CLOUD__;
			if (!port) return setTimeout(wrap, 0);
			const onQuery = port.onQuery;
			port.onQuery = (db, collection, constraints, options, next, error) =>
				onQuery(
					db,
					collection,
					constraints,
					options,
					(snapshot) => {
						if (collection === 'jobs') window.__jobsSnapshotAt = performance.now();
						next(snapshot);
					},
					error
				);
		};
		wrap();
	});
	await page.goto(`${harness.origin}/`);
	await page.waitForURL(/\/(activity|dashboard)/);
	const samples = [];
	for (let run = 0; run < RUNS; run++) {
		await clientGo(page, '/settings');
		await page.waitForURL(/\/settings$/);
		await page.evaluate(() => (window.__jobsSnapshotAt = 0));
		await clientGo(page, '/admin/jobs');
		const ms = await page.evaluate(
			() =>
				new Promise((resolve) => {
					const check = () => {
						// Seen in a frame's callback: the task queued here runs once that frame is painted.
						if (window.__jobsSnapshotAt && document.querySelectorAll('main ul[aria-label="Jobs"] > li').length > 0) {
							setTimeout(() => resolve(performance.now() - window.__jobsSnapshotAt));
						} else requestAnimationFrame(check);
					};
					requestAnimationFrame(check);
				})
		);
		samples.push(ms);
	}
	console.log(
		`admin jobs list (Chromium): ${COUNT} jobs painted after the snapshot median ${median(samples).toFixed(1)} ms ${goal(`admin jobs, ${COUNT} jobs painted after the snapshot`, median(samples))}`
	);
} finally {
	await harness.close();
}
