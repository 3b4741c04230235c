// The dialler in Chromium, against the fake web service's company line: the
// first paint of "/dialler" on a fresh signed-in load against that of
// "/settings" (from opening the screen, once the landing page has settled, to
// its own heading painted) (goal: at most 1.3 times), medians of 10 taken in
// turn in the same run; then one tick of the call bar's timer during a call,
// from the timer firing to the bar updated (goal: median at most 1 ms).
// Usage: node bench/dialler.mjs (needs the built interface and ui-serve)

import { median } from './node-entry.mjs';
import { startFakeWebsite } from '../e2e/fake-website.mjs';
import { startHarness } from '../e2e/harness.mjs';
import { clientGo, signedIn } from '../e2e/native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';
import { declareGoals, goal } from './goals.mjs';

declareGoals([
	{ figure: 'dialler first paint vs the settings page', limit: 1.3, unit: 'x', digits: 2 },
	{ figure: 'dialler, one tick of the call bar', limit: 1, unit: ' ms', digits: 3 }
]);

const WEBSITE = 'https://morvelenergy.co.uk';
const RUNS = Number(process.env.BENCH_RUNS ?? 10);
const TICKS = 20;

const website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: 'u-sales' } });
website.calls.phone = { ...website.calls.phone, phone: '07700 900123' };
website.calls.queue = [{ id: 'lead-1', name: 'Lead 1' }];
const harness = await startHarness();
try {
	const session = authSession('sales');
	const cloud = cloudScript(['sales'], { restoredUser: { uid: session.user_id, email: session.user_email } });
	const { page } = await harness.newPage({ ...signedIn(session, { cloud }), bridge: { http: { [WEBSITE]: website.origin } }, reachable: [website.origin] });
	// Times each one-second timer's run, the screen's update (a microtask after it) included.
	await page.addInitScript(() => {
		window.__ticks = [];
		const every = window.setInterval;
		window.setInterval = (run, ms, ...rest) =>
			every(
				() => {
					const start = performance.now();
					run();
					if (ms === 1000) queueMicrotask(() => queueMicrotask(() => window.__ticks.push(performance.now() - start)));
				},
				ms,
				...rest
			);
	});

	/** A fresh load signed in, settled on the landing page (a sales user's is the activity page). */
	async function freshLoad() {
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/activity/, { timeout: 60_000 });
		await page.locator('h1').first().waitFor({ timeout: 60_000 });
		await page.waitForLoadState('networkidle');
	}

	/** After a fresh load, milliseconds from opening `path` until its heading `name` is in a painted frame. */
	async function firstPaint(path, name) {
		await freshLoad();
		await page.evaluate(() => (window.__benchStart = performance.now()));
		await clientGo(page, path);
		return page.evaluate(
			([path, name]) =>
				new Promise((resolve) => {
					const shown = () => location.pathname === path && [...document.querySelectorAll('h1, h2')].some((h) => h.textContent?.trim() === name);
					const check = () => {
						// Seen in a frame's callback: the task queued here runs once that frame is painted.
						if (shown()) setTimeout(() => resolve(performance.now() - window.__benchStart));
						else requestAnimationFrame(check);
					};
					requestAnimationFrame(check);
				}),
			[path, name]
		);
	}
	const dialler = [];
	const settings = [];
	for (let run = 0; run < RUNS + 1; run++) {
		const d = await firstPaint('/dialler', 'Dialler');
		const s = await firstPaint('/settings', 'Appearance');
		if (run > 0) {
			dialler.push(d);
			settings.push(s);
		}
	}
	const ratio = median(dialler) / median(settings);
	console.log(
		`dialler first paint (Chromium): /dialler median ${median(dialler).toFixed(0)} ms, /settings ${median(settings).toFixed(0)} ms, ${ratio.toFixed(2)}x ${goal('dialler first paint vs the settings page', ratio)}`
	);

	// A session on a call: the bar shows its running timer on /settings.
	website.calls.handle({
		method: 'POST',
		path: '/api/solvaro/dialler/sessions',
		headers: { 'idempotency-key': 'bench' },
		body: JSON.stringify({ filters: {}, autoNext: true })
	});
	for (let step = 0; step < 3; step++) website.calls.advance();
	await page.goto(`${harness.origin}/settings`);
	await page.evaluate(
		(docs) => {
			for (const [path, data] of docs) window.__SOLVARO_CLOUD_MOCK__.setDocument(path, data);
		},
		[...website.calls.documents]
	);
	const bar = page.getByRole('region', { name: 'Dialler session' });
	await bar
		.locator('.timer')
		.filter({ hasText: /\d:\d\d/ })
		.waitFor({ timeout: 60_000 });
	await page.evaluate(() => (window.__ticks = []));
	await page.waitForFunction((count) => window.__ticks.length >= count, TICKS, { timeout: 120_000, polling: 500 });
	const ticks = await page.evaluate(() => window.__ticks);
	console.log(
		`dialler bar tick (Chromium): one tick of the bars' timers during a call median ${median(ticks).toFixed(3)} ms ${goal('dialler, one tick of the call bar', median(ticks))}`
	);
} finally {
	await harness.close();
	await website.close();
}
