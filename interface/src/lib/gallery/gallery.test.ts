import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { analysisResult, mediaFile } from '$lib/native/mock-replies.js';
import { titleBase, bulkTitle, bulkLocation, namingPreview } from './bulk-titles';
import { fromCloudForm, toCloudForm } from './cloud-analysis';
import { galleryFilter, hasOlder, phaseSections, shownFiles } from './listing';
import { HOLD_MS, LongPress, type Clock } from './long-press';
import { isContentAddress, pickedName, pickedTitle } from './picked-files';
import { objectSummary, tagSummary } from './summaries';

describe('listing', () => {
	const files = [
		mediaFile({ id: 'a', job_id: null }),
		mediaFile({ id: 'b', job_id: 'J1', phase: 'pre_install' }),
		mediaFile({ id: 'c', job_id: 'J1', phase: 'mid_install', file_type: 'compliance' }),
		mediaFile({ id: 'd', file_type: 'document' })
	];
	const ids = (shown: { id: string }[]) => shown.map((file) => file.id);

	it.each([
		{ state: { jobId: null, phase: null, unassignedOnly: false }, shown: ['a', 'b', 'c'], unassigned: false },
		{ state: { jobId: null, phase: null, unassignedOnly: true }, shown: ['a'], unassigned: true },
		// With a job chosen the toggle changes nothing, in the filter or the list.
		{ state: { jobId: 'J1', phase: null, unassignedOnly: true }, shown: ['a', 'b', 'c'], unassigned: false },
		{ state: { jobId: 'J1', phase: 'mid_install', unassignedOnly: false }, shown: ['c'], unassigned: false }
	])('$state shows $shown', ({ state, shown, unassigned }) => {
		expect(ids(shownFiles(files, state))).toEqual(shown);
		expect(galleryFilter(state, 100)).toEqual({
			file_type: null,
			favorites_only: false,
			job_id: state.jobId,
			unassigned_only: unassigned,
			search: null,
			limit: 100,
			offset: null
		});
	});

	it('offers older files only after a full page', () => {
		expect([hasOlder(100, 100), hasOlder(99, 100)]).toEqual([true, false]);
	});

	it('groups a job by phase in the phase order, unknown phases as "Unassigned"', () => {
		const sections = phaseSections([
			mediaFile({ id: 'x', phase: 'post_install' }),
			mediaFile({ id: 'y', phase: 'odd' }),
			mediaFile({ id: 'z', phase: 'pre_install' })
		]);
		expect(sections.map((section) => [section.label, ids(section.files)])).toEqual([
			['Pre Install', ['z']],
			['Post Install', ['x']],
			['Unassigned', ['y']]
		]);
	});
});

describe('picked files', () => {
	it.each([
		['C:\\Photos\\roof 1.JPG', 'roof 1.JPG', 'roof 1'],
		['/home/me/a.b.png', 'a.b.png', 'a.b'],
		['/home/me/', 'photo.jpg', 'photo'],
		['content://media/external/images/42', '42', '42'],
		['.heic', '.heic', '.heic']
	])('%s is named %s, titled %s', (path, name, title) => {
		expect(pickedName(path)).toBe(name);
		expect(pickedTitle(pickedName(path))).toBe(title);
	});

	it('reads only content addresses as bytes', () => {
		expect([isContentAddress('content://media/1'), isContentAddress('/tmp/content://x')]).toEqual([true, false]);
	});
});

describe('summaries', () => {
	const box = (label: string, confidence: number | null) => ({ label, confidence, box_2d: [0, 0, 10, 10] });
	const analyses: [string, ReturnType<typeof analysisResult> | null][] = [
		['p1', analysisResult({ detected_objects: [box('panel', 0.9), box('panel', 0.7), box('inverter', null)], suggested_tags: ['roof', 'solar'] })],
		['p2', analysisResult({ detected_objects: [box('panel', 0.5)], suggested_tags: ['solar'] })],
		['p3', null],
		['p4', analysisResult({ detected_objects: null, suggested_tags: null })]
	];

	it('counts labels by detections with their mean confidence and photos', () => {
		const found = objectSummary(analyses);
		expect(found.map(({ label, detections, photoIds }) => [label, detections, photoIds])).toEqual([
			['panel', 3, ['p1', 'p2']],
			['inverter', 1, ['p1']]
		]);
		expect(found[0].confidence).toBeCloseTo(0.7);
		expect(found[1].confidence).toBeNull();
	});

	it('counts tags by photos, most first', () => {
		expect(tagSummary(analyses)).toEqual([
			{ tag: 'solar', count: 2, photoIds: ['p1', 'p2'] },
			{ tag: 'roof', count: 1, photoIds: ['p1'] }
		]);
	});
});

describe('bulk titles', () => {
	it.each([
		[{ id: 'job-abcdefghij', postcode: 'AB1 2CD' }, 'mid_install', ['AB12CD_MID_001', 'AB12CD_MID_002', 'AB12CD_MID_003']],
		[{ id: 'job-abcdefghij', postcode: '' }, 'pre_install', ['job-abcd_PRE_001']],
		[{ id: 'J1', postcode: 'QQ4 7XR' }, null, ['QQ47XR_001']],
		[{ id: 'J1', postcode: 'QQ4 7XR' }, 'post_install', ['QQ47XR_POST_001']]
	])('%o in %s', (job, phase, titles) => {
		const base = titleBase(job, phase);
		expect(titles.map((_, i) => bulkTitle(base, i))).toEqual(titles);
	});

	it('previews the numbering and places the photos at the address', () => {
		expect(namingPreview('AB12CD_MID')).toBe('AB12CD_MID_001, 002, 003...');
		expect([
			bulkLocation({ id: 'J', address: '14 Fenwick Lane', postcode: 'QQ4 7XR' }),
			bulkLocation({ id: 'J', address: null, postcode: 'QQ4 7XR' }),
			bulkLocation({ id: 'J', address: '', postcode: null })
		]).toEqual(['14 Fenwick Lane, QQ4 7XR', 'QQ4 7XR', '']);
	});
});

describe('long press', () => {
	let time = 0;
	let pending: { at: number; run: () => void } | null = null;
	const clock: Clock = {
		now: () => time,
		after: (ms, run) => {
			const entry = { at: time + ms, run };
			pending = entry;
			return () => {
				if (pending === entry) pending = null;
			};
		}
	};
	const advance = (ms: number) => {
		time += ms;
		if (pending && pending.at <= time) {
			const { run } = pending;
			pending = null;
			run();
		}
	};
	const at = (x: number, y = 0) => ({ pointerId: 1, clientX: x, clientY: y });
	let held: ReturnType<typeof vi.fn<() => void>>;
	let press: LongPress;
	beforeEach(() => {
		time = 0;
		pending = null;
		held = vi.fn<() => void>();
		press = new LongPress(held, clock);
	});
	afterEach(() => vi.restoreAllMocks());

	it.each([
		{ moved: 10, selects: true },
		{ moved: 11, selects: false }
	])('held 450 ms after moving $moved px selects: $selects', ({ moved, selects }) => {
		press.down(at(100));
		press.move(at(100 + moved));
		advance(HOLD_MS);
		press.up(at(100 + moved));
		expect(held).toHaveBeenCalledTimes(selects ? 1 : 0);
		// The click ending a held press is swallowed, once; any other click passes.
		expect(press.swallowsClick()).toBe(selects);
		expect(press.swallowsClick()).toBe(false);
	});

	it('selects nothing when released early, and lets a late click through', () => {
		press.down(at(0));
		advance(HOLD_MS - 1);
		press.up(at(0));
		advance(10);
		expect(held).not.toHaveBeenCalled();
		expect(press.swallowsClick()).toBe(false);

		press.down(at(0));
		advance(HOLD_MS);
		press.up(at(0));
		advance(601);
		expect(held).toHaveBeenCalledTimes(1);
		expect(press.swallowsClick()).toBe(false);
	});
});

describe('cloud form', () => {
	it('writes an analysis and reads it back', () => {
		const result = analysisResult({ model_used: null });
		const form = toCloudForm(result, new Date('2025-06-05T12:00:00Z'));
		expect(form).toMatchObject({
			caption: 'A solar inverter on a garage wall.',
			detected_objects: [{ label: 'inverter', confidence: 0.9, box_2d: [100, 200, 400, 600] }],
			relevance: { is_relevant: true, phase_applicable: true, found_equipment: [], reason: '' },
			overlay: null,
			model: 'photo-analysis',
			analyzedAt: '2025-06-05T12:00:00.000Z'
		});
		const back = fromCloudForm(JSON.parse(JSON.stringify(form)));
		expect(back).toMatchObject({
			profile: 'combined',
			success: true,
			caption: result.caption,
			suggested_tags: result.suggested_tags,
			detected_objects: result.detected_objects,
			quality_assessment: result.quality_assessment,
			model_used: 'photo-analysis'
		});
	});

	it('reads a mistyped record with its defaults', () => {
		expect(
			fromCloudForm({ caption: 7, suggested_tags: 'roof', detected_objects: {}, quality: 'bad', relevance: { is_relevant: 'no' }, overlay: 3, model: 1 })
		).toEqual({
			profile: 'combined',
			success: true,
			error: null,
			suggested_file_type: null,
			caption: '',
			suggested_tags: [],
			extracted_text: null,
			detected_objects: null,
			segmented_objects: null,
			image_width: null,
			image_height: null,
			raw_response: null,
			quality_assessment: { is_acceptable: true, issues: [], reason: '' },
			relevance_assessment: { is_relevant: true, phase_applicable: true, expected_equipment: [], found_equipment: [], missing_equipment: [], reason: '' },
			overlay_metadata: null,
			model_used: null
		});
		expect([fromCloudForm(null), fromCloudForm([1])]).toEqual([null, null]);
	});
});
