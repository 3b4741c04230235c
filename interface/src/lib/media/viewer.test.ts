import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { flushSync, mount, unmount } from 'svelte';
import { installMockBridge, type MockControl } from '$lib/native/mock-bridge.js';
import { mediaFile, unchecked } from '$lib/native/mock-replies.js';
import { jobs } from '$lib/realtime/stores';
import { confidenceText, drawnBox, grabAt, moveBox, overlayPlace, resizeBox, toBox2d, toCorners, toEdited, type Corners } from './boxes';
import {
	CAMERA_PHASES,
	CLOUD_NAME_PHASES,
	CLOUD_NAME_TYPES,
	JOB_PHOTO_TITLE_PHASES,
	JOB_PHOTO_TITLE_TYPES,
	cameraTypeCode,
	codeOf
} from './installation-codes';
import { qualityStatus, typedTags, zoomBy } from './viewer';
import { mediaStore } from './media-store.svelte';
import MediaViewer from './MediaViewer.svelte';
import BoxEditor from './BoxEditor.svelte';
import type { AnalysisResult, DetectedObject } from './records';

describe('boxes', () => {
	const box: Corners = [100, 200, 300, 400];

	it('turns [ymin, xmin, ymax, xmax] into corners and back', () => {
		expect(toCorners([200, 100, 400, 300])).toEqual(box);
		expect(toBox2d(box)).toEqual([200, 100, 400, 300]);
	});

	it.each([[[1, 2, 3]], [[1, 2, 3, NaN]], [[1, 2, 3, Infinity]], [['1', 2, 3, 4]], [null]])('%o is no box: not drawn, not edited', (box2d) => {
		expect(toCorners(box2d)).toBeNull();
		expect(overlayPlace(box2d)).toBeNull();
		expect(toEdited([unchecked({ label: 'x', confidence: 1, box_2d: box2d })])).toEqual([]);
	});

	it('places a box over the photo in percent', () => {
		expect(overlayPlace([200, 100, 400, 300])).toEqual({ left: 10, top: 20, width: 20, height: 20 });
	});

	it.each([
		[0, '?'],
		[null, '?'],
		[0.954, '95%'],
		[1, '100%']
	])('confidence %o reads %s', (confidence, text) => expect(confidenceText(confidence)).toBe(text));

	it.each([
		['a 15-unit drag', { x: 10, y: 10 }, { x: 25, y: 25 }, null],
		['21 units each way, drawn backwards', { x: 121, y: 121 }, { x: 100, y: 100 }, [100, 100, 121, 121]],
		['wide but 20 high', { x: 0, y: 0 }, { x: 500, y: 20 }, null]
	])('%s', (_, from, to, expected) => expect(drawnBox(from, to)).toEqual(expected));

	it.each([
		['top-left past bottom-right stops 20 short', 'top-left', { x: 900, y: 900 }, [280, 380, 300, 400]],
		['bottom-right past top-left stops 20 short', 'bottom-right', { x: 0, y: 0 }, [100, 200, 120, 220]],
		['top-right beyond the image is clamped', 'top-right', { x: 1200, y: -50 }, [100, 0, 1000, 400]]
	] as const)('resizing: %s', (_, corner, point, expected) => expect(resizeBox(box, corner, point)).toEqual(expected));

	it('a move against the right edge keeps the width and touches 1000', () => {
		expect(moveBox(box, 5000, -500)).toEqual([800, 0, 1000, 200]);
	});

	it.each([
		['a mouse near a corner resizes', { x: 125, y: 225 }, 'mouse', { kind: 'resize', index: 0, corner: 'top-left' }],
		['a finger 45 units off still resizes', { x: 55, y: 155 }, 'touch', { kind: 'resize', index: 0, corner: 'top-left' }],
		['a mouse 45 units off draws', { x: 55, y: 155 }, 'mouse', { kind: 'draw' }],
		['a mouse inside, away from corners, moves', { x: 150, y: 250 }, 'mouse', { kind: 'move', index: 0 }],
		['the later box wins where two overlap', { x: 250, y: 350 }, 'mouse', { kind: 'move', index: 1 }],
		['outside every box draws', { x: 900, y: 50 }, 'mouse', { kind: 'draw' }]
	])('%s', (_, point, pointer, grab) => {
		const boxes: Corners[] = [box, [200, 300, 600, 700]];
		expect(grabAt(boxes, point, pointer === 'touch' ? 60 : 30)).toEqual(grab);
	});
});

describe('viewer rules', () => {
	it.each([
		[1, 0.25, 1.25],
		[4.9, 0.25, 5],
		[0.6, -0.25, 0.5],
		[1, 0.1, 1.1],
		[1.1, 0.1, 1.2]
	])('zoom %d by %d is %d', (zoom, step, expected) => expect(zoomBy(zoom, step)).toBe(expected));

	it.each([
		[' a, b ,, c ', ['a', 'b', 'c']],
		['   ', null]
	])('tags typed %o read %o', (text, tags) => expect(typedTags(text)).toEqual(tags));

	it.each([
		['approved', 'approved', 'success'],
		['needs_review', 'needs review', 'warning'],
		['rejected', 'rejected', 'danger'],
		['pending', 'pending', 'neutral']
	])('status %s shows %s', (status, text, tone) => expect(qualityStatus(status)).toEqual({ text, tone }));
});

describe('installation codes, each naming its own', () => {
	it.each([
		['cloud name', 'ev', 'EVC', CLOUD_NAME_TYPES],
		['cloud name', 'Heat_Pump', 'ASHP', CLOUD_NAME_TYPES],
		['cloud name', 'electric_storage_heaters', 'PHOTO', CLOUD_NAME_TYPES],
		['job photo title', 'electric_storage_heaters', 'ESH', JOB_PHOTO_TITLE_TYPES],
		['job photo title', 'ev', 'PHOTO', JOB_PHOTO_TITLE_TYPES],
		['job photo title', 'heat_pump', 'PHOTO', JOB_PHOTO_TITLE_TYPES]
	])('%s: type %s is %s', (_, type, code, table) => expect(codeOf(table, type)).toBe(code));

	it.each([
		['cloud name', 'post_install', 'PIC_A', CLOUD_NAME_PHASES],
		['cloud name', 'snagging', 'PIC_X', CLOUD_NAME_PHASES],
		['job photo title', 'mid-install', 'PIC_M', JOB_PHOTO_TITLE_PHASES],
		['job photo title', 'pre', 'PIC_P', JOB_PHOTO_TITLE_PHASES],
		['job photo title', 'snagging', 'PIC_X', JOB_PHOTO_TITLE_PHASES],
		['camera', 'mid_install', 'PIC_M', CAMERA_PHASES],
		['camera', 'snagging', 'PIC_A', CAMERA_PHASES]
	])('%s: phase %s is %s', (_, phase, code, table) => expect(codeOf(table, phase)).toBe(code));

	it('the camera writes the installation type itself', () => {
		expect([cameraTypeCode('heat_pump'), cameraTypeCode(null)]).toEqual(['HEAT_PUMP', 'PHOTO']);
	});
});

const analysis = (objects: unknown[]): AnalysisResult => unchecked({ profile: 'combined', success: true, caption: 'A roof', detected_objects: objects });
const PANEL: DetectedObject = { label: 'Solar panel', confidence: 0.9, box_2d: [100, 100, 500, 500] };

/** The displayed image is 1000 px square at the page's origin, so pixels are units. */
function squareCanvas() {
	vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue(DOMRect.fromRect({ x: 0, y: 0, width: 1000, height: 1000 }));
}

function pointer(target: Element, type: string, x: number, y: number, pointerType = 'mouse') {
	target.dispatchEvent(new PointerEvent(type, { bubbles: true, clientX: x, clientY: y, button: 0, pointerType }));
	flushSync();
}

/**
 * Picks an option as a user does. The page reads the ":checked" option,
 * a selector happy-dom does not match on options, so it is answered here.
 */
function choose(select: HTMLSelectElement, value: string) {
	const find = select.querySelector.bind(select);
	select.querySelector = ((query: string) => (query === ':checked' ? (select.selectedOptions[0] ?? null) : find(query))) as typeof select.querySelector;
	select.value = value;
	select.dispatchEvent(new Event('change', { bubbles: true }));
}

const buttonNamed = (root: ParentNode, name: string) =>
	[...root.querySelectorAll('button')].find((button) => button.textContent?.trim() === name || button.getAttribute('aria-label') === name) as HTMLButtonElement;

describe('box editor', () => {
	let target: HTMLElement;
	beforeEach(() => {
		// Overlays move themselves to the body.
		target = document.body;
		squareCanvas();
	});

	it('draws a box as "New Object", takes a typed label and hands every box back', () => {
		const changes: DetectedObject[][] = [];
		const onsave = vi.fn();
		const broken = unchecked({ label: 'broken', confidence: 1, box_2d: [1, 2, 3] });
		const editor = mount(BoxEditor, {
			target,
			props: { src: 'x.jpg', objects: [PANEL, broken], onchange: (all) => changes.push(all), onsave, oncancel: () => {} }
		});
		flushSync();
		const canvas = target.querySelector('.canvas')!;
		pointer(canvas, 'pointerdown', 600, 600);
		pointer(canvas, 'pointermove', 615, 615);
		pointer(canvas, 'pointerup', 615, 615);
		expect(changes).toEqual([]);
		expect(target.textContent).toContain('1 object');

		pointer(canvas, 'pointerdown', 600, 600);
		pointer(canvas, 'pointerup', 800, 700);
		const label = target.querySelector('input[aria-label="Label"]') as HTMLInputElement;
		expect(label.value).toBe('New Object');
		label.value = '  Inverter ';
		label.dispatchEvent(new Event('input'));
		label.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
		flushSync();
		expect(target.textContent).toContain('2 objects');
		buttonNamed(target, 'Save').click();
		expect(onsave).toHaveBeenCalledWith([PANEL, { label: 'Inverter', confidence: 1, box_2d: [600, 600, 700, 800] }, broken]);
		unmount(editor);
	});

	it('moves a box by its inside, and Delete removes the selected one', () => {
		const changes: DetectedObject[][] = [];
		const editor = mount(BoxEditor, {
			target,
			props: { src: 'x.jpg', objects: [PANEL], onchange: (all) => changes.push(all), onsave: () => {}, oncancel: () => {} }
		});
		flushSync();
		const canvas = target.querySelector('.canvas')!;
		pointer(canvas, 'pointerdown', 300, 300);
		pointer(canvas, 'pointermove', 900, 300);
		pointer(canvas, 'pointerleave', 900, 300);
		expect(changes.at(-1)?.[0].box_2d).toEqual([100, 600, 500, 1000]);
		window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Delete' }));
		flushSync();
		expect(changes.at(-1)).toEqual([]);
		expect(target.textContent).toContain('No objects detected.');
		unmount(editor);
	});
});

describe('media viewer', () => {
	let bridge: MockControl;
	let target: HTMLElement;
	let viewer: ReturnType<typeof mount> | null = null;
	const file = mediaFile({ id: 'm1', cloud_filename: 'SOLAR_PIC_X_20250101_101010.jpg' });

	beforeEach(() => {
		vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
		localStorage.clear();
		mediaStore.cache.cache('m1', analysis([PANEL]), true);
		bridge = installMockBridge(window, {
			commands: {
				get_media_file_path: { ok: '/data/media/m1.jpg' },
				update_media_file: { ok: null },
				update_media_cloud_filename: { ok: null },
				list_media_files: { ok: [file] },
				get_media_stats: { ok: unchecked({}) }
			}
		});
		jobs.set([
			{ id: 'job-1', customerName: 'Ann Lee', postcode: 'AB1 2CD', installationType: 'heat_pump', status: 'scheduled' },
			{ id: 'job-2', customerName: 'Old', postcode: 'X', status: 'completed' }
		]);
		// Overlays move themselves to the body.
		target = document.body;
		squareCanvas();
	});
	afterEach(() => {
		if (viewer) unmount(viewer);
		viewer = null;
		vi.useRealTimers();
	});

	async function open() {
		viewer = mount(MediaViewer, { target, props: { file, onclose: () => {} } });
		flushSync();
		await vi.waitFor(() => expect(target.querySelector('img')).not.toBeNull());
		const image = target.querySelector('.stage img') as HTMLImageElement;
		Object.defineProperties(image, { naturalWidth: { value: 2000 }, naturalHeight: { value: 1000 } });
		image.dispatchEvent(new Event('load'));
		flushSync();
		return image;
	}
	const percent = () => target.querySelector('.percent')?.textContent;
	const press = (key: string) => {
		window.dispatchEvent(new KeyboardEvent('keydown', { key }));
		flushSync();
	};

	it('zooms by keys and buttons, and draws boxes only at zoom 1', async () => {
		await open();
		expect(target.querySelector('.overlay .box')?.textContent).toBe('Solar panel (90%)');
		press('+');
		expect(percent()).toBe('125%');
		expect(target.querySelector('.overlay')).toBeNull();
		buttonNamed(target, 'Zoom in').click();
		flushSync();
		expect(percent()).toBe('150%');
		press('0');
		expect(percent()).toBe('100%');
		expect(target.querySelectorAll('.overlay .box')).toHaveLength(1);
	});

	it('offers open jobs only, and "Save Assignment" files the photo and renames its cloud file', async () => {
		await open();
		const [jobSelect, phaseSelect] = target.querySelectorAll('aside select') as NodeListOf<HTMLSelectElement>;
		expect([...jobSelect.options].map((option) => option.text)).toEqual(['Unassigned', 'Ann Lee - AB1 2CD (heat_pump)']);
		choose(jobSelect, 'job-1');
		choose(phaseSelect, 'post_install');
		flushSync();
		buttonNamed(target, 'Save Assignment').click();
		await vi.waitFor(() => expect(target.textContent).toContain('Saved'));
		const sent = bridge.calls.filter((call) => call.command.startsWith('update_media'));
		expect(sent).toEqual([
			{ command: 'update_media_file', args: expect.objectContaining({ fileId: 'm1', jobId: 'job-1', phase: 'post_install', fileType: 'compliance' }) },
			{ command: 'update_media_cloud_filename', args: { fileId: 'm1', cloudFilename: 'ASHP_PIC_A_20250101_101010.jpg' } }
		]);
		expect(buttonNamed(target, 'Save Assignment')).toBeUndefined();
		vi.advanceTimersByTime(2000);
		flushSync();
		expect(target.textContent).not.toContain('Saved');
	});

	it('a box drawn in the editor is saved into the analysis and queued unsynced', async () => {
		await open();
		buttonNamed(target, 'Edit Bounding Boxes').click();
		flushSync();
		const canvas = target.querySelector('.canvas')!;
		pointer(canvas, 'pointerdown', 600, 600, 'touch');
		pointer(canvas, 'pointerup', 900, 900, 'touch');
		buttonNamed(target, 'Save').click();
		flushSync();
		expect(target.querySelector('.editor')).toBeNull();
		const queued = mediaStore.cache.readQueue();
		expect(queued.map((entry) => entry.mediaFileId)).toEqual(['m1']);
		expect(queued[0].analysisData.detected_objects?.map((object) => object.label)).toEqual(['Solar panel', 'New Object']);
		expect(mediaStore.cache.entry('m1')?.synced).toBe(false);
		expect(target.querySelectorAll('.overlay .box')).toHaveLength(2);
	});

	it('saves typed details, leaving an empty title alone', async () => {
		await open();
		buttonNamed(target, 'Edit Info').click();
		flushSync();
		const [title, tags] = [...target.querySelectorAll('aside input')] as HTMLInputElement[];
		title.value = '';
		title.dispatchEvent(new Event('input'));
		tags.value = 'roof, , south ';
		tags.dispatchEvent(new Event('input'));
		buttonNamed(target, 'Save Changes').click();
		await vi.waitFor(() => expect(buttonNamed(target, 'Edit Info')).toBeDefined());
		expect(bridge.calls.find((call) => call.command === 'update_media_file')?.args).toMatchObject({ title: null, description: null, tags: ['roof', 'south'] });
		expect(target.textContent).toContain('south');
	});

	it('shows a file that is no image as not previewable', async () => {
		viewer = mount(MediaViewer, { target, props: { file: mediaFile({ mime_type: 'application/pdf' }), onclose: () => {} } });
		flushSync();
		expect(target.querySelector('.stage')?.textContent).toContain('Preview not available');
		expect(target.querySelector('.stage')?.textContent).toContain('application/pdf');
	});
});
