// Live data into the stores: 5,000 jobs, 5,000 customers and 10,000 lead
// index documents handed to the page's listeners as first snapshots, then
// the same snapshots again with nothing changed, timed inside Chromium.
// Usage: node bench/realtime.mjs

import { fileURLToPath } from 'node:url';
import { benchPage, bundle } from './bundle.mjs';
import { chromium } from 'playwright-core';
import { declareGoals, goal } from './goals.mjs';

declareGoals([
	{ figure: 'live data, a changed document', limit: 3, unit: ' µs', digits: 2 },
	{ figure: 'live data, an unchanged document', limit: 1, unit: ' µs', digits: 3 }
]);

const here = (path) => fileURLToPath(new URL(path, import.meta.url));
const code = await bundle(here('./realtime-entry.ts'), 'Realtime');

/** Page-side: microseconds a document, fresh and unchanged. Self-contained, sent as source. */
async function measure({ runs }) {
	const live = /** @type {any} */ (window).Realtime;
	const handlers = await live.start();
	const meta = { hasPendingWrites: false, fromCache: false };
	const doc = (collection, id, data) => ({ id, path: `${collection}/${id}`, exists: true, data, metadata: meta });
	const at = (i) => ({ seconds: 1767225600 + i * 60, nanoseconds: 0 });
	const sets = {
		jobs: Array.from({ length: 5000 }, (_, i) =>
			doc('jobs', `j${i}`, { address: `${i} High St`, postcode: 'BS1 4DJ', status: i % 7 ? 'scheduled' : 'completed', createdAt: at(i) })
		),
		customers: Array.from({ length: 5000 }, (_, i) =>
			doc('customers', `c${i}`, {
				contact: { fullName: `Person ${i} Smith`, email: `p${i}@x.test`, phone: '07700 900123' },
				property: { address: `${i} Low Rd`, postcode: 'BS2 1AA' },
				pipelineStage: 'quoted',
				vantory: { sales: [{ kind: 'job', stage: 'Survey', jobNumber: `J-${i}`, since: at(i) }] },
				createdAt: at(i)
			})
		),
		lead_index: Array.from({ length: 10000 }, (_, i) =>
			doc('lead_index', `l${i}`, { ix: { listState: 'active' }, status: 'new', notes: '', createdAt: at(i), collection: 'leads' })
		)
	};
	const total = Object.values(sets).reduce((n, list) => n + list.length, 0);
	const first = Object.entries(sets).map(([collection, documents]) => [
		handlers[collection],
		{ documents, changes: documents.map((document) => ({ type: 'added', document })), metadata: meta }
	]);
	const unchanged = Object.entries(sets).map(([collection, documents]) => [handlers[collection], { documents, changes: [], metadata: meta }]);
	const median = (samples) => samples.sort((a, b) => a - b)[Math.floor(samples.length / 2)];
	const fresh = [];
	const same = [];
	for (let run = 0; run < runs; run++) {
		const startFresh = performance.now();
		// Each run is a first snapshot: everything added and converted again.
		for (const [handler, snapshot] of first) handler(snapshot);
		fresh.push(((performance.now() - startFresh) * 1000) / total);
		const startSame = performance.now();
		for (const [handler, snapshot] of unchanged) handler(snapshot);
		same.push(((performance.now() - startSame) * 1000) / total);
	}
	let stored = 0;
	for (const store of [live.jobs, live.salesCustomers, live.leadIndex]) store.subscribe((list) => (stored += list.length))();
	return { fresh: median(fresh), same: median(same), stored, total };
}

const browser = await chromium.launch({
	executablePath: process.env.SOLVARO_CHROMIUM ?? '/usr/bin/chromium',
	headless: true,
	args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking']
});
try {
	const page = await benchPage(browser, 'live data', code);
	const { fresh, same, stored, total } = await page.evaluate(measure, { runs: 15 });
	console.log(
		`live data (Chromium): ${total} documents, ${stored} in the stores; ` +
			`${fresh.toFixed(2)} µs a document ${goal('live data, a changed document', fresh)}, unchanged ${same.toFixed(3)} µs ${goal('live data, an unchanged document', same)}`
	);
} finally {
	await browser.close();
}
