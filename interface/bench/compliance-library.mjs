// The compliance document library: in Node, every figure of the documents
// screen for 400 documents, 1,000 people and 20,000 acknowledgments (goal:
// median at most 50 ms), and `signaturesOf` at 10,000 and 20,000
// acknowledgments (goal: linear, the ratio at most 2.5); in Chromium, the
// list of 400 documents from opening the screen to the rows filling the
// window painted (goal: median at most 150 ms).
// Usage: node bench/compliance-library.mjs (needs the built interface and ui-serve)

import { fileURLToPath } from 'node:url';
import { loadNodeEntry, median, timeMedian, timeMediansInTurns } from './node-entry.mjs';
import { startHarness } from '../e2e/harness.mjs';
import { clientGo, signedIn } from '../e2e/native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';
import { declareGoals, goal } from './goals.mjs';

declareGoals([
	{ figure: 'compliance library figures, 400 documents, 20,000 acknowledgments', limit: 50, unit: ' ms', digits: 2 },
	{ figure: 'compliance signatures, 10,000 to 20,000 acknowledgments (linear)', limit: 2.5, digits: 2 },
	{ figure: 'compliance documents list, 400 rows first paint', limit: 150, unit: ' ms' }
]);

const here = (path) => fileURLToPath(new URL(path, import.meta.url));

const time = (work, runs = 30) => timeMedian(work, runs, 5);

const entry = await loadNodeEntry(here('./compliance-library-entry.ts'), here('../src/lib'));
const world = entry.library(400, 1000, 20000);
const figuresMs = time(() => entry.figures(world));
console.log(
	`compliance library figures (Node): 400 documents, 1,000 people, 20,000 acknowledgments median ${figuresMs.toFixed(2)} ms ${goal('compliance library figures, 400 documents, 20,000 acknowledgments', figuresMs)}`
);
const half = entry.library(400, 1000, 10000);
const [t10, t20] = timeMediansInTurns([() => entry.signatures(half), () => entry.signatures(world)], 200, 50);
console.log(
	`compliance signatures (Node): 10,000 acknowledgments ${t10.toFixed(3)} ms, 20,000 ${t20.toFixed(3)} ms, ratio ${(t20 / t10).toFixed(2)} ${goal('compliance signatures, 10,000 to 20,000 acknowledgments (linear)', t20 / t10)}`
);

// Chromium: from opening the screen to the list of 400 filling the window, painted.
const harness = await startHarness();
try {
	const session = authSession('admin');
	const documents = { 'users/u-admin': { role: 'admin' } };
	for (const { id, data } of world.docs) documents[`complianceDocuments/${id}`] = data;
	for (const { id, data } of world.records.slice(0, 200)) documents[`subcontractors/${id}`] = data;
	const cloud = cloudScript(['admin'], { documents, restoredUser: { uid: session.user_id, email: session.user_email } });
	const { page } = await harness.newPage(signedIn(session, { cloud }));
	await page.goto(`${harness.origin}/`);
	await page.waitForURL(/\/(activity|dashboard)/);
	const samples = [];
	for (let run = 0; run < 7; run++) {
		await clientGo(page, '/activity');
		await page.waitForURL(/\/activity/);
		await page.evaluate(() => (window.__benchStart = performance.now()));
		await clientGo(page, '/admin/documents');
		const ms = await page.evaluate(
			() =>
				new Promise((resolve) => {
					const check = () => {
						// Each built row tells the size of the list it belongs to.
						const rows = document.querySelectorAll('main ul[aria-label="Documents"] > li[aria-setsize="400"]');
						const last = rows[rows.length - 1];
						if (last && (rows.length === 400 || last.getBoundingClientRect().top >= innerHeight)) {
							requestAnimationFrame(() => resolve(performance.now() - window.__benchStart));
						} else requestAnimationFrame(check);
					};
					check();
				})
		);
		samples.push(ms);
	}
	console.log(
		`compliance documents list (Chromium): 400 rows filling the window, first paint median ${median(samples).toFixed(1)} ms ${goal('compliance documents list, 400 rows first paint', median(samples))}`
	);
} finally {
	await harness.close();
}
