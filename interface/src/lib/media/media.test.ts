import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installMockBridge, type MockControl } from '$lib/native/mock-bridge.js';
import { unchecked } from '$lib/native/mock-replies.js';
import { AnalysisCache, CACHE_KEY, entryKey, QUEUE_KEY } from './analysis-cache';
import { mergeAnswers, mergeStored } from './analysis-merge';
import { buildCloudName, renamedCloudName } from './cloud-name';
import { COMPRESSION_PRESETS, compressionEstimate, presetText, savedQuality } from './compression';
import { CompressionSettingsStore } from './compression-settings.svelte';
import { formatSize, modelName, readCaptureTime, readTags } from './formats';
import { MediaStore, NO_SOURCE } from './media-store.svelte';
import type { AnalysisResult, MediaAnalysisRecord } from './records';

// Fixtures name only the members a case is about.
const result = (changes: Record<string, unknown> = {}) => unchecked({ profile: 'combined', success: true, ...changes }) as AnalysisResult;

/** A storage that refuses writes past `capacity` characters, as a full local storage does. */
function cappedStorage(capacity: number): Storage {
	const items = new Map<string, string>();
	const used = () => [...items.values()].reduce((sum, text) => sum + text.length, 0);
	return {
		get length() {
			return items.size;
		},
		key: (index: number) => [...items.keys()][index] ?? null,
		getItem: (key: string) => items.get(key) ?? null,
		setItem(key: string, value: string) {
			if (used() - (items.get(key)?.length ?? 0) + value.length > capacity) throw new DOMException('full', 'QuotaExceededError');
			items.set(key, value);
		},
		removeItem: (key: string) => void items.delete(key),
		clear: () => items.clear()
	};
}

describe('cloud names', () => {
	const noon = new Date('2025-01-01T10:10:10Z');
	it.each([
		['SOLAR_PIC_X_20250101_101010_51.5_-0.12.jpg', { phase: 'post_install' }, 'SOLAR_PIC_A_20250101_101010.jpg'],
		['SOLAR_PIC_X_20250101_101010.JPG', { installationType: 'ev', time: new Date('2025-06-05T23:59:01Z') }, 'EVC_PIC_X_20250605_235901.jpg'],
		['ASHP_PIC_M_20250101_101010.jpg', { installationType: 'boiler', phase: 'snagging' }, 'ASHP_PIC_M_20250101_101010.jpg'],
		['IMG_0042.jpg', { installationType: 'Heat_Pump', phase: 'pre_install', time: noon }, 'ASHP_PIC_P_20250101_101010.jpg'],
		['solar_PIC_A_20250101_101010.jpg', { time: noon }, 'PHOTO_PIC_X_20250101_101010.jpg']
	])('%s with %o becomes %s', (current, options, expected) => {
		expect(renamedCloudName(current, options)).toBe(expected);
	});

	it('builds a fresh name in UTC when none is given', () => {
		expect(renamedCloudName(null, { installationType: 'solar_pv' }, () => new Date('2025-03-30T00:30:00+01:00'))).toBe('SOLAR_PIC_X_20250329_233000.jpg');
		expect(buildCloudName('loft', 'mid_install', noon)).toBe('LOFT_PIC_M_20250101_101010.jpg');
	});
});

describe('formats', () => {
	it.each([
		[0, '0 B'],
		[1023, '1023 B'],
		[1024, '1.0 KB'],
		[1_887_437, '1.8 MB'],
		[1024 ** 3 * 2.5, '2.5 GB']
	])('%d bytes read %s', (bytes, text) => expect(formatSize(bytes)).toBe(text));

	it.each([
		['5 JUN 2025 12:03:09 am', [2025, 5, 5, 0, 3, 9]],
		['Lat 51.5 5 jun 2025 1:03:09 PM', [2025, 5, 5, 13, 3, 9]],
		['05/06/2025 13:03:09', [2025, 5, 5, 13, 3, 9]],
		['5 JUN 2025 12:03:09 pm', [2025, 5, 5, 12, 3, 9]]
	])('%s reads as a local time', (text, [y, mo, d, h, mi, s]) => {
		expect(readCaptureTime(text)).toEqual(new Date(y, mo, d, h, mi, s));
	});

	it.each(['2025-06-05T13:03', '31/02/2025 10:00:00', '5 JNX 2025 10:00:00', '5 JUN 2025 13:00:00 pm', '', null])('%s reads as none', (text) => {
		expect(readCaptureTime(text)).toBeNull();
	});

	it('reads tags and model names', () => {
		expect(readTags({ tags: '["roof","panel"]' })).toEqual(['roof', 'panel']);
		expect(readTags({ tags: '{"a":1}' })).toEqual([]);
		expect(readTags({ tags: 'not json' })).toEqual([]);
		expect(readTags({ tags: null })).toEqual([]);
		expect(modelName('  ', null, ' gemini ')).toBe('gemini');
		expect(modelName(undefined)).toBe('photo-analysis');
	});
});

describe('merging analyses', () => {
	const combined = result({
		caption: 'Array',
		suggested_tags: ['roof'],
		detected_objects: [{ label: 'panel', confidence: 0.9, box_2d: [1, 2, 3, 4] }],
		quality_assessment: { score: 8 },
		model_used: 'gemini'
	});
	const check = result({ quality_assessment: { score: 3 }, relevance_assessment: { relevant: true }, overlay_metadata: { address: 'x' } });

	it('takes each member from its source and the options', () => {
		const merged = mergeAnswers({ descriptionAndTags: false, objectDetection: true, qualityCheck: true }, combined, check);
		expect(merged).toMatchObject({
			success: true,
			caption: null,
			tags: [],
			quality_assessment: { score: 8 },
			relevance_assessment: { relevant: true },
			model_used: 'gemini'
		});
		expect(merged.detected_objects).toHaveLength(1);
		expect(mergeAnswers({ descriptionAndTags: false, objectDetection: false, qualityCheck: true }, null, check).quality_assessment).toEqual({ score: 3 });
	});

	it('fails with the combined error first, then the check, then a default', () => {
		const all = { descriptionAndTags: true, objectDetection: true, qualityCheck: true };
		expect(mergeAnswers(all, result({ success: false, error: 'quota' }), result({ success: false, error: 'blurred' }))).toMatchObject({
			success: false,
			error: 'quota'
		});
		expect(mergeAnswers(all, result({ success: false }), result({ success: false, error: 'blurred' })).error).toBe('blurred');
		expect(mergeAnswers(all, null, result({ success: false })).error).toBe('Analysis failed');
	});

	it('folds stored rows in order, members lacking merging as empty', () => {
		const rows = [
			{ analysis_data: { caption: 'first', image_width: 800, suggested_tags: ['a'] } },
			{ analysis_data: { caption: '', suggested_tags: [], model_used: 'gemini' } },
			{ analysis_data: null },
			{ analysis_data: { caption: 'last' } }
		] as unknown as MediaAnalysisRecord[];
		expect(mergeStored(rows)).toMatchObject({
			profile: 'combined',
			success: true,
			error: null,
			caption: 'last',
			image_width: 800,
			image_height: null,
			suggested_tags: ['a'],
			model_used: 'gemini'
		});
	});
});

describe('analysis cache', () => {
	it('keeps one queue entry per id, the later', () => {
		const cache = new AnalysisCache(cappedStorage(1e6));
		cache.cache('m1', result({ caption: 'old' }), false);
		cache.cache('m1', result({ caption: 'new' }), false);
		expect(cache.readQueue().map((entry) => entry.analysisData.caption)).toEqual(['new']);
		expect(cache.entry('m1')).toMatchObject({ synced: false, result: { caption: 'new' } });
	});

	it('pushes in order, keeping a failed entry queued', async () => {
		const cache = new AnalysisCache(cappedStorage(1e6));
		for (const id of ['m1', 'm2', 'm3']) cache.cache(id, result(), false);
		const saved: string[] = [];
		vi.spyOn(console, 'error').mockImplementation(() => {});
		const outcome = await cache.push(async (id) => {
			if (id === 'm2') throw 'Media file not found';
			saved.push(id);
		});
		expect({ outcome, saved, queued: cache.readQueue().map((entry) => entry.mediaFileId) }).toEqual({
			outcome: { succeeded: 2, failed: 1 },
			saved: ['m1', 'm3'],
			queued: ['m2']
		});
		expect([cache.entry('m1')?.synced, cache.entry('m2')?.synced]).toEqual([true, false]);
	});

	it('reads unreadable text as empty and replaces it at the next write', () => {
		const storage = cappedStorage(1e6);
		storage.setItem(CACHE_KEY, '{broken');
		storage.setItem(QUEUE_KEY, '{"not":"a list"}');
		storage.setItem(entryKey('m1'), '{"result":');
		const cache = new AnalysisCache(storage);
		expect([cache.entry('m1'), cache.readQueue()]).toEqual([null, []]);
		cache.cache('m1', result(), false);
		expect([[...cache.cachedIds()], cache.entry('m1')?.synced, storage.getItem(CACHE_KEY)]).toEqual([['m1'], false, null]);
	});

	it('writes one entry per analysis, leaving the others untouched', () => {
		const storage = cappedStorage(1e6);
		const cache = new AnalysisCache(storage);
		cache.cacheSaved([
			['m1', result({ caption: 'one' })],
			['m2', result({ caption: 'two' })]
		]);
		const written: string[] = [];
		const setItem = storage.setItem;
		storage.setItem = (key, value) => (written.push(key), setItem(key, value));
		cache.cache('m2', result({ caption: 'edited' }), false);
		expect(written).toEqual([entryKey('m2'), QUEUE_KEY]);
		expect([cache.entry('m1')?.result.caption, cache.entry('m2')?.result.caption]).toEqual(['one', 'edited']);
	});

	it('moves the single-key cache of earlier builds to keys of their own, once', () => {
		const storage = cappedStorage(1e6);
		const kept = (caption: string, synced: boolean) => ({ result: result({ caption }), savedAt: '2025-01-01T00:00:00.000Z', synced });
		storage.setItem(CACHE_KEY, JSON.stringify({ m1: kept('synced', true), m2: kept('unsynced', false), m3: kept('older', true), bad: 'x' }));
		storage.setItem(entryKey('m3'), JSON.stringify(kept('newer', true)));
		const cache = new AnalysisCache(storage);
		expect([...cache.cachedIds()].sort()).toEqual(['m1', 'm2', 'm3']);
		expect([cache.entry('m1'), cache.entry('m2')?.synced, cache.entry('m3')?.result.caption]).toEqual([kept('synced', true), false, 'newer']);
		expect(storage.getItem(CACHE_KEY)).toBeNull();
	});

	it('moves the single-key cache into a storage with no room beside it, losing nothing', () => {
		vi.spyOn(console, 'error').mockImplementation(() => {});
		const big = (caption: string, synced: boolean) => ({ result: result({ caption: caption.repeat(300) }), savedAt: '2025-01-01T00:00:00.000Z', synced });
		const old = JSON.stringify({ s1: big('s', true), u1: big('u', false) });
		const storage = cappedStorage(old.length + 100);
		storage.setItem(CACHE_KEY, old);
		const cache = new AnalysisCache(storage);
		expect([cache.entry('u1')?.synced, cache.entry('s1')?.synced]).toEqual([false, true]);
		expect(storage.getItem(CACHE_KEY)).toBeNull();
	});

	it('drops the oldest synced entries first when storage is full', () => {
		vi.spyOn(console, 'error').mockImplementation(() => {});
		const big = (id: string) => result({ caption: id.repeat(300) });
		const times = ['2025-01-01T00:00:02Z', '2025-01-01T00:00:01Z', '2025-01-01T00:00:03Z', '2025-01-01T00:00:04Z'];
		// Room for three entries: the queue's of u1 is the fourth.
		const cache = new AnalysisCache(cappedStorage(1400), () => new Date(times.shift()!));
		cache.cache('s1', big('s'), true);
		cache.cache('s2', big('t'), true);
		expect(cache.cache('u1', big('u'), false)).toBe(true);
		// s2 was cached later but saved earlier, so it went first.
		expect([...cache.cachedIds()].sort()).toEqual(['s1', 'u1']);
		expect(cache.readQueue().map((entry) => entry.mediaFileId)).toEqual(['u1']);
		// Nothing synced left to drop: the caller must save it another way.
		expect(cache.cache('u2', big('v'), false)).toBe(false);
	});
});

describe('media store', () => {
	let bridge: MockControl;
	let store: MediaStore;
	const sent = (command: string) => bridge.calls.filter((call) => call.command === command).map((call) => call.args);

	beforeEach(() => {
		bridge = installMockBridge(window, {
			commands: {
				list_media_files: { ok: unchecked([{ id: 'm1', filename: 'a.jpg', file_type: 'photo', cloud_filename: 'IMG_1.jpg' }]) },
				get_media_stats: { ok: unchecked({ total_files: 1 }) },
				update_media_file: { ok: null },
				update_media_cloud_filename: { ok: null },
				save_media_analysis: { ok: 'a1' },
				get_media_analysis: { ok: [] },
				get_media_file_path: (args) => `/data/media/${(args as { filename: string }).filename}`
			}
		});
		store = new MediaStore(cappedStorage(1e6));
		vi.spyOn(console, 'error').mockImplementation(() => {});
	});
	afterEach(() => vi.restoreAllMocks());

	it('loads with the filter and keeps the old list for an answer that is no list', async () => {
		await store.load();
		expect(sent('list_media_files')).toEqual([
			{ filter: { file_type: null, favorites_only: false, job_id: null, unassigned_only: false, search: null, limit: 50, offset: null } }
		]);
		expect(store.files.map((file) => file.id)).toEqual(['m1']);
		bridge.answer('list_media_files', { ok: unchecked({ files: [] }) });
		await store.load();
		expect(store.files.map((file) => file.id)).toEqual(['m1']);
		bridge.answer('list_media_files', { err: 'database is locked' });
		await store.load();
		expect([store.files.length, store.loading]).toEqual([1, false]);
	});

	it.each([
		[{ jobId: null, phase: null }, '', ''],
		[{ title: 'Roof' }, null, null],
		[{ jobId: 'j1', phase: 'post_install' }, 'j1', 'post_install']
	])('an update of %o sends jobId %o and phase %o', async (changes, jobId, phase) => {
		await store.update('m1', changes);
		expect(sent('update_media_file')[0]).toMatchObject({ fileId: 'm1', jobId, phase, description: null });
	});

	it('passes native refusals on as their text', async () => {
		bridge.answer('update_media_file', { err: 'Media file not found' });
		await expect(store.update('m9', {})).rejects.toBe('Media file not found');
		await expect(store.analyse({ profile: 'combined' })).rejects.toBe(NO_SOURCE);
	});

	it('analyses only the quality check without a combined call', async () => {
		bridge.answer('verify_photo_quality', { ok: result({ profile: 'quality', quality_assessment: { score: 7 } }) });
		const merged = await store.analyseWithOptions('m1', 'solar', 'pre_install', { descriptionAndTags: false, objectDetection: false, qualityCheck: true });
		expect(sent('analyze_media_with_ai')).toEqual([]);
		expect(sent('verify_photo_quality')).toEqual([{ fileId: 'm1', installationType: 'solar', phase: 'pre_install' }]);
		expect(merged).toMatchObject({ success: true, quality_assessment: { score: 7 } });
		expect(sent('save_media_analysis').map((args) => (args as { profile: string }).profile)).toEqual(['quality']);
		expect(store.cache.readQueue()[0]).toMatchObject({ mediaFileId: 'm1', analysisData: { profile: 'combined', quality_assessment: { score: 7 } } });
	});

	it('answers a rejected call or no selection as an error, clearing the flag', async () => {
		bridge.answer('analyze_media_with_ai', { err: 'Media file not found' });
		bridge.answer('verify_photo_quality', { ok: result() });
		expect(await store.analyseWithOptions('m1', null, null)).toMatchObject({ success: false, error: 'Media file not found' });
		expect(store.analysing).toBe(false);
		expect((await store.analyseWithOptions('m1', null, null, { descriptionAndTags: false, objectDetection: false, qualityCheck: false })).error).toBe(
			'No analysis types selected'
		);
	});

	it('saves natively at once what storage cannot hold', async () => {
		store = new MediaStore(cappedStorage(10));
		store.keep('m1', result());
		await vi.waitFor(() => expect(sent('save_media_analysis')).toHaveLength(1));
	});

	it('fills the cache from stored photo analyses', async () => {
		bridge.answer('get_media_analysis', { ok: unchecked([{ analysis_data: { caption: 'Array' } }]) });
		expect(await store.fillCache()).toBe(1);
		expect((sent('list_media_files')[0] as { filter: { file_type: string; limit: number } }).filter).toMatchObject({ file_type: 'photo', limit: 1000 });
		expect(store.cache.entry('m1')).toMatchObject({ synced: true, result: { caption: 'Array' } });
		expect(await store.fillCache()).toBe(0);
	});

	it('renames a cloud file only when the name changes', async () => {
		await store.load();
		const name = await store.renameCloudFile('m1', 'IMG_1.jpg', { installationType: 'solar', time: new Date('2025-01-01T10:10:10Z') });
		expect(name).toBe('SOLAR_PIC_X_20250101_101010.jpg');
		expect(store.files[0].cloud_filename).toBe(name);
		await store.renameCloudFile('m1', name, { installationType: 'boiler' });
		expect(sent('update_media_cloud_filename')).toEqual([{ fileId: 'm1', cloudFilename: name }]);
	});

	it('asks for a stored file address once per media id', async () => {
		// The native side takes the stored "tenant/name", not the bare file name.
		const file = { id: 'm1', file_path: 'morvel-direct/a.jpg' };
		expect(await store.address(file)).toBe(await store.address(file));
		expect(sent('get_media_file_path')).toEqual([{ filename: 'morvel-direct/a.jpg' }]);
		expect(await store.address(file)).toContain(encodeURIComponent('/data/media/morvel-direct/a.jpg'));
	});
});

describe('compression settings', () => {
	it.each([
		[75, 1_887_437, '1.8 MB', 40],
		[10, 1_069_548, '1.0 MB', 66],
		[90, 2_076_180, '2.0 MB', 34]
	])('quality %d estimates %d bytes (%s), %d %% less', (quality, bytes, text, reduction) => {
		expect(compressionEstimate(quality)).toEqual({ bytes, reduction });
		expect(formatSize(bytes)).toBe(text);
	});

	it('names the presets and keeps a quality whole and within 1 to 100', () => {
		expect(COMPRESSION_PRESETS.map(presetText)).toEqual(['Low 50%', 'Medium 75%', 'High 90%']);
		expect([0, 0.4, 42.5, 100.2, 250, NaN].map(savedQuality)).toEqual([1, 1, 43, 100, 100, 75]);
	});

	it('keeps the old settings and the error text when a save is refused', async () => {
		const bridge = installMockBridge(window, {
			commands: { get_compression_settings: { ok: { enabled: false, quality: 140 } }, set_compression_settings: { err: 'disk full' } }
		});
		const settings = new CompressionSettingsStore(new MediaStore(cappedStorage(1e6)));
		await settings.load();
		expect(settings.settings).toEqual({ enabled: false, quality: 100 });
		await expect(settings.save(true, 62.4)).rejects.toBe('disk full');
		expect([settings.settings, settings.error]).toEqual([{ enabled: false, quality: 100 }, 'disk full']);
		expect(bridge.calls.filter((call) => call.command === 'set_compression_settings').map((call) => call.args)).toEqual([{ enabled: true, quality: 62 }]);
	});
});
