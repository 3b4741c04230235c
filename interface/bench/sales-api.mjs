// A fresh read of 100 people through the sales cache, timed inside Chromium:
// what every list screen pays when it opens on data already held.
// Usage: node bench/sales-api.mjs

import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { chromium } from 'playwright-core';
import { declareGoals, goal } from './goals.mjs';

declareGoals([{ figure: 'sales api, a fresh read of 100 people', limit: 1, unit: ' ms', digits: 3 }]);

const here = (path) => fileURLToPath(new URL(path, import.meta.url));
const bundle = (
	await build({
		entryPoints: [here('./sales-api-entry.ts')],
		bundle: true,
		write: false,
		format: 'iife',
		globalName: 'SalesApi',
		target: 'es2022',
		alias: { $lib: here('../src/lib'), $deployment: process.env.SOLVARO_INTERFACE_SETTINGS ?? here('../deployment.json') },
		conditions: ['browser'],
		loader: { '.json': 'json' },
		logLevel: 'silent'
	})
).outputFiles[0].text;

/**
 * Page-side: the median milliseconds of one fresh read, and of parsing the
 * held answer's text alone: every read hands out a copy, and a parse is the
 * least a copy costs.
 */
async function measure({ runs }) {
	const api = await /** @type {any} */ (window).SalesApi.primed();
	const median = (samples) => samples.sort((a, b) => a - b)[Math.floor(samples.length / 2)];
	const reads = [];
	const parses = [];
	const text = JSON.stringify(await api.people({ owner: 'mine' }));
	let rows = 0;
	for (let run = 0; run < runs; run++) {
		let start = performance.now();
		rows = (await api.people({ owner: 'mine' })).rows.length;
		reads.push(performance.now() - start);
		start = performance.now();
		JSON.parse(text);
		parses.push(performance.now() - start);
	}
	return { median: median(reads), parse: median(parses), rows };
}

const browser = await chromium.launch({
	executablePath: process.env.SOLVARO_CHROMIUM ?? '/usr/bin/chromium',
	headless: true,
	args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking']
});
try {
	const page = await browser.newPage();
	await page.setContent('<!doctype html><title>sales api</title>');
	await page.addScriptTag({ content: bundle });
	const { median, parse, rows } = await page.evaluate(measure, { runs: 201 });
	const floor = { value: parse, what: "the held answer's text parsed alone" };
	console.log(
		`sales api (Chromium): a fresh read of ${rows} people ${median.toFixed(3)} ms median ${goal('sales api, a fresh read of 100 people', median, { floor })}`
	);
} finally {
	await browser.close();
}
