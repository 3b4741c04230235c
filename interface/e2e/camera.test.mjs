// The camera screen in Chromium with a fake camera that shows a white frame:
// the stamp burnt into the capture, the upload and its filing, the compass
// question for job photos, a stamp that cannot be drawn, refusals, and the
// phone's viewfinder. A second browser without any camera says so.

import assert from 'node:assert/strict';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript, mediaFile, syncStatus } from '../src/lib/native/mock-replies.js';

const FRAME = { width: 640, height: 480 };
const NO_COMPASS = [
	'No compass reading is available — this compliance photo will be saved without a direction.',
	'On iOS, grant Motion & Orientation permission. On Android, your device may not have a magnetometer, or permission is denied.',
	'Save photo anyway?'
].join('\n');

/** One white 4:2:0 frame, which Chromium's fake camera shows over and over. */
function whiteY4m({ width, height }) {
	const header = Buffer.from(`YUV4MPEG2 W${width} H${height} F30:1 Ip A1:1 C420jpeg\nFRAME\n`);
	return Buffer.concat([header, Buffer.alloc(width * height, 255), Buffer.alloc((width * height) / 2, 128)]);
}

const session = authSession('engineer');
const UID = session.user_id;
const JOBS = {
	'jobs/J1': { assignedTo: [UID], status: 'scheduled', customerName: 'Ada Lovelace', postcode: 'AB1 2CD', installationType: 'heat_pump' },
	'jobs/J2': { assignedTo: [UID], status: 'completed', customerName: 'Old Job', postcode: 'ZZ9 9ZZ', installationType: 'solar' }
};

const calls = (page, command) => page.evaluate((name) => window.__SOLVARO_MOCK__.calls.filter((c) => c.command === name).map((c) => c.args), command);

/** Pixels of a Base64 JPEG, decoded by the page: its size and the colours at `points`. */
const pixels = (page, data, points) =>
	page.evaluate(
		async ({ data, points }) => {
			const image = new Image();
			image.src = `data:image/jpeg;base64,${data}`;
			await image.decode();
			const canvas = document.createElement('canvas');
			canvas.width = image.naturalWidth;
			canvas.height = image.naturalHeight;
			const context = canvas.getContext('2d');
			context.drawImage(image, 0, 0);
			const at = points.map(([x, y]) => [...context.getImageData(x < 0 ? canvas.width + x : x, y < 0 ? canvas.height + y : y, 1, 1).data.slice(0, 3)]);
			return { width: canvas.width, height: canvas.height, at };
		},
		{ data, points }
	);

/** The native side of a phone: the session script answers "linux" for the platform, so this comes after it. */
const onAndroid = () => window.__SOLVARO_MOCK__.answer('plugin:os|platform', { ok: 'android' });

const near = (rgb, expected, within) => rgb.every((value, i) => Math.abs(value - expected[i]) <= within);

describe('camera with a fake camera', () => {
	let harness;
	let folder;
	before(async () => {
		folder = await mkdtemp(join(tmpdir(), 'camera-frame-'));
		const frame = join(folder, 'white.y4m');
		await writeFile(frame, whiteY4m(FRAME));
		harness = await startHarness({ args: ['--use-fake-device-for-media-stream', `--use-file-for-fake-video-capture=${frame}`] });
	});
	after(async () => {
		await harness?.close();
		await rm(folder, { recursive: true, force: true });
	});

	async function open(path, { permissions = ['camera', 'geolocation'], viewport = { width: 1366, height: 768 }, commands = {}, init } = {}) {
		const cloud = cloudScript(['engineer'], {
			documents: { [`users/${UID}`]: { role: 'engineer' }, ...JOBS },
			restoredUser: { uid: UID, email: session.user_email }
		});
		const opened = await harness.newPage({
			...signedIn(session, { cloud }),
			permissions,
			bridge: {
				commands: {
					upload_media_file_base64: { ok: mediaFile({ id: 'cam1', title: 'Camera shot', filename: 'cam1.jpg' }) },
					get_media_file_path: { ok: '/data/media/morvel-direct/cam1.jpg' },
					list_media_files: { ok: [] },
					sync_to_cloud: { ok: syncStatus() },
					...commands
				}
			}
		});
		const { context, page } = opened;
		if (init) await context.addInitScript(init);
		await context.setGeolocation({ latitude: 51.5, longitude: -0.1275, accuracy: 10 });
		await page.setViewportSize(viewport);
		await page.goto(harness.origin + '/');
		await page.waitForURL(/\/dashboard$/);
		await clientGo(page, path);
		return opened;
	}

	async function startPreview(page) {
		await page.getByRole('button', { name: /Start Camera Preview/ }).click();
		await page.waitForFunction(() => {
			const video = document.querySelector('video');
			return video && video.readyState >= 2 && video.videoWidth > 0;
		});
	}

	it('stamps the frame, files it as a general photo and pushes it', async () => {
		const { context, page } = await open('/camera');
		await page.getByRole('heading', { name: 'Take GPS-stamped compliance photos' }).or(page.getByText('Take GPS-stamped compliance photos')).waitFor();
		await startPreview(page);
		await page.getByRole('button', { name: 'Take Photo' }).click();
		await page.getByRole('heading', { name: 'Photo Saved' }).waitFor();
		await page.getByRole('heading', { name: 'This Session (1)' }).waitFor();
		await page.waitForFunction(() => window.__SOLVARO_MOCK__.calls.some((c) => c.command === 'sync_to_cloud'));

		const uploads = await calls(page, 'upload_media_file_base64');
		assert.equal(uploads.length, 1);
		const [{ fileData, originalFilename, input }] = uploads;
		assert.match(originalFilename, /^PHOTO_PIC_P_\d{8}_\d{6}\.jpg$/);
		assert.match(input.title, /^Camera \d{1,2} [A-Z][a-z]{2} \d{4}, \d{2}:\d{2}:\d{2}$/);
		assert.deepEqual(
			{ ...input, title: undefined, captured_at: undefined },
			{
				file_type: 'photo',
				title: undefined,
				description: null,
				tags: null,
				captured_at: undefined,
				job_id: null,
				phase: null,
				location: `51°30'0"N, 0°7'39"W`,
				lat: 51.5,
				long: -0.1275,
				heading: null,
				altitude_m: null,
				accuracy_m: 10,
				heading_accuracy: null
			}
		);
		const picture = await pixels(page, fileData, [
			[4, 2],
			[FRAME.width / 2, -1]
		]);
		assert.deepEqual([picture.width, picture.height], [FRAME.width, FRAME.height]);
		assert.ok(near(picture.at[0], [55, 72, 98], 10), `the band at (4, 2) is ${picture.at[0]}`);
		assert.ok(near(picture.at[1], [255, 255, 255], 6), `the bottom row is ${picture.at[1]}`);
		assert.equal(
			await page.getByRole('img', { name: 'Camera shot' }).first().getAttribute('src'),
			'asset://localhost/%2Fdata%2Fmedia%2Fmorvel-direct%2Fcam1.jpg'
		);
		assert.equal(await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth), 0);
		await context.close();
	});

	it('asks before a job photo without a compass, drops it on No, and files it with a heading', async () => {
		const { context, page } = await open('/camera?job=J1&phase=mid_install', { commands: { 'plugin:dialog|message': { ok: false } } });
		const job = page.getByRole('combobox', { name: 'Job' });
		await page.waitForFunction(() => document.querySelector('select')?.value === 'J1');
		assert.deepEqual(await job.locator('option').allInnerTexts(), ['No job (general photo)', 'Ada Lovelace - AB1 2CD']);
		assert.equal(await page.getByRole('combobox', { name: 'Phase' }).inputValue(), 'mid_install');
		await startPreview(page);
		await page.getByRole('button', { name: 'Take Photo' }).click();
		await page.waitForFunction(() => window.__SOLVARO_MOCK__.calls.some((c) => c.command === 'plugin:dialog|message'));
		await page.getByRole('button', { name: 'Take Photo' }).and(page.locator(':enabled')).waitFor();
		assert.deepEqual(await calls(page, 'plugin:dialog|message'), [{ message: NO_COMPASS, title: 'No compass reading', kind: 'warning', buttons: 'YesNo' }]);
		assert.deepEqual(await calls(page, 'upload_media_file_base64'), []);

		// Facing east: alpha counts the other way round.
		await page.evaluate(() => window.dispatchEvent(new DeviceOrientationEvent('deviceorientationabsolute', { alpha: 270, absolute: true })));
		await page.getByRole('button', { name: 'Take Photo' }).click();
		await page.getByRole('heading', { name: 'Photo Saved' }).waitFor();
		assert.equal((await calls(page, 'plugin:dialog|message')).length, 1);
		const [{ originalFilename, input }] = await calls(page, 'upload_media_file_base64');
		assert.match(originalFilename, /^HEAT_PUMP_PIC_M_\d{8}_\d{6}\.jpg$/);
		assert.deepEqual([input.file_type, input.job_id, input.phase, input.heading], ['compliance', 'J1', 'mid_install', 90]);
		await context.close();
	});

	it('keeps the original when the stamp cannot be drawn, and says so', async () => {
		const init = () => {
			HTMLCanvasElement.prototype.toBlob = function (done) {
				done(null);
			};
		};
		const { context, page } = await open('/camera', { init });
		await startPreview(page);
		await page.getByRole('button', { name: 'Take Photo' }).click();
		await page
			.getByText("The stamp couldn't be drawn on that photo (Failed to create image blob), so it was saved without it. Retake it if you can.")
			.waitFor();
		const [{ fileData, input }] = await calls(page, 'upload_media_file_base64');
		assert.deepEqual(input.tags, ['unstamped']);
		assert.match(input.title, / \(no stamp\)$/);
		const picture = await pixels(page, fileData, [[4, 2]]);
		assert.ok(near(picture.at[0], [255, 255, 255], 6), `the unstamped corner is ${picture.at[0]}`);
		await context.close();
	});

	it('says the camera was refused, and reports a failed upload after the capture', async () => {
		const { context, page } = await open('/camera', { permissions: [] });
		await page.getByRole('button', { name: /Start Camera Preview/ }).click();
		await page.getByText('Camera permission denied. Please allow camera access in System Settings > Privacy & Security > Camera.').waitFor();
		await context.close();

		const failing = await open('/camera', { commands: { upload_media_file_base64: { err: 'The photo could not be saved: disk full' } } });
		await startPreview(failing.page);
		await failing.page.getByRole('button', { name: 'Take Photo' }).click();
		await failing.page.getByText('Failed to capture photo: The photo could not be saved: disk full').waitFor();
		assert.equal(await failing.page.getByRole('heading', { name: 'Photo Saved' }).count(), 0);
		await failing.context.close();
	});

	it('shows the viewfinder on a phone, with the location chip and the empty job list', async () => {
		const { context, page } = await open('/camera', {
			permissions: ['camera'],
			viewport: { width: 390, height: 844 },
			commands: { is_camera_available: { ok: true } },
			init: onAndroid
		});
		await page.getByRole('button', { name: 'GPS needed — tap to enable' }).waitFor();
		await page.getByText('0 this session').waitFor();
		await page.waitForFunction(() => document.querySelector('video')?.readyState >= 2);
		await page.getByRole('button', { name: 'No job' }).click();
		const sheet = page.getByRole('dialog', { name: 'Assign to Job' });
		await sheet.getByRole('button', { name: /Ada Lovelace/ }).click();
		await sheet.getByRole('button', { name: 'Mid Install' }).click();
		await sheet.getByRole('button', { name: 'Done' }).click();
		await page.getByRole('button', { name: 'Ada Lovelace' }).waitFor();
		await page.getByRole('button', { name: 'Mid Install' }).click();
		await page.getByRole('button', { name: 'Post Install' }).waitFor();
		assert.equal(await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth), 0);
		await context.close();
	});
});

describe('camera without a camera', () => {
	let harness;
	before(async () => (harness = await startHarness()));
	after(() => harness?.close());

	it('says no camera was found', async () => {
		const cloud = cloudScript(['engineer'], { documents: { [`users/${UID}`]: { role: 'engineer' } }, restoredUser: { uid: UID, email: session.user_email } });
		const { context, page } = await harness.newPage({ ...signedIn(session, { cloud }), permissions: ['camera'] });
		await page.goto(harness.origin + '/');
		await page.waitForURL(/\/dashboard$/);
		await clientGo(page, '/camera');
		await page.getByRole('button', { name: /Start Camera Preview/ }).click();
		await page.getByText('No camera found. Please connect a camera and try again.').waitFor();
		await context.close();
	});

	it('explains an empty job list on a phone', async () => {
		const cloud = cloudScript(['engineer'], { documents: { [`users/${UID}`]: { role: 'engineer' } }, restoredUser: { uid: UID, email: session.user_email } });
		const { context, page } = await harness.newPage({ ...signedIn(session, { cloud }), bridge: { commands: { is_camera_available: { ok: false } } } });
		await context.addInitScript(onAndroid);
		await page.setViewportSize({ width: 390, height: 844 });
		await page.goto(harness.origin + '/');
		await page.waitForURL(/\/dashboard$/);
		await clientGo(page, '/camera');
		await page.getByRole('button', { name: 'No job' }).click();
		await page.getByRole('dialog', { name: 'Assign to Job' }).getByText('No jobs have reached this device yet. Pull the Jobs tab to sync.').waitFor();
		await context.close();
	});
});
