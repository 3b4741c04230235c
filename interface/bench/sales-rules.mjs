// The sales rules in Chromium: folding and viewing a book of 1,000 people of
// 50 events each (goal: median at most 25 ms), and UK fields of 100,000
// instants through the cached offset against the formatter (goal: at least
// ten times faster), measured in the same run.
// Usage: node bench/sales-rules.mjs

import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { salesRulesBundle } from '../src/lib/sales-data/testing/bundle.js';
import { declareGoals, goal } from './goals.mjs';

declareGoals([
	{ figure: 'sales fold + view, 1,000 people x 50 events', limit: 25, unit: ' ms' },
	{ figure: 'sales UK fields, the formatter vs the cached offset', limit: 10, unit: 'x', atLeast: true }
]);

const bundle = await salesRulesBundle(fileURLToPath(new URL('./sales-rules-entry.ts', import.meta.url)));

/** Page-side: medians in ms. Self-contained, sent as source. */
function measure({ runs }) {
	const rules = /** @type {any} */ (window).SalesRules;
	const median = (samples) => samples.sort((a, b) => a - b)[Math.floor(samples.length / 2)];
	const time = (work) => {
		const samples = [];
		for (let i = 0; i < runs; i++) {
			const start = performance.now();
			work();
			samples.push(performance.now() - start);
		}
		return median(samples);
	};
	const book = rules.makeBook(1000, 50);
	const now = Date.UTC(2026, 3, 1, 10);
	const instants = Array.from({ length: 100_000 }, (_, i) => Date.UTC(2026, 0, 1) + i * 317_000);
	// Warm the offset cache and let the engine optimise, as it has by the time a screen folds.
	for (let i = 0; i < 5; i++) rules.foldAndView(book, now);
	return {
		foldMs: time(() => rules.foldAndView(book, now)),
		cachedMs: time(() => rules.readFields(instants, true)),
		formatterMs: time(() => rules.readFields(instants, false))
	};
}

const browser = await chromium.launch({
	executablePath: process.env.SOLVARO_CHROMIUM ?? '/usr/bin/chromium',
	headless: true,
	args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking']
});
try {
	const page = await browser.newPage();
	await page.setContent('<!doctype html><title>sales rules</title>');
	await page.addScriptTag({ content: bundle });
	const { foldMs, cachedMs, formatterMs } = await page.evaluate(measure, { runs: 15 });
	console.log(
		`sales fold + view (Chromium): 1000 people x 50 events median ${foldMs.toFixed(1)} ms ${goal('sales fold + view, 1,000 people x 50 events', foldMs)}`
	);
	console.log(
		`sales UK fields (Chromium): 100000 instants cached ${cachedMs.toFixed(1)} ms, formatter ${formatterMs.toFixed(1)} ms, ` +
			`${(formatterMs / cachedMs).toFixed(1)}x ${goal('sales UK fields, the formatter vs the cached offset', formatterMs / cachedMs)}`
	);
} finally {
	await browser.close();
}
