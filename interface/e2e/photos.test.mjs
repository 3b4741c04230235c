// The photo gallery in the built interface: listing and its filters, the
// analysis panel with the cloud's copy, batch work, filing photos to a job,
// what the AI found, the office's cloud photos, and the viewer and box
// editor over a photo the page really draws.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { makeNoisePng } from '../../tests/ui/png.mjs';
import { seriousViolations } from './axe.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { analysisExport, analysisResult, authSession, cloudScript, mediaFile, photoCheck } from '../src/lib/native/mock-replies.js';

const JOB = { status: 'in_progress', customerName: 'Ada Lovelace', postcode: 'AB1 2CD', address: '1 Mill Lane', installationType: 'solar' };
const stats = (changes = {}) => ({
	total_files: 3,
	total_photos: 3,
	total_documents: 0,
	total_size_bytes: 3072,
	favorites_count: 0,
	unassigned_photos: 2,
	...changes
});

/** The page's cache entry of one analysis, as local storage holds it. */
const cached = (id, result) => [`media_analysis_cache:${id}`, JSON.stringify({ result, savedAt: '2025-06-05T09:00:00.000Z', synced: true })];

/** A 400 × 300 photo: Chromium cannot load the shell's asset addresses, so each is handed this picture instead. */
const PHOTO = `data:image/png;base64,${makeNoisePng(400, 300).toString('base64')}`;

describe('photo gallery', () => {
	let harness;
	before(async () => (harness = await startHarness()));
	after(() => harness?.close());

	/** The gallery signed in as `role`, with the library answering `files` and the cloud holding `documents`. */
	async function openPhotos({
		role = 'admin',
		files,
		commands = {},
		documents = {},
		storage = {},
		viewport = { width: 1366, height: 768 },
		assets = false,
		hasTouch = false
	} = {}) {
		const own = authSession(role);
		const cloud = cloudScript([role], {
			documents: { 'jobs/J1': JOB, 'jobs/J2': { ...JOB, customerName: 'Done Dan', status: 'completed' }, [`users/${own.user_id}`]: { role }, ...documents },
			restoredUser: { uid: own.user_id, email: own.user_email }
		});
		const opened = await harness.newPage({ ...signedIn(own, { cloud, storage }), timezoneId: 'Europe/London', hasTouch });
		const { context, page } = opened;
		if (assets) {
			await context.addInitScript((photo) => {
				const swap = (img) => img.getAttribute('src')?.startsWith('asset://') && img.setAttribute('src', photo);
				new MutationObserver((changes) => {
					for (const change of changes) {
						if (change.type === 'attributes') swap(change.target);
						for (const node of change.addedNodes)
							if (node instanceof Element) [node, ...node.querySelectorAll('img')].forEach((el) => el.tagName === 'IMG' && swap(el));
					}
				}).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['src'] });
			}, PHOTO);
		}
		await page.setViewportSize(viewport);
		await page.goto(harness.origin + '/');
		await page.waitForURL(/\/(activity|dashboard)$/);
		await page.evaluate(
			({ files, stats, commands }) => {
				const mock = window.__SOLVARO_MOCK__;
				mock.answer('list_media_files', { ok: files });
				mock.answer('get_media_stats', { ok: stats });
				mock.answer('get_media_analysis', { ok: [] });
				mock.answer('get_media_file_path', ({ filename }) => `/data/media/${filename}`);
				for (const [name, answer] of Object.entries(commands)) mock.answer(name, answer);
			},
			{ files, stats: stats(), commands }
		);
		await clientGo(page, '/photos');
		return opened;
	}

	const calls = (page, command) => page.evaluate((name) => window.__SOLVARO_MOCK__.calls.filter((c) => c.command === name).map((c) => c.args), command);
	const fitsWidth = (page) => page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth);

	it('pages by 100, shows the unassigned count, and groups a job by phase with links to submit', async () => {
		const hundred = Array.from({ length: 100 }, (_, i) => mediaFile({ id: `m${i}`, cloud_filename: `photo ${i}.jpg` }));
		const { context, page } = await openPhotos({ files: hundred });
		await page.getByRole('button', { name: 'Show older' }).click();
		await page.waitForFunction(() => window.__SOLVARO_MOCK__.calls.some((c) => c.command === 'list_media_files' && c.args.filter.limit === 200));
		assert.equal((await calls(page, 'list_media_files')).at(0).filter.limit, 100);

		await page.getByRole('button', { name: 'Unassigned (2)' }).click();
		await page.waitForFunction(() => window.__SOLVARO_MOCK__.calls.some((c) => c.command === 'list_media_files' && c.args.filter.unassigned_only === true));

		const filed = [
			mediaFile({ id: 'a', job_id: 'J1', phase: 'pre_install', cloud_filename: 'pre.jpg' }),
			mediaFile({ id: 'b', job_id: 'J1', phase: 'post_install', cloud_filename: 'post.jpg' }),
			mediaFile({ id: 'c', job_id: 'J1', phase: null, cloud_filename: 'loose.jpg' })
		];
		await page.evaluate((files) => window.__SOLVARO_MOCK__.answer('list_media_files', { ok: files }), filed);
		const job = page.getByLabel('Job', { exact: true });
		await job.locator('option', { hasText: 'Ada Lovelace - AB1 2CD' }).waitFor({ state: 'attached' });
		await job.selectOption('J1');
		await page.getByRole('region', { name: 'Post Install' }).waitFor();
		const headings = await page.locator('section.phase h2').evaluateAll((all) => all.map((h) => h.textContent.replace(/\s+/g, ' ').trim()));
		assert.deepEqual(headings, ['Pre Install 1 photo Submit on the job', 'Post Install 1 photo Submit on the job', 'Unassigned 1 photo']);
		// The toggle is not offered with a job chosen, and the filter carries the job alone.
		assert.equal(await page.getByRole('button', { name: /^Unassigned/ }).count(), 0);
		const last = (await calls(page, 'list_media_files')).at(-1).filter;
		assert.deepEqual([last.job_id, last.unassigned_only], ['J1', false]);
		await page.getByRole('region', { name: 'Pre Install' }).getByRole('link', { name: 'Submit on the job' }).click();
		await page.waitForURL(`${harness.origin}/jobs/J1?tab=checklist`);
		await context.close();
	});

	it('shows the cloud analysis of a filed photo, runs a fresh one and renames by the overlay time', async () => {
		const photo = mediaFile({ id: 'm1', job_id: 'J1', phase: 'pre_install', cloud_filename: 'SOLAR_PIC_P_20250101_000000.jpg' });
		const overlay = { ...photoCheck().overlay_metadata, timestamp: '05/06/2025 13:03:09' };
		const { context, page } = await openPhotos({
			files: [photo],
			documents: { 'jobs/J1': { ...JOB, photoAnalysis: { m1: { caption: 'Seen from the cloud', suggested_tags: ['roof'], model: 'cloud-model' } } } },
			storage: Object.fromEntries([cached('m1', analysisResult({ caption: 'Kept on this device' }))]),
			commands: {
				analyze_media_with_ai: { ok: analysisResult({ caption: 'A fresh look' }) },
				verify_photo_quality: { ok: photoCheck({ overlay_metadata: overlay }) },
				save_media_analysis: { ok: 'a1' },
				update_media_cloud_filename: { ok: null }
			}
		});
		await page.getByRole('button', { name: 'Open SOLAR_PIC_P_20250101_000000.jpg' }).click();
		const panel = page.getByRole('dialog', { name: 'AI Analysis' });
		await panel.getByText('Seen from the cloud').waitFor();
		assert.equal(await panel.getByText('Kept on this device').count(), 0);
		await panel.getByText('Ada Lovelace AB1 2CD | solar | Pre Install').waitFor();

		await panel.getByRole('button', { name: 'Analyze with AI' }).click();
		await panel.getByText('Analysis complete and saved!').waitFor();
		await panel.getByText('A fresh look').waitFor();
		assert.deepEqual(await calls(page, 'analyze_media_with_ai'), [{ profile: 'combined', fileId: 'm1', imageBase64: null, imageMimeType: null }]);
		assert.deepEqual(await calls(page, 'verify_photo_quality'), [{ fileId: 'm1', installationType: 'solar', phase: 'pre_install' }]);
		assert.equal((await calls(page, 'save_media_analysis')).length, 2);
		await page.waitForFunction(() => window.__SOLVARO_CLOUD_MOCK__.document('jobs/J1').photoAnalysis.m1.caption === 'A fresh look');
		assert.equal((await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.calls.filter(([name]) => name === 'updateDoc'))).length, 1);
		// 13:03:09 in London in June is 12:03:09 UTC.
		await page.waitForFunction(() => window.__SOLVARO_MOCK__.calls.some((c) => c.command === 'update_media_cloud_filename'));
		assert.deepEqual(await calls(page, 'update_media_cloud_filename'), [{ fileId: 'm1', cloudFilename: 'SOLAR_PIC_P_20250605_120309.jpg' }]);
		await page.getByText('Photo Metadata (from overlay)').waitFor();
		assert.ok(await fitsWidth(page));
		assert.deepEqual(await seriousViolations(page), []);
		await context.close();
	});

	it('marks only the failed tile of a batch, exports all when none is selected, and fits a phone', async () => {
		const files = ['one', 'two', 'three'].map((name, i) => mediaFile({ id: `m${i + 1}`, cloud_filename: `${name}.jpg` }));
		const { context, page } = await openPhotos({
			role: 'engineer',
			files,
			viewport: { width: 390, height: 844 },
			commands: {
				verify_photo_quality: { ok: photoCheck() },
				save_media_analysis: { ok: 'a1' },
				export_analysis_jsonl: { ok: analysisExport({ detection_count: 4, description_count: 3 }) }
			}
		});
		await page.evaluate(() =>
			window.__SOLVARO_MOCK__.answer('analyze_media_with_ai', ({ fileId }) => {
				if (fileId === 'm2') throw 'The AI service is busy';
				return {
					profile: 'combined',
					success: true,
					error: null,
					suggested_file_type: null,
					caption: 'ok',
					suggested_tags: null,
					extracted_text: null,
					detected_objects: null,
					segmented_objects: null,
					image_width: null,
					image_height: null,
					raw_response: null,
					quality_assessment: null,
					relevance_assessment: null,
					overlay_metadata: null,
					model_used: null
				};
			})
		);
		// A held press starts selecting with that photo.
		const first = page.getByRole('button', { name: 'Open one.jpg' });
		const box = await first.boundingBox();
		await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
		await page.mouse.down();
		await page.getByRole('button', { name: 'Select one.jpg' }).and(page.locator('[aria-pressed=true]')).waitFor();
		await page.mouse.up();
		assert.equal(await page.getByRole('dialog', { name: 'AI Analysis' }).count(), 0);
		await page.getByRole('button', { name: 'All' }).click();
		await page.getByRole('button', { name: 'Analyze (3)' }).click();
		await page.getByRole('article', { name: 'two.jpg' }).getByText('The AI service is busy').waitFor();
		await page.getByRole('article', { name: 'three.jpg' }).getByText('Analysed').waitFor();
		assert.equal(await page.getByRole('article', { name: 'one.jpg' }).getByText('Analysed').count(), 1);
		assert.ok(await fitsWidth(page));

		await page.getByRole('button', { name: 'Clear' }).click();
		await page.getByRole('button', { name: 'JSONL' }).click();
		await page.getByText('Exported 4 detection + 3 description entries').waitFor();
		assert.deepEqual(await calls(page, 'export_analysis_jsonl'), [{ fileIds: null, profileFilter: null }]);
		await page.evaluate(() => window.__SOLVARO_MOCK__.answer('export_analysis_jsonl', { ok: 'not json' }));
		await page.getByRole('button', { name: 'JSONL' }).click();
		await page.getByText(/^Export failed: /).waitFor();
		await context.close();
	});

	it('files the selection to a job in list order, renaming only photos with a cloud name', async () => {
		const files = [
			mediaFile({ id: 'm1', cloud_filename: 'PHOTO_PIC_X_20250605_090000.jpg' }),
			mediaFile({ id: 'm2', cloud_filename: null, original_filename: 'loose.jpg' }),
			mediaFile({ id: 'm3', cloud_filename: 'PHOTO_PIC_X_20250605_090100.jpg' })
		];
		const { context, page } = await openPhotos({ files, commands: { update_media_file: { ok: null }, update_media_cloud_filename: { ok: null } } });
		await page.getByRole('button', { name: 'Batch' }).click();
		await page.getByRole('button', { name: 'All' }).click();
		await page.getByRole('button', { name: 'Assign to Job (3)' }).click();
		const dialog = page.getByRole('dialog', { name: 'Assign to Job' });
		await dialog.getByText('3 photos selected').waitFor();
		// Completed jobs take no photos.
		assert.equal(await dialog.getByLabel('Select Job').locator('option', { hasText: 'Done Dan' }).count(), 0);
		await dialog.getByLabel('Select Job').selectOption('J1');
		await dialog.getByLabel('Select Phase').selectOption('mid_install');
		await dialog.getByText('AB12CD_MID_001, 002, 003...').waitFor();
		assert.deepEqual(await seriousViolations(page), []);
		await dialog.getByRole('button', { name: 'Assign' }).click();
		await dialog.waitFor({ state: 'detached' });
		assert.deepEqual(
			(await calls(page, 'update_media_file')).map(({ fileId, title, jobId, phase, location }) => [fileId, title, jobId, phase, location]),
			[
				['m1', 'AB12CD_MID_001', 'J1', 'mid_install', '1 Mill Lane, AB1 2CD'],
				['m2', 'AB12CD_MID_002', 'J1', 'mid_install', '1 Mill Lane, AB1 2CD'],
				['m3', 'AB12CD_MID_003', 'J1', 'mid_install', '1 Mill Lane, AB1 2CD']
			]
		);
		assert.deepEqual(await calls(page, 'update_media_cloud_filename'), [
			{ fileId: 'm1', cloudFilename: 'SOLAR_PIC_M_20250605_090000.jpg' },
			{ fileId: 'm3', cloudFilename: 'SOLAR_PIC_M_20250605_090100.jpg' }
		]);

		// A refusal keeps the dialog open with its notice.
		await page.getByRole('button', { name: 'All' }).click();
		await page.evaluate(() => window.__SOLVARO_MOCK__.answer('update_media_file', { err: 'Media file not found' }));
		await page.getByRole('button', { name: 'Assign to Job (3)' }).click();
		await dialog.getByLabel('Select Job').selectOption('J1');
		await dialog.getByRole('button', { name: 'Assign' }).click();
		await dialog.getByText('Failed to assign photos: Media file not found').waitFor();
		await context.close();
	});

	it("lists what the AI found, shows an administrator the job's cloud photos, and keeps a file on No", async () => {
		const panel = { label: 'panel', confidence: 0.8, box_2d: [0, 0, 100, 100] };
		const files = [mediaFile({ id: 'm1', cloud_filename: 'roof.jpg' }), mediaFile({ id: 'm2', cloud_filename: 'loft.jpg' })];
		const { context, page } = await openPhotos({
			files,
			storage: Object.fromEntries([
				cached('m1', analysisResult({ detected_objects: [panel, panel], suggested_tags: ['solar'] })),
				cached('m2', analysisResult({ detected_objects: null }))
			]),
			documents: {
				'pending_uploads/p1': {
					jobId: 'J1',
					phase: 'pre_install',
					filename: 'safe.jpg',
					downloadUrl: 'https://files.example/safe.jpg',
					createdAt: '2025-06-05T10:00:00Z'
				},
				'pending_uploads/p2': {
					jobId: 'J1',
					phase: 'later',
					originalFilename: 'plain.jpg',
					downloadUrl: 'http://files.example/plain.jpg',
					createdAt: '2025-06-04T10:00:00Z'
				}
			},
			commands: { 'plugin:dialog|message': { ok: false } }
		});
		await page.getByRole('tab', { name: /^Objects/ }).click();
		await page
			.getByRole('button', { name: /^panel/ })
			.getByText('2 detections in 1 photo')
			.waitFor();
		await page.getByRole('button', { name: /^panel/ }).click();
		await page.getByRole('heading', { name: 'Photos containing "panel"' }).waitFor();
		assert.deepEqual(await page.getByRole('article').evaluateAll((tiles) => tiles.map((tile) => tile.getAttribute('aria-label'))), ['roof.jpg']);
		await page.getByRole('button', { name: 'Back to all objects' }).click();
		await page.getByRole('tab', { name: /^Tags/ }).click();
		await page.getByRole('button', { name: /^solar/ }).waitFor();

		await page.getByRole('tab', { name: /^Gallery/ }).click();
		await page.getByRole('button', { name: 'Delete file' }).first().click();
		await page.waitForFunction(() => window.__SOLVARO_MOCK__.calls.some((c) => c.command === 'plugin:dialog|message'));
		const [asked] = await calls(page, 'plugin:dialog|message');
		assert.deepEqual([asked.message, asked.title, asked.kind], ['Are you sure you want to delete this file?', 'Delete Photo', 'warning']);
		assert.deepEqual(await calls(page, 'delete_media_file'), []);
		assert.equal(await page.getByRole('article').count(), 2);

		await page.getByLabel('Job', { exact: true }).selectOption('J1');
		await page.getByRole('button', { name: 'Cloud' }).click();
		const pre = page.getByRole('region', { name: 'Pre Install' });
		await pre.getByText('1 photo in cloud').waitFor();
		assert.equal(await pre.locator('img').getAttribute('src'), 'https://files.example/safe.jpg');
		assert.equal(await pre.getByRole('link').getAttribute('href'), 'https://files.example/safe.jpg');
		const unknown = page.getByRole('region', { name: 'Unknown Phase' });
		await unknown.getByText('plain.jpg').first().waitFor();
		assert.equal(await unknown.locator('img').count(), 0);
		assert.equal(await unknown.getByRole('link').count(), 0);
		await context.close();
	});

	it('zooms in the viewer without boxes, and draws a box in the editor that reaches the job', async () => {
		const photo = mediaFile({ id: 'm1', job_id: 'J1', phase: 'pre_install', cloud_filename: 'roof.jpg' });
		const { context, page } = await openPhotos({
			files: [photo],
			assets: true,
			hasTouch: true,
			documents: { 'jobs/J1': { ...JOB, photoAnalysis: { m1: { detected_objects: [{ label: 'inverter', confidence: 0.9, box_2d: [100, 200, 400, 600] }] } } } }
		});
		await page.getByRole('button', { name: 'Open roof.jpg' }).click();
		const panel = page.getByRole('dialog', { name: 'AI Analysis' });
		await panel.getByText('Detected Objects (1)').waitFor();
		await panel.getByRole('button', { name: 'View fullscreen' }).click();
		const viewer = page.locator('.viewer');
		await viewer.locator('.overlay .box').waitFor();
		await page.keyboard.press('+');
		await viewer.getByText('125%').waitFor();
		assert.equal(await viewer.locator('.overlay .box').count(), 0);
		await page.keyboard.press('0');
		await viewer.getByText('100%').waitFor();
		await viewer.locator('.overlay .box').waitFor();
		await viewer.getByRole('button', { name: 'Back' }).click();

		await page.getByRole('button', { name: 'Open roof.jpg' }).click();
		await panel.getByRole('button', { name: 'Edit' }).click();
		const canvas = page.getByRole('application', { name: 'Photo with detection boxes' });
		await page.waitForFunction(() => (document.querySelector('.editor img')?.naturalWidth ?? 0) > 0);
		const area = await canvas.boundingBox();
		const at = (ux, uy) => ({ x: area.x + (ux / 1000) * area.width, y: area.y + (uy / 1000) * area.height });
		const touch = await context.newCDPSession(page);
		/** A drag in photo units, by mouse or by one finger. */
		async function drag(pointer, from, to) {
			const [start, end] = [at(...from), at(...to)];
			if (pointer === 'mouse') {
				await page.mouse.move(start.x, start.y);
				await page.mouse.down();
				await page.mouse.move(end.x, end.y, { steps: 4 });
				await page.mouse.up();
				return;
			}
			await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [start] });
			for (let step = 1; step <= 4; step++) {
				const point = { x: start.x + ((end.x - start.x) * step) / 4, y: start.y + ((end.y - start.y) * step) / 4 };
				await touch.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [point] });
			}
			await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
		}
		const labels = () => page.locator('.editor .tag').allInnerTexts();
		await drag('mouse', [700, 700], [715, 715]);
		await drag('touch', [700, 100], [715, 115]);
		assert.deepEqual(await labels(), ['inverter']);
		for (const [pointer, from, to] of [
			['mouse', [500, 500], [800, 900]],
			['touch', [50, 600], [250, 950]]
		]) {
			await drag(pointer, from, to);
			await page.locator('.editor input').waitFor();
			await page.keyboard.press('Enter');
			await page.locator('.editor input').waitFor({ state: 'detached' });
		}
		assert.deepEqual(await labels(), ['inverter', 'New Object', 'New Object']);
		await page.locator('.editor').getByRole('button', { name: 'Save' }).click();
		await page.waitForFunction(() => window.__SOLVARO_CLOUD_MOCK__.document('jobs/J1').photoAnalysis.m1.detected_objects.length === 3);
		const [kept, ...drawn] = await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.document('jobs/J1').photoAnalysis.m1.detected_objects);
		assert.deepEqual(kept.box_2d, [100, 200, 400, 600]);
		// box_2d is [ymin, xmin, ymax, xmax]; the drawn corners land within a pixel of where the pointer went.
		const rounded = (box) => box.map((n) => Math.round(n / 10) * 10);
		assert.deepEqual(
			drawn.map((box) => [box.label, rounded(box.box_2d)]),
			[
				['New Object', [500, 500, 900, 800]],
				['New Object', [600, 50, 950, 250]]
			]
		);
		await context.close();
	});
});
