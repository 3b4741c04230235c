// The roof layout rules in Chromium: one dragged panel checked on a face of
// 200 (goal: median at most 2 ms), filling 400 panels to a usage (at most
// 10 ms), and the sunlight readout of 60 panels on a 400 × 400 grid (at most
// 50 ms).
// Usage: node bench/roof-rules.mjs

import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { bundle } from './bundle.mjs';
import { declareGoals, goal } from './goals.mjs';

declareGoals([
	{ figure: 'roof, one dragged panel checked', limit: 2, unit: ' ms', digits: 2 },
	{ figure: 'roof, 400 panels filled to a usage', limit: 10, unit: ' ms', digits: 2 },
	{ figure: 'roof, the sunlight readout', limit: 50, unit: ' ms', digits: 2 }
]);

const script = await bundle(fileURLToPath(new URL('./roof-rules-entry.ts', import.meta.url)), 'RoofRules');

/** Page-side: medians in ms. Self-contained, sent as source. */
function measure({ runs }) {
	const roof = /** @type {any} */ (window).RoofRules;
	const median = (samples) => samples.sort((a, b) => a - b)[Math.floor(samples.length / 2)];
	const time = (work) => {
		for (let i = 0; i < 5; i++) work();
		const samples = [];
		for (let i = 0; i < runs; i++) {
			const start = performance.now();
			work();
			samples.push(performance.now() - start);
		}
		return median(samples);
	};
	const face = roof.makeFace('south', 20, 10);
	const faces = [face, roof.makeFace('west', 20, 10, 30)];
	const grid = roof.makeGrid(400, 400);
	if (!roof.dragOne(face)) throw new Error('the dragged panel was refused');
	if (roof.fill(faces, 1e9) !== 400) throw new Error('the faces do not hold 400 panels');
	return {
		dragMs: time(() => roof.dragOne(face)),
		fillMs: time(() => roof.fill(faces, 60_000)),
		readoutMs: time(() => roof.readPanels(face, grid, 60))
	};
}

const browser = await chromium.launch({
	executablePath: process.env.SOLVARO_CHROMIUM ?? '/usr/bin/chromium',
	headless: true,
	args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking']
});
try {
	const page = await browser.newPage();
	await page.setContent('<!doctype html><title>roof rules</title>');
	await page.addScriptTag({ content: script });
	const { dragMs, fillMs, readoutMs } = await page.evaluate(measure, { runs: 31 });
	console.log(`roof drag check (Chromium): one panel on a face of 200 median ${dragMs.toFixed(2)} ms ${goal('roof, one dragged panel checked', dragMs)}`);
	console.log(`roof fill (Chromium): 400 panels to a usage median ${fillMs.toFixed(2)} ms ${goal('roof, 400 panels filled to a usage', fillMs)}`);
	console.log(
		`roof sunlight readout (Chromium): 60 panels on a 400 x 400 grid median ${readoutMs.toFixed(2)} ms ${goal('roof, the sunlight readout', readoutMs)}`
	);
} finally {
	await browser.close();
}
