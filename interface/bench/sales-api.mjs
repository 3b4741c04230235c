// A fresh read of 100 people through the sales cache, timed inside Chromium:
// what every list screen pays when it opens on data already held.
// Usage: node bench/sales-api.mjs

import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { chromium } from 'playwright-core';
import { goal } from './goals.mjs';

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

/** Page-side: the median milliseconds of one fresh read. */
async function measure({ runs }) {
	const api = await /** @type {any} */ (window).SalesApi.primed();
	const samples = [];
	let rows = 0;
	for (let run = 0; run < runs; run++) {
		const start = performance.now();
		rows = (await api.people({ owner: 'mine' })).rows.length;
		samples.push(performance.now() - start);
	}
	samples.sort((a, b) => a - b);
	return { median: samples[Math.floor(samples.length / 2)], rows };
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
	const { median, rows } = await page.evaluate(measure, { runs: 201 });
	console.log(
		`sales api (Chromium): a fresh read of ${rows} people ${median.toFixed(3)} ms median ${goal(`sales api, a fresh read of ${rows} people`, median, 1, { unit: ' ms', digits: 3 })}`
	);
} finally {
	await browser.close();
}
