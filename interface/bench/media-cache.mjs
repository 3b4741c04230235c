// The page's analysis cache in Chromium over real local storage: the cache
// text of 1,000 analyses of ten boxes each (goal: at most 2 MB), filling the
// cache from the native store for 1,000 photos (goal: at most 2 ms a photo)
// and one write into a 1,000-entry cache (goal: at most 10 ms).
// Usage: node bench/media-cache.mjs

import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { benchPage, bundle } from './bundle.mjs';
import { declareGoals, goal } from './goals.mjs';

declareGoals([
	{ figure: 'media cache, 1,000 analyses of ten boxes', limit: 2, unit: ' MB', digits: 2 },
	{ figure: 'media cache, filling a photo', limit: 2, unit: ' ms', digits: 3 },
	{ figure: 'media cache, one write into 1,000 entries', limit: 10, unit: ' ms', digits: 2 }
]);

const here = (path) => fileURLToPath(new URL(path, import.meta.url));
const code = await bundle(here('./media-cache-entry.ts'), 'MediaCache');

/** Page-side: the three figures. Self-contained, sent as source. */
async function measure({ count, writes }) {
	const bench = /** @type {any} */ (window).MediaCache;
	const photos = Array.from({ length: count }, (_, i) => ({ id: `m${i}`, file_type: 'photo' }));
	// The native store as the bridge answers it: the photos, and one stored analysis each.
	/** @type {any} */ (window).__SOLVARO__ = {
		invoke: async (command, args) => {
			if (command === 'list_media_files') return photos;
			if (command === 'get_media_analysis') {
				const index = Number(args.mediaFileId.slice(1));
				return [
					{ id: `a${index}`, media_file_id: args.mediaFileId, profile: 'combined', analysis_data: bench.analysis(index), created_at: '', updated_at: '' }
				];
			}
			throw `unexpected ${command}`;
		},
		listen: () => () => {}
	};
	localStorage.clear();
	const store = new bench.MediaStore(localStorage);
	const started = performance.now();
	const filled = await store.fillCache();
	const fillPerPhoto = (performance.now() - started) / count;
	if (filled !== count) throw new Error(`filled ${filled} of ${count}`);
	// Each analysis under its own key: the cache text is every entry's key and text.
	const cacheText = photos.map(({ id }) => bench.entryKey(id) + (localStorage.getItem(bench.entryKey(id)) ?? '')).join('');
	const cacheBytes = new Blob([cacheText]).size;
	const samples = [];
	for (let i = 0; i < writes; i++) {
		const at = performance.now();
		if (!store.cache.cache(`m${i % count}`, bench.analysis(i), false)) throw new Error('the write was refused');
		samples.push(performance.now() - at);
	}
	samples.sort((a, b) => a - b);
	return { cacheBytes, fillPerPhoto, writeMs: samples[Math.floor(samples.length / 2)] };
}

const browser = await chromium.launch({
	executablePath: process.env.SOLVARO_CHROMIUM ?? '/usr/bin/chromium',
	headless: true,
	args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking']
});
try {
	const page = await benchPage(browser, 'media cache', code);
	const { cacheBytes, fillPerPhoto, writeMs } = await page.evaluate(measure, { count: 1000, writes: 31 });
	console.log(
		`media cache (Chromium): 1000 analyses x 10 boxes ${(cacheBytes / 1024 / 1024).toFixed(2)} MB ${goal('media cache, 1,000 analyses of ten boxes', cacheBytes / 1024 / 1024)}; ` +
			`filling ${fillPerPhoto.toFixed(3)} ms a photo ${goal('media cache, filling a photo', fillPerPhoto)}; one write into 1000 entries median ${writeMs.toFixed(2)} ms ${goal('media cache, one write into 1,000 entries', writeMs)}`
	);
} finally {
	await browser.close();
}
