// The document viewer drawing a 50-page PDF, timed from the moment its bytes
// are in hand (the viewer's read of the blob resolves) until the first page,
// and until the last page, is painted. In Chromium on the bare viewer page
// (goal: first page median at most 500 ms), then, given a test build, in the
// real window (WebKitGTK), where a subcontractor signed in against the test
// build's fakes opens the document from the documents screen (goal: every
// page at most 3 × Chromium's time, same run). The first opening in each
// engine starts pdf.js and its worker: it is reported apart, not in the medians.
// Usage: node bench/pdf-viewer.mjs [PROGRAM FAKES]
//   needs ui-serve; PROGRAM and FAKES are a test build's solvaro and
//   solvaro-fakes (SOLVARO_PROGRAM and SOLVARO_FAKES by default), run under a
//   display (xvfb-run) for the window.

import { rmSync } from 'node:fs';
import { median } from './node-entry.mjs';
import { makePdf } from '../e2e/document-fixtures.mjs';
import { startHarness } from '../e2e/harness.mjs';
import { buildViewerPage } from '../e2e/viewer-page/build.mjs';
import { declareGoals, goal } from './goals.mjs';

const PAGES = 50;

declareGoals([
	{ figure: `pdf viewer, ${PAGES} pages: first page (Chromium)`, limit: 500, unit: ' ms' },
	{ figure: 'pdf viewer, all pages in the real window vs Chromium', limit: 3, unit: 'x', digits: 2 }
]);

const RUNS = Number(process.env.SOLVARO_BENCH_ROUNDS ?? 7);
const [program = process.env.SOLVARO_PROGRAM, fakes = process.env.SOLVARO_FAKES] = process.argv.slice(2);
const pdf = [...makePdf(PAGES)];

/**
 * Page-side, self-contained (sent as source to both engines): opens the
 * document (`how`: 'viewer' shows the bare page's viewer on `window.__pdfUrl`,
 * 'documents' presses "Read and sign"), times its first and last page painted
 * from its bytes, then closes it and waits until its pages are gone.
 */
async function timeOpening({ pages, how }) {
	const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
	// The frame after the one that drew the page has it on screen.
	const painted = async () => {
		await frame();
		await frame();
		return performance.now();
	};
	// The viewer reads a blob address through the page's fetch; its bytes are in hand when arrayBuffer resolves.
	if (!window.__bytesWatched) {
		const read = Response.prototype.arrayBuffer;
		Response.prototype.arrayBuffer = async function () {
			const bytes = await read.call(this);
			if (this.url.startsWith('blob:')) window.__bytesAt = performance.now();
			return bytes;
		};
		window.__bytesWatched = true;
	}
	window.__bytesAt = undefined;
	const drawn = (n) => document.querySelector(`canvas[aria-label="Page ${n} of ${pages}"]`);
	const shown = (n) =>
		new Promise((resolve, reject) => {
			const limit = setTimeout(() => reject(new Error(`page ${n} never came; the page shows: ${document.body.innerText.slice(0, 300)}`)), 120_000);
			const check = () => drawn(n) && (watch.disconnect(), clearTimeout(limit), resolve());
			const watch = new MutationObserver(check);
			watch.observe(document.body, { childList: true, subtree: true });
			check();
		});
	const first = shown(1).then(painted);
	const last = shown(pages).then(painted);
	const opened = performance.now();
	if (how === 'viewer') window.__showViewer({ address: window.__pdfUrl, title: 'Bench', fileName: 'bench.pdf' });
	else [...document.querySelectorAll('button')].find((b) => b.innerText.trim() === 'Read and sign').click();
	const [firstAt, lastAt] = await Promise.all([first, last]);
	if (window.__bytesAt === undefined) throw new Error('the viewer never read the blob through the page fetch');
	const width = drawn(1).getBoundingClientRect().width;
	document.querySelector('[role=dialog] button[aria-label=Close]').click();
	while (document.querySelector('canvas')) await frame();
	return { first: firstAt - window.__bytesAt, all: lastAt - window.__bytesAt, width, waitedForBytes: window.__bytesAt - opened };
}

/**
 * Starts `timeOpening` in the page and returns at once: an opening in the
 * window can outlast the driver's limit on one script. Its figures, or its
 * error, land in `window.__opening`.
 */
const startOpening = (args) => `window.__opening = undefined;
	(${timeOpening})(${JSON.stringify(args)}).then((figures) => (window.__opening = figures), (error) => (window.__opening = { error: String(error) }));
	return true;`;

/** The opening's figures once it has finished; its error thrown here. */
function finished(opening) {
	if (opening.error) throw new Error(`opening the document: ${opening.error}`);
	return opening;
}

/** The first opening apart, then the medians of RUNS more. */
async function timeEngine(openOnce) {
	const cold = await openOnce();
	const runs = [];
	for (let i = 0; i < RUNS; i++) runs.push(await openOnce());
	return { cold, first: median(runs.map((r) => r.first)), all: median(runs.map((r) => r.all)), width: runs[0].width };
}

const ms = (v) => `${Math.round(v)} ms`;

/** The real window: a subcontractor with one document to sign, its file a blob of the PDF made in the page. */
async function realWindow() {
	const { startSignedIn } = await import('../../tests/ui/signed-in.mjs');
	const subcontractor = { uid: 'u-sub', email: 'sub@acme.test', password: 'bench horse', role: 'subcontractor' };
	const world = {
		project: 'acme-cloud',
		apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
		company: { id: 'solvaro', name: 'Acme' },
		users: [subcontractor],
		documents: { 'users/u-sub': { role: 'subcontractor', approvalStatus: 'approved' } }
	};
	const road = await startSignedIn({ program, fakes }, world, { user: subcontractor });
	try {
		const { window, page } = road;
		await window.until("return location.pathname === '/dashboard';", 'the dashboard');
		await window.run(
			`const url = URL.createObjectURL(new Blob([new Uint8Array(a[0])], { type: 'application/pdf' }));
			 window.__SOLVARO_CLOUD_MOCK__.setDocument('complianceDocuments/bench', {
				title: 'Bench handbook', isActive: true, fileUrl: url, fileName: 'handbook.pdf'
			 });
			 return true;`,
			pdf
		);
		await window.until(
			'const link = document.querySelector(\'a[href="/documents"]\'); if (!link) return false; link.click(); return true;',
			'a link to /documents'
		);
		await page.shows('Read and sign');
		const size = await window.run('return { width: innerWidth, height: innerHeight, ratio: devicePixelRatio };');
		const figures = await timeEngine(async () => {
			await window.run(startOpening({ pages: PAGES, how: 'documents' }));
			return finished(await window.until('return window.__opening;', 'the document opened, drawn and closed', 300_000));
		});
		return { ...figures, size };
	} finally {
		await road.close();
	}
}

async function chromium(size) {
	const folder = await buildViewerPage();
	const harness = await startHarness({ folder });
	try {
		const { context, page } = await harness.newPage();
		await page.setViewportSize({ width: size.width, height: size.height });
		await page.goto(harness.origin + '/');
		await page.waitForFunction(() => typeof window.__showViewer === 'function');
		await page.evaluate((bytes) => {
			window.__pdfUrl = URL.createObjectURL(new Blob([new Uint8Array(bytes)], { type: 'application/pdf' }));
		}, pdf);
		const figures = await timeEngine(async () => {
			await page.evaluate(`(() => { ${startOpening({ pages: PAGES, how: 'viewer' })} })()`);
			return finished(await (await page.waitForFunction(() => window.__opening, null, { timeout: 300_000 })).jsonValue());
		});
		await context.close();
		return figures;
	} finally {
		await harness.close();
		rmSync(folder, { recursive: true, force: true });
	}
}

// The window first, so Chromium draws at the window's size.
const webkit = program && fakes ? await realWindow() : null;
const browser = await chromium(webkit?.size ?? { width: 1280, height: 800 });
const line = (engine, f) => `pdf viewer (${engine}): ${PAGES} pages ${Math.round(f.width)} px wide, from the bytes: first page median ${ms(f.first)}`;
console.log(
	`${line('Chromium', browser)} ${goal(`pdf viewer, ${PAGES} pages: first page (Chromium)`, browser.first)}, all pages ${ms(browser.all)}; ` +
		`first opening: first page ${ms(browser.cold.first)}, all pages ${ms(browser.cold.all)}`
);
if (webkit) {
	const ratio = webkit.all / browser.all;
	console.log(
		`${line('WebKitGTK', webkit)}, all pages ${ms(webkit.all)} = ${ratio.toFixed(2)} × Chromium ${goal('pdf viewer, all pages in the real window vs Chromium', ratio)}; ` +
			`first opening: first page ${ms(webkit.cold.first)}, all pages ${ms(webkit.cold.all)}`
	);
} else {
	console.log("pdf viewer (WebKitGTK): not measured: give a test build's solvaro and solvaro-fakes (SOLVARO_PROGRAM, SOLVARO_FAKES)");
}
