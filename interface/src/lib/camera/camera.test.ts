import { describe, expect, it } from 'vitest';
import { captureFileName, systemCameraTime } from './capture-name';
import { compassPoint, directionName, HeadingTracker } from './compass';
import { toDms } from './dms';
import { emptyJobsText } from './jobs';
import { readFix } from './position';
import { defaultStampSettings, emptyReading, installerName, stampLayout, type StampReading } from './stamp';
import { cameraUploadInput } from './upload-input';
import { cameraErrorText, NO_CAMERA, PERMISSION_DENIED, streamProblem } from './webcam';

const at = new Date(2025, 5, 5, 9, 3, 7);
const reading = (changes: Partial<StampReading> = {}): StampReading => ({ ...emptyReading(null, 'ann'), timestamp: at, ...changes });
const placed = reading({ latitude: 51.5, longitude: -0.1275, accuracy: 10, altitude: 12, heading: 22.5 });

describe('compass words', () => {
	it.each([
		[359.9, 'North', 'N'],
		[22.5, 'North East', 'NNE'],
		[0, 'North', 'N'],
		[180, 'South', 'S'],
		[292, 'West', 'WNW'],
		[337.6, 'North', 'NNW']
	])('%s° reads %s and %s', (heading, name, point) => {
		expect(directionName(heading)).toBe(name);
		expect(compassPoint(heading)).toBe(point);
	});

	it('takes alpha as counter-clockwise, and ignores plain events once absolute ones arrive', () => {
		const tracker = new HeadingTracker();
		expect(tracker.take({ absolute: false, alpha: 90 })).toBe(true);
		expect(tracker.heading).toBe(270);
		tracker.take({ absolute: true, alpha: 0 });
		expect(tracker.heading).toBe(0);
		expect(tracker.take({ absolute: false, alpha: 45 })).toBe(false);
		expect(tracker.heading).toBe(0);
		// A reading without a number changes nothing; a platform heading is taken as it is.
		expect(tracker.take({ absolute: true, alpha: null })).toBe(false);
		expect(tracker.take({ absolute: true, alpha: Number.NaN })).toBe(false);
		tracker.take({ absolute: true, alpha: 10, compassHeading: 123 });
		expect(tracker.heading).toBe(123);
	});
});

describe('degrees, minutes and seconds', () => {
	it.each([
		[51.5, 'latitude', `51°30'0"N`],
		[-0.1275, 'longitude', `0°7'39"W`],
		[-33.8688, 'latitude', `33°52'8"S`],
		[151.2093, 'longitude', `151°12'33"E`],
		// Seconds that round up to a whole minute carry over.
		[10.99999, 'latitude', `11°0'0"N`]
	] as const)('%s as %s is %s', (value, axis, text) => expect(toDms(value, axis)).toBe(text));
});

describe('stamp layout', () => {
	const settings = defaultStampSettings();

	it('sizes from the shorter side, at least 16 px', () => {
		const big = stampLayout(placed, settings, 1920, 1080);
		expect(big.base).toBe(27);
		expect(big.large).toBeCloseTo(48.6);
		expect(stampLayout(placed, settings, 400, 300).base).toBe(16);
		expect(stampLayout(placed, { ...settings, fontScale: 2 }, 1920, 1080).base).toBe(54);
	});

	it('writes three rows in feet, or metres when asked', () => {
		const layout = stampLayout(placed, settings, 1920, 1080);
		expect(layout.lines.map((line) => line.text)).toEqual([
			'North East',
			`⎈ 23°NNE (M)  ● 51°30'0"N, 0°7'39"W ±33ft  ▲ 39ft`,
			'ann   ·   5 Jun 2025, 09:03:07'
		]);
		expect(layout.band).toBeCloseTo(4.5 * 48.6);
		expect(layout.gradient).toBeCloseTo(1.3 * 4.5 * 48.6);
		expect(layout.lines.map((line) => [line.bold, line.alpha])).toEqual([
			[true, 1],
			[false, 1],
			[false, 0.9]
		]);
		// Baselines: padding + large, then on by 1.3 × each row's size.
		const [first, second, third] = layout.lines.map((line) => line.y);
		expect(first).toBeCloseTo(21.6 + 48.6);
		expect(second).toBeCloseTo(21.6 + 1.3 * 48.6 + 32.4);
		expect(third).toBeCloseTo(21.6 + 1.3 * 48.6 + 1.3 * 32.4 + 27);
		const metric = stampLayout(placed, { ...settings, useImperial: false }, 1920, 1080);
		expect(metric.lines[1].text).toBe(`⎈ 23°NNE (M)  ● 51°30'0"N, 0°7'39"W ±10m  ▲ 12m`);
	});

	it('draws only what is known and switched on', () => {
		const bare = stampLayout(reading(), settings, 1920, 1080);
		expect(bare.lines.map((line) => line.text)).toEqual(['ann   ·   5 Jun 2025, 09:03:07']);
		expect(bare.band).toBeCloseTo(2 * 48.6);
		expect(bare.lines[0].y).toBeCloseTo(21.6 + 27);

		const quiet = { ...settings, showDirection: false, showAccuracy: false, showAltitude: false, showInstaller: false };
		expect(stampLayout(placed, quiet, 1920, 1080).lines.map((line) => line.text)).toEqual([`⎈ 23°NNE (M)  ● 51°30'0"N, 0°7'39"W`, '5 Jun 2025, 09:03:07']);
		expect(stampLayout(placed, quiet, 1920, 1080).band).toBeCloseTo(3.2 * 48.6);

		const off = Object.fromEntries(Object.entries(settings).map(([key, value]) => [key, typeof value === 'boolean' ? false : value]));
		const none = stampLayout(placed, off as typeof settings, 1920, 1080);
		expect([none.lines, none.band]).toEqual([[], 0]);
	});

	it('names the installer from the address', () => {
		expect(['ann.smith@acme.test', '@acme.test', null].map(installerName)).toEqual(['ann.smith', 'Installer', 'Installer']);
	});
});

describe('capture names', () => {
	const utc = new Date(Date.UTC(2025, 5, 5, 23, 4, 5));
	it.each([
		[null, 'pre_install', 'image/jpeg', 'PHOTO_PIC_P_20250605_230405.jpg'],
		['heat_pump', 'mid_install', 'image/jpeg', 'HEAT_PUMP_PIC_M_20250605_230405.jpg'],
		['solar', 'post_install', 'image/png', 'SOLAR_PIC_A_20250605_230405.png'],
		['solar', 'snagging', 'image/heic', 'SOLAR_PIC_A_20250605_230405.heic'],
		['ev/../charger', 'pre_install', 'image/webp', 'EV/../CHARGER_PIC_P_20250605_230405.webp'],
		['', 'pre_install', 'image/gif', 'PHOTO_PIC_P_20250605_230405.jpg']
	])('%s in %s as %s', (type, phase, mime, name) => expect(captureFileName(type, phase, utc, mime)).toBe(name));

	it('believes a picked file time only when it is recent', () => {
		const now = Date.UTC(2025, 5, 5, 12);
		expect(systemCameraTime(now - 11 * 60_000, now).getTime()).toBe(now);
		expect(systemCameraTime(now - 60_000, now).getTime()).toBe(now - 60_000);
		expect(systemCameraTime(now + 1_000, now).getTime()).toBe(now + 1_000);
		expect(systemCameraTime(now + 5_000, now).getTime()).toBe(now);
	});
});

describe('upload input', () => {
	it('files a job photo as compliance with its phase and position', () => {
		expect(cameraUploadInput({ reading: placed, capturedAt: at, jobId: 'J1', phase: 'mid_install', stamped: true })).toEqual({
			file_type: 'compliance',
			title: 'Camera 5 Jun 2025, 09:03:07',
			description: null,
			tags: null,
			captured_at: at.toISOString(),
			job_id: 'J1',
			phase: 'mid_install',
			location: `51°30'0"N, 0°7'39"W`,
			lat: 51.5,
			long: -0.1275,
			heading: 22.5,
			altitude_m: 12,
			accuracy_m: 10,
			heading_accuracy: null
		});
	});

	it('marks an unstamped general photo, and leaves out a location on the zero line', () => {
		const input = cameraUploadInput({ reading: reading({ latitude: 0, longitude: 12 }), capturedAt: at, jobId: null, phase: 'mid_install', stamped: false });
		expect(input).toMatchObject({
			file_type: 'photo',
			title: 'Camera 5 Jun 2025, 09:03:07 (no stamp)',
			tags: ['unstamped'],
			phase: null,
			job_id: null,
			location: null
		});
	});
});

describe('positions', () => {
	it('keeps no coordinates from a fix without numbers', () => {
		expect(readFix({ latitude: Number.NaN, longitude: 1, accuracy: 5, altitude: 3, heading: null })).toEqual({
			latitude: null,
			longitude: null,
			accuracy: null,
			altitude: 3,
			altitudeAccuracy: null,
			heading: null
		});
	});
});

describe('webcam', () => {
	const live = { readyState: 'live', muted: false };
	const playing = { readyState: 4, videoWidth: 1920, videoHeight: 1080 };
	it.each([
		[undefined, playing, 'The camera stopped'],
		[{ readyState: 'ended', muted: false }, playing, 'The camera stopped'],
		[{ readyState: 'live', muted: true }, playing, 'The camera was paused by the system'],
		[live, { ...playing, readyState: 1 }, 'The camera has no picture yet'],
		[live, { ...playing, videoWidth: 0, videoHeight: 0 }, 'The camera has no picture yet'],
		[live, playing, null]
	])('health of %o with %o', (track, video, problem) => expect(streamProblem(track, video)).toBe(problem));

	const named = (name: string, message = 'why') => Object.assign(new Error(message), { name });
	const camera = [{ kind: 'videoinput' }] as MediaDeviceInfo[];
	it.each([
		[named('NotAllowedError'), camera, PERMISSION_DENIED],
		[named('NotFoundError'), camera, NO_CAMERA],
		[named('OverconstrainedError'), camera, NO_CAMERA],
		[named('AbortError', 'device busy'), [], NO_CAMERA],
		[named('AbortError', 'device busy'), camera, 'Failed to start camera: device busy']
	])('refusal %s', async (error, devices, text) => expect(await cameraErrorText(error, async () => devices)).toBe(text));
});

describe('the empty job list', () => {
	it.each([
		['token expired', 3, 'This device has no Firebase session (token expired), so every job read is denied. Sign out and sign back in to restore it.'],
		[null, 0, 'No jobs have reached this device yet. Pull the Jobs tab to sync.'],
		[null, 2, 'None of your 2 jobs are open — completed and cancelled jobs cannot take new photos.']
	])('with %s and %i jobs', (error, count, text) => expect(emptyJobsText(error, count)).toBe(text));
});
