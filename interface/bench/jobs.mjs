// The jobs list with 5,000 jobs: from the moment the jobs are written to the
// page's cloud fake (its listener answers the store in the same task) until
// the list filling the window is painted (goal: Chromium median at most
// 400 ms; the real window at most 3 × Chromium, same run), and one pill
// switch, "All Jobs" to "Active", painted (goal: at most 50 ms). An engineer
// sees every job; each run writes the jobs into an empty list and deletes
// them after. The first run in each engine is left out of the medians.
// Usage: node bench/jobs.mjs [PROGRAM FAKES]
//   needs the built interface and ui-serve; PROGRAM and FAKES are a test
//   build's solvaro and solvaro-fakes (SOLVARO_PROGRAM and SOLVARO_FAKES by
//   default), run under a display (xvfb-run) for the window.

import { median } from './node-entry.mjs';
import { startHarness } from '../e2e/harness.mjs';
import { clientGo, signedIn } from '../e2e/native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';
import { declareGoals, goal } from './goals.mjs';

const COUNT = 5000;

declareGoals([
	{ figure: `jobs list, ${COUNT} jobs painted after the store answers`, limit: 400, unit: ' ms', digits: 0 },
	{ figure: 'jobs list, a pill switch', limit: 50, unit: ' ms', digits: 0 },
	{ figure: 'jobs list, real window vs Chromium', limit: 3, unit: 'x', digits: 2 }
]);

const RUNS = Number(process.env.SOLVARO_BENCH_ROUNDS ?? 5);
const [program = process.env.SOLVARO_PROGRAM, fakes = process.env.SOLVARO_FAKES] = process.argv.slice(2);

/**
 * Page-side, self-contained (sent as source to both engines), on /jobs with
 * no jobs: writes `count` jobs, times the list and the "Active" pill painted,
 * then goes back to "All Jobs", deletes the jobs and waits for the empty list.
 */
async function timeJobs({ count }) {
	const cloud = window.__SOLVARO_CLOUD_MOCK__;
	const STATUSES = ['in_progress', 'scheduled', 'completed', 'pending'];
	const TYPES = ['solar', 'heat_pump', 'hybrid_heat_pump', 'ev_charger'];
	const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
	// The frame after the one that drew the change has it on screen.
	const painted = async () => {
		await frame();
		await frame();
		return performance.now();
	};
	const until = (test, what) =>
		new Promise((resolve, reject) => {
			const limit = setTimeout(
				() => (watch.disconnect(), reject(new Error(`${what} never came; the page shows: ${document.body.innerText.slice(0, 300)}`))),
				120_000
			);
			const check = () => test() && (watch.disconnect(), clearTimeout(limit), resolve());
			const watch = new MutationObserver(check);
			watch.observe(document.body, { childList: true, subtree: true, attributes: true, attributeFilter: ['aria-pressed', 'aria-setsize'] });
			check();
		});
	const cards = () => document.querySelectorAll('main ul[aria-label="Jobs"] > li');
	const pill = (label) => [...document.querySelectorAll('main [role=group] button')].find((b) => b.textContent.trim().startsWith(label));
	const filled = (total = count) => {
		const shown = cards();
		return shown.length === total || (shown.length > 0 && shown[shown.length - 1].getBoundingClientRect().top >= innerHeight);
	};

	for (let i = 0; i < count; i++) {
		cloud.setDocument(`jobs/bench-${i}`, {
			customerName: `Customer ${i}`,
			installationType: TYPES[i % TYPES.length],
			status: STATUSES[i % STATUSES.length],
			address: `${i % 200} Orchard Row`,
			postcode: 'BR1 2AB',
			scheduledDate: new Date(Date.UTC(2026, 5, 1) + (i % 90) * 86_400_000).toISOString(),
			createdAt: new Date(Date.UTC(2026, 0, 1) + i * 60_000).toISOString()
		});
	}
	const written = performance.now();
	await until(() => filled(), 'the list filling the window');
	const list = (await painted()) - written;

	// The switch from the whole list, settled; each built card tells the size of the list it belongs to.
	const listSize = () => cards()[0]?.getAttribute('aria-setsize');
	await until(() => listSize() === String(count), `the list of ${count}`);
	await painted();
	const active = count / STATUSES.length;
	const switched = performance.now();
	pill('Active').click();
	await until(() => pill('Active').getAttribute('aria-pressed') === 'true' && listSize() === String(active) && filled(active), `the ${active} active jobs`);
	const pillSwitch = (await painted()) - switched;

	pill('All Jobs').click();
	for (let i = 0; i < count; i++) cloud.deleteDocument(`jobs/bench-${i}`);
	await until(() => cards().length === 0 && document.body.innerText.includes('No Jobs Assigned Yet'), 'the empty list');
	return { list, pillSwitch, width: innerWidth, height: innerHeight };
}

/**
 * Starts `timeJobs` in the page and returns at once: a run in the window can
 * outlast the driver's limit on one script. Its figures, or its error, land
 * in `window.__jobsRun`.
 */
const startRun = () => `window.__jobsRun = undefined;
	(${timeJobs})(${JSON.stringify({ count: COUNT })}).then((figures) => (window.__jobsRun = figures), (error) => (window.__jobsRun = { error: String(error) }));
	return true;`;

function finished(run) {
	if (run.error) throw new Error(`timing the jobs list: ${run.error}`);
	return run;
}

/** A first run apart, then the medians of RUNS more. */
async function timeEngine(runOnce) {
	await runOnce();
	const runs = [];
	for (let i = 0; i < RUNS; i++) runs.push(await runOnce());
	return { list: median(runs.map((r) => r.list)), pillSwitch: median(runs.map((r) => r.pillSwitch)), size: { width: runs[0].width, height: runs[0].height } };
}

/** The real window: an engineer of the test world on /jobs, no jobs yet. */
async function realWindow() {
	const { startSignedIn } = await import('../../tests/ui/signed-in.mjs');
	const engineer = { uid: 'u-eng', email: 'eng@acme.test', password: 'bench horse', role: 'engineer' };
	const world = {
		project: 'acme-cloud',
		apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
		company: { id: 'solvaro', name: 'Acme' },
		users: [engineer],
		documents: { 'users/u-eng': { role: 'engineer' } }
	};
	const road = await startSignedIn({ program, fakes }, world, { user: engineer });
	try {
		const { window, page } = road;
		await window.until("return ['/dashboard', '/activity'].includes(location.pathname);", 'the first screen');
		await window.run("const link = document.createElement('a'); link.href = '/jobs'; document.body.append(link); link.click(); link.remove(); return true;");
		await page.shows('No Jobs Assigned Yet');
		return await timeEngine(async () => {
			await window.run(startRun());
			return finished(await window.until('return window.__jobsRun;', 'the jobs written, painted, filtered and deleted', 300_000));
		});
	} finally {
		await road.close();
	}
}

async function chromium(size) {
	const harness = await startHarness();
	try {
		const session = authSession('engineer');
		const cloud = cloudScript(['engineer'], {
			documents: { [`users/${session.user_id}`]: { role: 'engineer' } },
			restoredUser: { uid: session.user_id, email: session.user_email }
		});
		const { context, page } = await harness.newPage(signedIn(session, { cloud }));
		await page.setViewportSize(size);
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(activity|dashboard)$/);
		await clientGo(page, '/jobs');
		await page.getByText('No Jobs Assigned Yet').waitFor();
		const figures = await timeEngine(async () => {
			await page.evaluate(`(() => { ${startRun()} })()`);
			return finished(await (await page.waitForFunction(() => window.__jobsRun, null, { timeout: 300_000 })).jsonValue());
		});
		await context.close();
		return figures;
	} finally {
		await harness.close();
	}
}

// The window first, so Chromium draws at the window's size.
const webkit = program && fakes ? await realWindow() : null;
const browser = await chromium(webkit?.size ?? { width: 1366, height: 768 });
const ms = (v) => `${Math.round(v)} ms`;
console.log(
	`jobs list (Chromium): ${COUNT} jobs at ${browser.size.width}×${browser.size.height}, painted after the store answers median ${ms(browser.list)} ${goal(`jobs list, ${COUNT} jobs painted after the store answers`, browser.list)}; ` +
		`pill switch median ${ms(browser.pillSwitch)} ${goal('jobs list, a pill switch', browser.pillSwitch)}`
);
if (webkit) {
	const ratio = webkit.list / browser.list;
	console.log(
		`jobs list (WebKitGTK): painted after the store answers median ${ms(webkit.list)} = ${ratio.toFixed(2)} × Chromium ${goal('jobs list, real window vs Chromium', ratio)}; pill switch median ${ms(webkit.pillSwitch)}`
	);
} else {
	console.log("jobs list (WebKitGTK): not measured: give a test build's solvaro and solvaro-fakes (SOLVARO_PROGRAM, SOLVARO_FAKES)");
}
