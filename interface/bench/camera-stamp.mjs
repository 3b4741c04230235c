// Stamping one 4000 × 3000 frame (decode, band and text, JPEG, Base64), timed
// inside Chromium and, given the program, inside its real window
// (WebKitGTK), with the window's median against Chromium's from this run.
// Usage: node bench/camera-stamp.mjs [PROGRAM]
//   PROGRAM: the built program; run under a display (xvfb-run) for WebKitGTK

import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { planExportBundle } from '../src/lib/survey/export/testing/bundle.js';
import { declareGoals, goal } from './goals.mjs';

declareGoals([{ figure: 'camera stamp, real window vs Chromium', limit: 2, unit: 'x', digits: 2 }]);

const [program] = process.argv.slice(2);
const bundle = (await planExportBundle(fileURLToPath(new URL('./camera-stamp-entry.ts', import.meta.url)))).replace(/^var PlanExport\b/m, 'var CameraStamp');
const RUNS = 7;

/** Page-side: the median of `runs` stamps of a fresh frame, in ms. Self-contained, sent as source. */
async function measure({ runs }) {
	const stamp = /** @type {any} */ (window).CameraStamp;
	const canvas = document.createElement('canvas');
	canvas.width = 4000;
	canvas.height = 3000;
	const context = canvas.getContext('2d');
	const gradient = context.createLinearGradient(0, 0, 4000, 3000);
	gradient.addColorStop(0, '#3a6');
	gradient.addColorStop(1, '#a63');
	context.fillStyle = gradient;
	context.fillRect(0, 0, 4000, 3000);
	const frame = canvas.toDataURL('image/jpeg', 0.92).replace(/^data:[^,]*,/, '');
	const reading = {
		latitude: 51.5,
		longitude: -0.1275,
		accuracy: 8,
		altitude: 30,
		altitudeAccuracy: null,
		heading: 123,
		headingAccuracy: null,
		timestamp: new Date(),
		installerName: 'bench'
	};
	const settings = stamp.defaultStampSettings();
	const samples = [];
	for (let i = 0; i < runs; i++) {
		const start = performance.now();
		const out = await stamp.stampPhoto(frame, 'image/jpeg', reading, settings);
		samples.push(performance.now() - start);
		if (!out) throw new Error('nothing stamped');
	}
	return samples.sort((a, b) => a - b)[Math.floor(samples.length / 2)];
}

const browser = await chromium.launch({
	executablePath: process.env.SOLVARO_CHROMIUM ?? '/usr/bin/chromium',
	headless: true,
	args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking']
});
let chromiumMs;
try {
	const page = await browser.newPage();
	await page.setContent('<!doctype html><title>camera stamp</title>');
	await page.addScriptTag({ content: bundle });
	chromiumMs = await page.evaluate(measure, { runs: RUNS });
	console.log(`camera stamp (Chromium): 4000 x 3000 median ${Math.round(chromiumMs)} ms`);
} finally {
	await browser.close();
}

if (program) {
	const { startProgram } = await import('../../tests/ui/program.mjs');
	const window = await startProgram(program);
	try {
		// The driver runs scripts as function bodies: the bundle's leading
		// directive is not allowed there and its `var` global would stay local.
		await window.run(`${bundle.replace(/^"use strict";/, '')}\nwindow.CameraStamp = CameraStamp;`);
		const windowMs = await window.run(`return (${measure.toString()})(a[0]);`, { runs: RUNS });
		const ratio = windowMs / chromiumMs;
		console.log(
			`camera stamp (WebKitGTK): 4000 x 3000 median ${Math.round(windowMs)} ms, ${ratio.toFixed(2)} x Chromium ${goal('camera stamp, real window vs Chromium', ratio)}`
		);
	} finally {
		await window.close();
	}
}
