// Reading the call inbox of 5,000 items in Chromium, against parsing its text
// alone: the reader's checks should cost no more than the parse itself
// (goal: reading <= 2x JSON.parse).
// Usage: node bench/call-inbox.mjs

import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { benchPage, bundle } from './bundle.mjs';
import { declareGoals, goal } from './goals.mjs';

declareGoals([{ figure: 'call inbox, reading 5,000 items vs JSON.parse', limit: 2, unit: 'x', digits: 2 }]);

const here = (path) => fileURLToPath(new URL(path, import.meta.url));
const code = await bundle(here('./call-inbox-entry.ts'), 'CallInbox');

/** Page-side: median milliseconds of the parse alone and of parse and read. Self-contained, sent as source. */
function measure({ count, runs }) {
	const bench = /** @type {any} */ (window).CallInbox;
	const text = bench.inboxText(count);
	const median = (samples) => samples.sort((a, b) => a - b)[Math.floor(samples.length / 2)];
	const parse = [];
	const read = [];
	for (let run = 0; run < runs; run++) {
		let start = performance.now();
		JSON.parse(text);
		parse.push(performance.now() - start);
		start = performance.now();
		const inbox = bench.readCallInboxBody(JSON.parse(text));
		read.push(performance.now() - start);
		if (inbox?.items.length !== count) throw new Error('the inbox was not read whole');
	}
	return { parseMs: median(parse), readMs: median(read) };
}

const browser = await chromium.launch({
	executablePath: process.env.SOLVARO_CHROMIUM ?? '/usr/bin/chromium',
	headless: true,
	args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking']
});
try {
	const page = await benchPage(browser, 'call inbox', code);
	const { parseMs, readMs } = await page.evaluate(measure, { count: 5000, runs: 41 });
	console.log(
		`call inbox (Chromium): reading 5000 items ${readMs.toFixed(2)} ms median, JSON.parse alone ${parseMs.toFixed(2)} ms, ` +
			`ratio ${(readMs / parseMs).toFixed(2)} ${goal('call inbox, reading 5,000 items vs JSON.parse', readMs / parseMs)}`
	);
} finally {
	await browser.close();
}
