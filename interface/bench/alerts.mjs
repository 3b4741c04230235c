// Desktop alerts over a lead index of 10,000: the same snapshot delivered
// again through the lead alerts and the tray count, timed inside Chromium.
// Usage: node bench/alerts.mjs

import { fileURLToPath } from 'node:url';
import { benchPage, bundle } from './bundle.mjs';
import { chromium } from 'playwright-core';
import { declareGoals, goal } from './goals.mjs';

declareGoals([{ figure: 'alerts, a lead delivered again', limit: 1, unit: ' µs', digits: 3 }]);

const here = (path) => fileURLToPath(new URL(path, import.meta.url));
const code = await bundle(here('./alerts-entry.ts'), 'Alerts');

/** Page-side: microseconds a lead for a snapshot delivered again. Self-contained, sent as source. */
async function measure({ runs, count }) {
	const alerts = /** @type {any} */ (window).Alerts;
	const bench = alerts.start();
	const meta = { hasPendingWrites: false, fromCache: false };
	const now = Date.now();
	const items = Array.from({ length: count }, (_, i) => ({
		id: `l${i}`,
		_metadata: meta,
		data: { ix: { listState: 'active' }, firstName: 'Lead', lastName: `${i}`, postcode: 'BS1 4DJ', service: 'Solar', createdAt: now - (i + 1) * 60_000 }
	}));
	const leads = items.map((item) => alerts.indexDocToLead(item.id, item.data));
	// The first snapshot only records the ids.
	bench.deliver(items, leads);
	const samples = [];
	for (let run = 0; run < runs; run++) {
		const again = [...leads];
		const started = performance.now();
		bench.deliver(items, again);
		samples.push(((performance.now() - started) * 1000) / count);
	}
	samples.sort((a, b) => a - b);
	await new Promise((resolve) => setTimeout(resolve, 0));
	return { perLead: samples[Math.floor(samples.length / 2)], trayCounts: bench.trayCounts };
}

const browser = await chromium.launch({
	executablePath: process.env.SOLVARO_CHROMIUM ?? '/usr/bin/chromium',
	headless: true,
	args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking']
});
try {
	const page = await benchPage(browser, 'alerts', code);
	const count = 10_000;
	const { perLead, trayCounts } = await page.evaluate(measure, { runs: 15, count });
	// Every lead is older than the seen mark: the tray shows 0, once.
	if (trayCounts.join() !== '0') throw new Error(`the tray was sent ${JSON.stringify(trayCounts)}`);
	console.log(`alerts (Chromium): ${count} leads delivered again; ${perLead.toFixed(3)} µs a lead ${goal('alerts, a lead delivered again', perLead)}`);
} finally {
	await browser.close();
}
