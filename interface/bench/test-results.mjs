// Test results: in Node, the check of an EIC of 3 boards × 40 circuits (goal:
// median at most 2 ms) and the validation of 50 repeat items × 12 fields
// (goal: at most 3 ms); in Chromium against the fake web service, the first
// paint of a record of 3 × 40 circuits against an empty record's, same run
// (goal: at most 1.5 times), read from the browser's element timing.
// Usage: node bench/test-results.mjs (needs the built interface and ui-serve)

import { fileURLToPath } from 'node:url';
import { loadNodeEntry, median, timeMedian } from './node-entry.mjs';
import { startFakeWebsite } from '../e2e/fake-website.mjs';
import { startHarness } from '../e2e/harness.mjs';
import { nativeSession } from '../e2e/native-session.mjs';
import { authSession, cloudScript, firebaseConfig, morvelDirect, PASSWORD } from '../src/lib/native/mock-replies.js';
import { declareGoals, goal } from './goals.mjs';

declareGoals([
	{ figure: 'test results check, 3 boards x 40 circuits', limit: 2, unit: ' ms', digits: 2 },
	{ figure: 'form validation, 50 items x 12 fields', limit: 3, unit: ' ms', digits: 2 },
	{ figure: 'test results first paint, 3 x 40 circuits vs empty', limit: 1.5, unit: 'x', digits: 2 }
]);

const here = (path) => fileURLToPath(new URL(path, import.meta.url));

const time = (work, runs = 200) => timeMedian(work, runs, 20);

const entry = await loadNodeEntry(here('./test-results-entry.ts'), here('../src/lib'));
const certificate = entry.bigCertificate();
const form = entry.bigForm();
const checkMs = time(() => entry.checkCertificate(certificate));
const validateMs = time(() => entry.validate(form));
console.log(`test results check (Node): 3 boards x 40 circuits median ${checkMs.toFixed(2)} ms ${goal('test results check, 3 boards x 40 circuits', checkMs)}`);
console.log(`form validation (Node): 50 items x 12 fields median ${validateMs.toFixed(2)} ms ${goal('form validation, 50 items x 12 fields', validateMs)}`);

// Chromium: from the list to the record's first board painted, alternating empty and full records.
const WEBSITE = 'https://morvelenergy.co.uk';
const harness = await startHarness();
const website = await startFakeWebsite();
website.accept = () => true;
try {
	const empty = { boards: [{ id: 'b1', role: 'new' }], circuits: [] };
	const full = JSON.parse(JSON.stringify(certificate));
	const session = authSession('engineer');
	const { page } = await harness.newPage({
		native: nativeSession,
		nativeArg: { sessions: [session], password: PASSWORD, config: firebaseConfig, companies: [morvelDirect], signedIn: session },
		cloud: cloudScript(['engineer'], { restoredUser: { uid: session.user_id, email: session.user_email } }),
		bridge: { http: { [WEBSITE]: website.origin } },
		reachable: [website.origin]
	});
	const samples = { empty: [], full: [], whole: [] };
	for (let run = 0; run < 8; run++) {
		for (const [name, values] of [
			['empty', empty],
			['full', full]
		]) {
			const id = `bench-${name}-${run}`;
			website.testResults.add({ id, jobNumber: id, values });
			await page.goto(`${harness.origin}/`);
			await page.getByRole('link', { name: 'Test results' }).first().click();
			await page.getByRole('link', { name: new RegExp(`^${id} ·`) }).waitFor();
			// A person reads the list before tapping; the list loads the screen's code meanwhile.
			await page.waitForTimeout(250);
			// Timed in the page, free of the driver's polling: from the click to the browser's
			// paint of the record's heading (element timing), and to the last circuit in the document.
			const timing = await page.evaluate(
				({ id, circuits }) =>
					new Promise((resolve) => {
						const start = performance.now();
						let first = 0;
						let whole = 0;
						const done = () => first > 0 && whole > 0 && (paints.disconnect(), observer.disconnect(), resolve({ first, whole }));
						const paints = new PerformanceObserver((list) => {
							const entry = list.getEntries().find((e) => e.identifier === 'test-results-record' && e.renderTime > start);
							if (entry) first = entry.renderTime - start;
							done();
						});
						paints.observe({ type: 'element', buffered: true });
						const observer = new MutationObserver(() => {
							if (whole === 0 && document.querySelectorAll('#main .circuit').length === circuits) whole = performance.now() - start;
							done();
						});
						observer.observe(document.body, { childList: true, subtree: true });
						/** @type {HTMLElement} */ (document.querySelector(`a[href="/test-results/${id}"]`)).click();
					}),
				{ id, circuits: values.circuits.length }
			);
			if (run === 0) continue;
			samples[name].push(timing.first);
			if (name === 'full') samples.whole.push(timing.whole);
		}
	}
	const [e, f] = [median(samples.empty), median(samples.full)];
	console.log(
		`test results first paint (Chromium): 3 x 40 circuits ${f.toFixed(0)} ms, empty ${e.toFixed(0)} ms, ${(f / e).toFixed(2)}x ${goal('test results first paint, 3 x 40 circuits vs empty', f / e)}; ` +
			`every circuit ${median(samples.whole).toFixed(0)} ms`
	);
} finally {
	await harness.close();
	await website.close();
}
