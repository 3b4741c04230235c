// The plan export on a 20-room house: the SVG drawing alone and the three
// files (PDF, PNG, SVG), timed inside Chromium and, given the program, inside
// its real window (WebKitGTK); and the PDF's bytes beyond its JPEG.
// Usage: node bench/plan-export.mjs VIEW_JSON [PROGRAM]
//   VIEW_JSON: get_survey_display's answer (`generated-house view`)
//   PROGRAM:   the built program; run under a display (xvfb-run) for WebKitGTK

import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { planExportBundle } from '../src/lib/survey/export/testing/bundle.js';
import { declareGoals, goal } from './goals.mjs';

declareGoals(
	['Chromium', 'WebKitGTK'].flatMap((engine) => [
		{ figure: `plan export (${engine}), svg`, limit: 5, unit: ' ms', digits: 2 },
		{ figure: `plan export (${engine}), three files`, limit: 1500, unit: ' ms', digits: 0 },
		{ figure: `plan export (${engine}), the pdf's bytes beyond its jpeg`, limit: 1999, digits: 0 }
	])
);

const [viewPath, program] = process.argv.slice(2);
if (!viewPath) {
	console.error('usage: plan-export.mjs VIEW_JSON [PROGRAM]');
	process.exit(2);
}
const view = JSON.parse(readFileSync(viewPath, 'utf8'));
const bundle = await planExportBundle(fileURLToPath(new URL('./plan-export-entry.ts', import.meta.url)));

/**
 * Page-side: medians of `svgRuns` drawings and `fileRuns` exports in ms, and
 * the PDF's size beside the JPEG it wraps. Self-contained, sent as source.
 */
async function measure({ view, svgRuns, fileRuns }) {
	const exporter = /** @type {any} */ (window).PlanExport;
	const options = { unit: 'm', now: new Date(Date.UTC(2025, 2, 3, 12)), firm: 'Bench' };
	const median = (samples) => samples.sort((a, b) => a - b)[Math.floor(samples.length / 2)];
	const svg = [];
	for (let i = 0; i < svgRuns; i++) {
		const start = performance.now();
		if (!exporter.planSvg(view, options)) throw new Error('nothing to draw');
		svg.push(performance.now() - start);
	}
	const files = [];
	let pdf = null;
	for (let i = 0; i < fileRuns; i++) {
		const start = performance.now();
		const made = await exporter.buildPlanFiles(view, options);
		files.push(performance.now() - start);
		pdf = made.find((file) => file.format === 'pdf').bytes;
	}
	const head = new TextDecoder('latin1').decode(pdf.subarray(0, 4096));
	const jpeg = Number(/\/DCTDecode \/Length (\d+)/.exec(head)[1]);
	return { svgMs: median(svg), filesMs: median(files), pdfBytes: pdf.length, jpegBytes: jpeg };
}

function report(engine, { svgMs, filesMs, pdfBytes, jpegBytes }) {
	const extra = pdfBytes - jpegBytes;
	console.log(
		`plan export (${engine}): svg median ${svgMs.toFixed(2)} ms ${goal(`plan export (${engine}), svg`, svgMs)}, ` +
			`three files median ${Math.round(filesMs)} ms ${goal(`plan export (${engine}), three files`, filesMs)}, ` +
			`pdf ${pdfBytes} bytes = jpeg ${jpegBytes} + ${extra} ${goal(`plan export (${engine}), the pdf's bytes beyond its jpeg`, extra)}`
	);
}

const browser = await chromium.launch({
	executablePath: process.env.SOLVARO_CHROMIUM ?? '/usr/bin/chromium',
	headless: true,
	args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking']
});
try {
	const page = await browser.newPage();
	await page.setContent('<!doctype html><title>plan export</title>');
	await page.addScriptTag({ content: bundle });
	report('Chromium', await page.evaluate(measure, { view, svgRuns: 51, fileRuns: 7 }));
} finally {
	await browser.close();
}

if (program) {
	const { startProgram } = await import('../../tests/ui/program.mjs');
	const window = await startProgram(program);
	try {
		// The driver runs scripts as function bodies: the bundle's leading
		// directive is not allowed there and its `var` global would stay local.
		await window.run(`${bundle.replace(/^"use strict";/, '')}\nwindow.PlanExport = PlanExport;`);
		const figures = await window.run(`return (${measure.toString()})(a[0]);`, { view, svgRuns: 51, fileRuns: 7 });
		report('WebKitGTK', figures);
	} finally {
		await window.close();
	}
}
