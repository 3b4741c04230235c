// The photo gallery with 1,000 photos.
// - Chromium, the library answering all 1,000: the time from the answer until
//   the tiles filling the window are painted (goal: median at most 300 ms),
//   and how many stored-file addresses a page loaded afresh asks for by then
//   (goal: no more than the tiles in view plus one row).
// - The real window (given a test build), 1,000 photos stored through the
//   bridge: the same time for the screen's first page as the native library
//   answers it, against Chromium's for a page of the same size (goal: at
//   most 2 × Chromium, same run).
// - The objects and tags summaries over 1,000 cached analyses of ten boxes
//   each, in Chromium (goal: both together median at most 20 ms).
// Usage: node bench/gallery.mjs [PROGRAM FAKES]
//   needs the built interface and ui-serve; PROGRAM and FAKES are a test
//   build's solvaro and solvaro-fakes (SOLVARO_PROGRAM and SOLVARO_FAKES by
//   default), run under a display (xvfb-run) for the window.

import { fileURLToPath } from 'node:url';
import { chromium as playwright } from 'playwright-core';
import { benchPage, bundle } from './bundle.mjs';
import { median } from './node-entry.mjs';
import { startHarness } from '../e2e/harness.mjs';
import { signedIn } from '../e2e/native-session.mjs';
import { authSession, mediaFile } from '../src/lib/native/mock-replies.js';
import { declareGoals, goal } from './goals.mjs';

const COUNT = 1000;

declareGoals([
	{ figure: `gallery, ${COUNT} photos: the window's tiles painted`, limit: 300, unit: ' ms' },
	{ figure: 'gallery, addresses asked at first paint', limit: 'tiles in view plus one row', digits: 0 },
	{ figure: `gallery summaries over ${COUNT} analyses`, limit: 20, unit: ' ms' },
	{ figure: 'gallery, first page in the real window vs Chromium', limit: 2, unit: 'x', digits: 2 }
]);

const RUNS = Number(process.env.SOLVARO_BENCH_ROUNDS ?? 5);
const [program = process.env.SOLVARO_PROGRAM, fakes = process.env.SOLVARO_FAKES] = process.argv.slice(2);
const here = (path) => fileURLToPath(new URL(path, import.meta.url));

/**
 * Page-side, self-contained (sent as source to both engines): leaves for
 * /settings, comes back to /photos and times the tiles filling the window
 * painted after the library's answer (`window.__answeredAt`, set by whoever
 * sees the answer arrive).
 */
async function timeGallery() {
	const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
	const go = (path) => {
		const link = document.createElement('a');
		link.href = path;
		document.body.append(link);
		link.click();
		link.remove();
	};
	const until = async (test, what) => {
		const limit = performance.now() + 120_000;
		while (!test()) {
			if (performance.now() > limit) throw new Error(`${what} never came; the page shows: ${document.body.innerText.slice(0, 300)}`);
			await frame();
		}
	};
	go('/settings');
	await until(() => location.pathname === '/settings' && !document.querySelector('main article'), 'the settings');
	window.__answeredAt = undefined;
	go('/photos');
	let tiles = [];
	await until(() => {
		tiles = document.querySelectorAll('main article');
		return window.__answeredAt !== undefined && tiles.length > 0 && tiles[tiles.length - 1].getBoundingClientRect().bottom >= innerHeight;
	}, 'the tiles filling the window');
	// Painted: the frame after the tiles are in the document.
	await frame();
	const painted = performance.now() - window.__answeredAt;
	const firstTop = tiles[0].getBoundingClientRect().top;
	const perRow = [...tiles].filter((tile) => tile.getBoundingClientRect().top === firstTop).length;
	const inView = [...tiles].filter((tile) => tile.getBoundingClientRect().top < innerHeight).length;
	return { painted, allowed: inView + perRow, tiles: tiles.length, width: innerWidth, height: innerHeight };
}

const runInPage = `window.__galleryRun = undefined;
	(${timeGallery})().then((figures) => (window.__galleryRun = figures), (error) => (window.__galleryRun = { error: String(error) }));
	return true;`;

function finished(run) {
	if (run.error) throw new Error(`timing the gallery: ${run.error}`);
	return run;
}

/** The real window: an engineer with 1,000 small photos stored through the bridge. */
async function realWindow() {
	const { startSignedIn } = await import('../../tests/ui/signed-in.mjs');
	const engineer = { uid: 'u-eng', email: 'eng@acme.test', password: 'bench horse', role: 'engineer' };
	const world = {
		project: 'acme-cloud',
		apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
		company: { id: 'solvaro', name: 'Acme' },
		users: [engineer],
		documents: { 'users/u-eng': { role: 'engineer' } }
	};
	const road = await startSignedIn({ program, fakes }, world, { user: engineer });
	try {
		const { window } = road;
		await window.until("return ['/dashboard', '/activity'].includes(location.pathname);", 'the first screen');
		await window.run(
			`window.__stored = undefined;
			(async () => {
				const canvas = document.createElement('canvas');
				canvas.width = 32; canvas.height = 24;
				const draw = canvas.getContext('2d'); draw.fillStyle = '#f59e0b'; draw.fillRect(0, 0, 32, 24);
				const data = canvas.toDataURL('image/jpeg', 0.9).split(',')[1];
				for (let i = 0; i < a[0]; i += 20) {
					await Promise.all(Array.from({ length: Math.min(20, a[0] - i) }, (_, j) =>
						window.__SOLVARO__.invoke('upload_media_file_base64', { fileData: data, originalFilename: 'roof-' + (i + j) + '.jpg', input: { file_type: 'photo' } })));
				}
			})().then(() => (window.__stored = true), (error) => (window.__stored = String(error)));
			return true;`,
			[COUNT]
		);
		const stored = await window.until('return window.__stored;', `${COUNT} photos stored`, 600_000);
		if (stored !== true) throw new Error(`storing the photos: ${stored}`);
		// The bridge's answers arrive as JSON text: the library's listing is the parsed list of stored files.
		await window.run(`if (!window.__listingWatched) {
				const parse = JSON.parse;
				JSON.parse = function (...args) {
					const value = parse.apply(this, args);
					if (Array.isArray(value) && value.length > 0 && value[0] && typeof value[0] === 'object' && 'file_path' in value[0]) window.__answeredAt = performance.now();
					return value;
				};
				window.__listingWatched = true;
			}
			return true;`);
		const runOnce = async () => {
			await window.run(runInPage);
			return finished(await window.until('return window.__galleryRun;', 'the gallery left and painted again', 300_000));
		};
		await runOnce();
		const runs = [];
		for (let i = 0; i < RUNS; i++) runs.push(await runOnce());
		return { painted: median(runs.map((r) => r.painted)), tiles: runs[0].tiles, size: { width: runs[0].width, height: runs[0].height } };
	} finally {
		await road.close();
	}
}

/**
 * Chromium with the library scripted: all 1,000 photos in one answer, or
 * (`limited`) the screen's page of them as the native library answers. With
 * all of them, also the run that asked for the most addresses beyond those
 * allowed, each run on the page loaded afresh: a page keeps every address it
 * was given, so once it has shown the tiles it asks for none.
 */
async function chromium(size, { limited }) {
	const files = Array.from({ length: COUNT }, (_, i) =>
		mediaFile({ id: `m${i}`, cloud_filename: `PHOTO_PIC_X_20250605_${String(100000 + i).slice(-6)}.jpg`, file_path: `morvel-direct/m${i}.jpg` })
	);
	const harness = await startHarness();
	try {
		const { context, page } = await harness.newPage(signedIn(authSession('engineer')));
		await page.setViewportSize(size);
		const load = async () => {
			await page.goto(`${harness.origin}/`);
			await page.waitForURL(/\/(activity|dashboard)/);
			await page.evaluate(
				({ list, limited }) => {
					const mock = window.__SOLVARO_MOCK__;
					mock.answer('list_media_files', ({ filter }) => {
						window.__answeredAt = performance.now();
						return limited ? list.slice(0, filter.limit ?? list.length) : list;
					});
					mock.answer('get_media_stats', {
						ok: { total_files: 1000, total_photos: 1000, total_documents: 0, total_size_bytes: 1024000, favorites_count: 0, unassigned_photos: 1000 }
					});
					mock.answer('get_media_analysis', { ok: [] });
					mock.answer('get_media_file_path', ({ filename }) => `/data/media/${filename}`);
				},
				{ list: files, limited }
			);
		};
		const runOnce = async () => {
			await page.evaluate(() => (window.__SOLVARO_MOCK__.calls.length = 0));
			await page.evaluate(`(() => { ${runInPage} })()`);
			const run = finished(await (await page.waitForFunction(() => window.__galleryRun, null, { timeout: 300_000 })).jsonValue());
			const addresses = await page.evaluate(() => window.__SOLVARO_MOCK__.calls.filter((call) => call.command === 'get_media_file_path').length);
			return { ...run, addresses };
		};
		await load();
		await runOnce();
		const runs = [];
		for (let i = 0; i < RUNS; i++) runs.push(await runOnce());
		const cold = [];
		for (let i = 0; i < (limited ? 0 : RUNS); i++) {
			await load();
			cold.push(await runOnce());
		}
		await context.close();
		const worst = cold.reduce((a, b) => (b.addresses - b.allowed > a.addresses - a.allowed ? b : a), cold[0]);
		return { painted: median(runs.map((r) => r.painted)), tiles: runs[0].tiles, worst };
	} finally {
		await harness.close();
	}
}

/** Both summaries over 1,000 cached analyses: the median of 20 after a warm-up. */
async function summaries() {
	const code = await bundle(here('./gallery-entry.ts'), 'Gallery');
	const browser = await playwright.launch({
		executablePath: process.env.SOLVARO_CHROMIUM ?? '/usr/bin/chromium',
		headless: true,
		args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking']
	});
	try {
		const page = await benchPage(browser, 'gallery summaries', code);
		return await page.evaluate((count) => {
			const bench = /** @type {any} */ (window).Gallery;
			const analyses = Array.from({ length: count }, (_, i) => [`m${i}`, bench.analysis(i)]);
			const samples = [];
			for (let run = 0; run < 23; run++) {
				const start = performance.now();
				bench.objectSummary(analyses);
				bench.tagSummary(analyses);
				if (run >= 3) samples.push(performance.now() - start);
			}
			return samples.sort((a, b) => a - b)[Math.floor(samples.length / 2)];
		}, COUNT);
	} finally {
		await browser.close();
	}
}

const ms = (v) => `${v.toFixed(1)} ms`;
const DESK = { width: 1366, height: 768 };
const all = await chromium(DESK, { limited: false });
console.log(
	`gallery (Chromium): ${COUNT} photos: the window's tiles painted median ${ms(all.painted)} after the list answer ${goal(`gallery, ${COUNT} photos: the window's tiles painted`, all.painted)}`
);
console.log(
	`gallery (Chromium): addresses asked at first paint ${all.worst.addresses}, tiles in view plus one row ${all.worst.allowed} ${goal('gallery, addresses asked at first paint', all.worst.addresses, { limit: all.worst.allowed })}`
);
const summaryMs = await summaries();
console.log(
	`gallery summaries (Chromium): objects and tags over ${COUNT} cached analyses median ${ms(summaryMs)} ${goal(`gallery summaries over ${COUNT} analyses`, summaryMs)}`
);
if (program && fakes) {
	const webkit = await realWindow();
	const page = await chromium(webkit.size, { limited: true });
	const ratio = webkit.painted / page.painted;
	console.log(
		`gallery (WebKitGTK): ${COUNT} photos stored, the first page of ${webkit.tiles} painted median ${ms(webkit.painted)} after the list answer = ${ratio.toFixed(2)} × Chromium's ${ms(page.painted)} for the same page ${goal('gallery, first page in the real window vs Chromium', ratio)}`
	);
} else {
	console.log("gallery (WebKitGTK): not measured: give a test build's solvaro and solvaro-fakes (SOLVARO_PROGRAM, SOLVARO_FAKES)");
}
