// The quotes list in Chromium, against the fake web service: 1,000 quotes in
// month groups against 100, first paint of each (goal: the 1,000's median at
// most 1.5 times the 100's), measured turn about on one page so that the
// machine's load falls on both alike. First paint runs from opening /quotes
// until its rows fill the window and are painted; the time until the last row
// is painted is reported beside it.
// Usage: node bench/quotes.mjs (needs the built interface and ui-serve)

import { loadavg } from 'node:os';
import { median } from './node-entry.mjs';
import { startFakeWebsite } from '../e2e/fake-website.mjs';
import { startHarness } from '../e2e/harness.mjs';
import { paintTimes, signedInPage } from './screen-paint.mjs';
import { declareGoals, goal } from './goals.mjs';

declareGoals([{ figure: 'quotes list first paint, 1,000 vs 100', limit: 1.5, digits: 2 }]);

const RUNS = 9;
const STATUSES = ['draft', 'sent', 'viewed', 'accepted', 'rejected', 'expired'];

/** `count` quotes, newest first, two a day back from 15 Dec 2026, so 1,000 span about 17 months. */
function quotes(count) {
	return Array.from({ length: count }, (_, i) => {
		const lines = Array.from({ length: 1 + (i % 4) }, (_, l) => ({ description: `Item ${l}`, quantity: 1 + l, unitPrice: 185.5, total: 185.5 * (1 + l) }));
		return {
			id: `q-${i}`,
			customerName: `Customer ${i}`,
			createdAt: new Date(Date.UTC(2026, 11, 15, 12) - i * 12 * 3_600_000).toISOString(),
			createdByName: 'Sam Reed',
			status: STATUSES[i % STATUSES.length],
			notes: '',
			validUntil: '',
			lines,
			total: lines.reduce((sum, l) => sum + l.total, 0)
		};
	});
}

const website = await startFakeWebsite();
website.accept = () => true;
const lists = { 100: quotes(100), 1000: quotes(1000) };
const harness = await startHarness();
try {
	const { context, page } = await signedInPage(harness, website, 'sales');
	const samples = { 100: { first: [], all: [] }, 1000: { first: [], all: [] } };
	for (let run = 0; run < RUNS; run++) {
		for (const count of [100, 1000]) {
			website.quotes.quotes = lists[count];
			const { first, all } = await paintTimes(page, '/quotes', 'section.month li', count);
			samples[count].first.push(first);
			samples[count].all.push(all);
		}
	}
	await context.close();
	const [small, large] = [100, 1000].map((count) => ({ first: median(samples[count].first), all: median(samples[count].all) }));
	const load = loadavg()[0].toFixed(1);
	console.log(`quotes list (Chromium): 100 quotes first paint median ${small.first.toFixed(1)} ms, last row painted ${small.all.toFixed(1)} ms`);
	console.log(`quotes list (Chromium): 1,000 quotes first paint median ${large.first.toFixed(1)} ms, last row painted ${large.all.toFixed(1)} ms`);
	console.log(
		`quotes list (Chromium): 1,000 against 100 first paint ratio ${(large.first / small.first).toFixed(2)} ${goal('quotes list first paint, 1,000 vs 100', large.first / small.first)}, load average ${load}`
	);
} finally {
	await harness.close();
	await website.close();
}
