// The person panel in Chromium: its pure work, the timeline rows of 2,000
// events (goal: median at most 10 ms) and the text length of 1,600 characters
// (goal: median at most 0.1 ms), medians of 30; then the panel's first paint
// at "/people/<key>" against the fake web service, a person with 200 events
// against one with 20 (goal: at most 1.5 times), medians of 8 taken in turn
// in the same run.
// Usage: node bench/person-panel.mjs (the first paint needs the built interface and ui-serve)

import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { loadavg } from 'node:os';
import { benchPage, bundle } from './bundle.mjs';
import { median } from './node-entry.mjs';
import { startFakeWebsite } from '../e2e/fake-website.mjs';
import { salesRow } from '../e2e/fake-website-sales.mjs';
import { startHarness } from '../e2e/harness.mjs';
import { clientGo, signedIn } from '../e2e/native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';
import { declareGoals, goal } from './goals.mjs';

declareGoals([
	{ figure: 'person panel, 2,000 events into rows', limit: 10, unit: ' ms', digits: 2 },
	{ figure: 'person panel, the length of 1,600 characters', limit: 0.1, unit: ' ms', digits: 4 },
	{ figure: 'person panel first paint, 200 events vs 20', limit: 1.5, digits: 2 }
]);

const WEBSITE = 'https://morvelenergy.co.uk';
const PAINTS = Number(process.env.BENCH_RUNS ?? 8);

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
	console.log(`person panel timeline (Chromium): 2000 events into rows median ${rowsMs.toFixed(2)} ms ${goal('person panel, 2,000 events into rows', rowsMs)}`);
	console.log(
		`person panel text length (Chromium): 1600 characters median ${lengthMs.toFixed(4)} ms ${goal('person panel, the length of 1,600 characters', lengthMs)}`
	);
} finally {
	await browser.close();
}

/** A conversation of `n` texts, the newest last, a minute apart. */
function conversation(n) {
	const start = Date.now() - n * 60_000;
	return Array.from({ length: n }, (_, i) => ({
		id: `ev-${i}`,
		type: i % 2 ? 'message.in' : 'message.out',
		channel: 'sms',
		direction: i % 2 ? 'in' : 'out',
		occurredAt: new Date(start + i * 60_000).toISOString(),
		by: i % 2 ? { kind: 'customer' } : { kind: 'person', uid: 'u-sales', name: 'Sam Sales' },
		body: `Message ${i}: about the panels and the battery, and when suits for the survey`
	}));
}

const website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: 'u-sales' } });
const harness = await startHarness();
try {
	const people = { 20: salesRow(501, { name: 'Short Talk' }), 200: salesRow(502, { name: 'Long Talk' }) };
	for (const [n, row] of Object.entries(people)) {
		website.sales.people.push(row);
		website.sales.events.set(row.personKey, conversation(Number(n)));
	}
	const session = authSession('sales');
	const cloud = cloudScript(['sales'], { restoredUser: { uid: session.user_id, email: session.user_email } });
	const { page } = await harness.newPage({ ...signedIn(session, { cloud }), bridge: { http: { [WEBSITE]: website.origin } }, reachable: [website.origin] });

	/** A fresh signed-in load, then milliseconds from opening the person until their newest message is in a painted frame. */
	async function firstPaint(n) {
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(activity|dashboard|my-work|people)/, { timeout: 60_000 });
		await page.evaluate(() => (window.__benchStart = performance.now()));
		await clientGo(page, `/people/${encodeURIComponent(people[n].personKey)}`);
		return page.evaluate(
			(text) =>
				new Promise((resolve) => {
					const check = () => {
						const shown = [...document.querySelectorAll('[aria-label="Conversation"] *')].some(
							(e) => e.childElementCount === 0 && e.textContent?.startsWith(text)
						);
						if (shown) setTimeout(() => resolve(performance.now() - window.__benchStart));
						else requestAnimationFrame(check);
					};
					requestAnimationFrame(check);
				}),
			`Message ${n - 1}:`
		);
	}

	await firstPaint(20);
	const short = [];
	const long = [];
	for (let i = 0; i < PAINTS; i++) {
		short.push(await firstPaint(20));
		long.push(await firstPaint(200));
	}
	const [a, b] = [median(short), median(long)];
	console.log(
		`person panel first paint (Chromium): 200 events median ${b.toFixed(0)} ms, 20 events ${a.toFixed(0)} ms, ratio ${(b / a).toFixed(2)} ${goal('person panel first paint, 200 events vs 20', b / a)}, load average ${loadavg()[0].toFixed(1)}`
	);
} finally {
	await harness.close();
	await website.close();
}
