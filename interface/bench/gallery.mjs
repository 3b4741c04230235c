// The photo gallery in Chromium with 1,000 photos: the time from the
// library's answer until the tiles filling the window are painted (goal: median at most 300 ms),
// and how many stored-file addresses are asked for by then (goal: no more
// than the tiles in view plus one row).
// Usage: node bench/gallery.mjs (needs the built interface and ui-serve)

import { median } from './node-entry.mjs';
import { startHarness } from '../e2e/harness.mjs';
import { clientGo, signedIn } from '../e2e/native-session.mjs';
import { authSession, mediaFile } from '../src/lib/native/mock-replies.js';

const RUNS = 5;
const files = Array.from({ length: 1000 }, (_, i) => mediaFile({ id: `m${i}`, cloud_filename: `PHOTO_PIC_X_20250605_${String(100000 + i).slice(-6)}.jpg`, file_path: `morvel-direct/m${i}.jpg` }));

const harness = await startHarness();
try {
	const { context, page } = await harness.newPage(signedIn(authSession('engineer')));
	await page.setViewportSize({ width: 1366, height: 768 });
	await page.goto(`${harness.origin}/`);
	await page.waitForURL(/\/(activity|dashboard)/);
	await page.evaluate((list) => {
		const mock = window.__SOLVARO_MOCK__;
		mock.answer('list_media_files', () => {
			window.__answeredAt = performance.now();
			return list;
		});
		mock.answer('get_media_stats', { ok: { total_files: 1000, total_photos: 1000, total_documents: 0, total_size_bytes: 1024000, favorites_count: 0, unassigned_photos: 1000 } });
		mock.answer('get_media_analysis', { ok: [] });
		mock.answer('get_media_file_path', ({ filename }) => `/data/media/${filename}`);
	}, files);
	const paints = [];
	const asked = [];
	for (let run = 0; run < RUNS; run++) {
		await clientGo(page, '/settings');
		await page.waitForURL(/\/settings/);
		await page.evaluate(() => {
			window.__answeredAt = undefined;
			window.__SOLVARO_MOCK__.calls.length = 0;
		});
		await clientGo(page, '/photos');
		const sample = await page.evaluate(
			() =>
				new Promise((resolve) => {
					const poll = () =>
						requestAnimationFrame(() => {
							const tiles = document.querySelectorAll('main article');
							const filled = tiles.length > 0 && tiles[tiles.length - 1].getBoundingClientRect().bottom >= innerHeight;
							if (window.__answeredAt === undefined || !filled) return poll();
							// Painted: the frame after the tiles are in the document.
							requestAnimationFrame(() => {
								const painted = performance.now() - window.__answeredAt;
								const firstTop = tiles[0].getBoundingClientRect().top;
								const perRow = [...tiles].filter((tile) => tile.getBoundingClientRect().top === firstTop).length;
								const inView = [...tiles].filter((tile) => tile.getBoundingClientRect().top < innerHeight).length;
								const addresses = window.__SOLVARO_MOCK__.calls.filter((call) => call.command === 'get_media_file_path').length;
								resolve({ painted, allowed: inView + perRow, addresses });
							});
						});
					poll();
				})
		);
		paints.push(sample.painted);
		asked.push(sample);
	}
	const worst = asked.reduce((a, b) => (b.addresses - b.allowed > a.addresses - a.allowed ? b : a));
	console.log(`gallery (Chromium): 1,000 photos: the window's tiles painted median ${median(paints).toFixed(1)} ms after the list answer (goal <= 300 ms)`);
	console.log(`gallery (Chromium): addresses asked at first paint ${worst.addresses}, tiles in view plus one row ${worst.allowed} (goal: no more)`);
	await context.close();
} finally {
	await harness.close();
}
