// The camera screen's state: platform and camera, the live readings, the
// webcam stream, the shutter's roads and saving a capture. The page and its
// two layouts only show this and call it.
//
// Lifecycle: start() on entry; stop() on leaving ends the 500 ms refresh,
// the compass and the stream. A capture is taken (frame or file), read
// afresh for position, stamped, named, uploaded and pushed; a stamp that
// cannot be drawn never loses the photo.

import { base64Of } from '$lib/native/base64';
import { invoke as bridgeInvoke } from '$lib/native/bridge';
import { dialog, invoke, os, reasonText, type MediaFile, type OsPlatform } from '$lib/native';
import { mediaStore } from '$lib/media/media-store.svelte';
import type { JobChoice } from '$lib/media/open-jobs';
import { syncStore } from '$lib/sync';
import { startCompass } from './compass';
import { captureFileName, systemCameraTime } from './capture-name';
import { isCapturePhase } from './jobs';
import { stampPhoto, videoFrame } from './paint-stamp';
import { askPosition, positionErrorText } from './position';
import { defaultStampSettings, emptyReading, type StampReading } from './stamp';
import { cameraUploadInput } from './upload-input';
import { cameraErrorText, CAMERA_CONSTRAINTS, streamProblem } from './webcam';

const START_FIX_MS = 10_000;
const TAPPED_FIX_MS = 15_000;
const REFRESH_MS = 500;
const SESSION_SIZE = 10;

export const NO_COMPASS_QUESTION = [
	'No compass reading is available — this compliance photo will be saved without a direction.',
	'On iOS, grant Motion & Orientation permission. On Android, your device may not have a magnetometer, or permission is denied.',
	'Save photo anyway?'
].join('\n');

export interface Capture {
	file: MediaFile;
	address: string;
}

export class CameraScreen {
	platform = $state<OsPlatform | null>(null);
	phone = $derived(this.platform === 'android' || this.platform === 'ios');
	/** Null until the start has found out. */
	available = $state<boolean | null>(null);
	settings = $state(defaultStampSettings());
	reading = $state<StampReading>(emptyReading(null, 'Installer'));
	heading = $state<number | null>(null);
	compassOn = $state(false);
	locationGranted = $state(false);
	stream = $state.raw<MediaStream | null>(null);
	video = $state.raw<HTMLVideoElement | null>(null);
	/** `asking` while a question waits in its own window: the shutter says so rather than seeming stuck. */
	busy = $state<'capturing' | 'processing' | 'asking' | null>(null);
	error = $state<string | null>(null);
	notice = $state<string | null>(null);
	session = $state<Capture[]>([]);
	jobs = $state<JobChoice[]>([]);
	jobId = $state<string | null>(null);
	phase = $state('pre_install');

	chosenJob = $derived(this.jobs.find((job) => job.id === this.jobId) ?? null);

	private installer = 'Installer';
	private wanted: { job: string | null; phase: string | null } = { job: null, phase: null };
	private timer: ReturnType<typeof setInterval> | undefined;
	private stopCompass: (() => void) | null = null;
	private warnedNoFix = false;
	private stopped = false;
	private readonly onVisible = () => {
		if (document.visibilityState === 'visible') void this.checkStream();
	};

	/** `email` names the installer; `job` and `phase` come from the address. */
	async start(email: string | null | undefined, wanted: { job: string | null; phase: string | null }): Promise<void> {
		this.installer = email?.split('@')[0] || 'Installer';
		this.wanted = wanted;
		this.offerJobs(this.jobs);
		this.reading = emptyReading(null, this.installer);
		try {
			this.platform = await os.platform();
			this.available = await this.cameraOffered(this.platform);
		} catch (error) {
			console.error('[Camera] platform unknown:', error);
			this.available = false;
		}
		if (this.stopped) return;
		void this.fix(START_FIX_MS).catch(() => {});
		await this.enableCompass();
		if (this.stopped) {
			this.stopCompass?.();
			return;
		}
		this.reading = { ...this.reading, heading: this.heading, timestamp: new Date() };
		this.timer = setInterval(() => (this.reading = { ...this.reading, heading: this.heading, timestamp: new Date() }), REFRESH_MS);
		document.addEventListener('visibilitychange', this.onVisible);
		if (this.phone && this.available) void this.startPreview(false);
	}

	/** Listens to the compass; on iOS this asks for permission, so the chip calls it again from a tap. */
	async enableCompass(): Promise<void> {
		if (this.stopCompass) return;
		this.stopCompass = await startCompass(window, (heading) => (this.heading = heading), this.platform === 'ios');
		this.compassOn = this.stopCompass !== null;
	}

	stop(): void {
		this.stopped = true;
		clearInterval(this.timer);
		this.stopCompass?.();
		this.stopCompass = null;
		document.removeEventListener('visibilitychange', this.onVisible);
		this.stopPreview();
	}

	private async cameraOffered(platform: OsPlatform): Promise<boolean> {
		if (platform === 'ios') return true;
		if (platform === 'macos' || platform === 'windows' || platform === 'linux') return typeof navigator.mediaDevices?.getUserMedia === 'function';
		return invoke('is_camera_available');
	}

	/** The job list changed: keep it, and take the address's job once it shows. */
	offerJobs(jobs: JobChoice[]): void {
		this.jobs = jobs;
		const wanted = this.wanted.job;
		if (wanted && jobs.some((job) => job.id === wanted)) {
			this.jobId = wanted;
			if (isCapturePhase(this.wanted.phase)) this.phase = this.wanted.phase;
			this.wanted = { job: null, phase: null };
		}
	}

	chooseJob(id: string | null): void {
		this.jobId = id || null;
	}

	/** A fix into the live reading; marks location granted. Rejects as the web view does. */
	private async fix(timeoutMs: number) {
		const fix = await askPosition(timeoutMs);
		this.locationGranted = true;
		const { heading, ...place } = fix;
		this.reading = { ...this.reading, ...place };
		return { ...place, heading };
	}

	/** The phone's "GPS needed" chip. */
	async askLocation(): Promise<void> {
		try {
			await this.fix(TAPPED_FIX_MS);
		} catch (error) {
			this.error = positionErrorText(error);
		}
	}

	/** The readings for a capture taken at `at`, with a fix of its own. */
	private async freshReading(at: Date): Promise<StampReading> {
		const reading: StampReading = { ...emptyReading(null, this.installer), timestamp: at };
		try {
			const fix = await this.fix(START_FIX_MS);
			Object.assign(reading, {
				latitude: fix.latitude,
				longitude: fix.longitude,
				accuracy: fix.accuracy,
				altitude: fix.altitude,
				altitudeAccuracy: fix.altitudeAccuracy
			});
			if (fix.heading !== null) reading.heading = fix.heading;
			this.warnedNoFix = false;
		} catch (error) {
			if (!this.warnedNoFix) console.warn('[Camera] no position for the stamp:', reasonText(error));
			this.warnedNoFix = true;
		}
		if (reading.heading === null) reading.heading = this.heading;
		return reading;
	}

	/** Opens the stream; `shown` says whether the user asked, so a failure is shown. True when it runs. */
	async startPreview(shown: boolean): Promise<boolean> {
		this.stopPreview();
		try {
			this.stream = await navigator.mediaDevices.getUserMedia(CAMERA_CONSTRAINTS);
			if (shown) this.error = null;
			return true;
		} catch (error) {
			const text = await cameraErrorText(error, () => navigator.mediaDevices.enumerateDevices());
			if (shown) this.error = text;
			else console.warn('[Camera]', text);
			return false;
		}
	}

	stopPreview(): void {
		for (const track of this.stream?.getTracks() ?? []) track.stop();
		this.stream = null;
	}

	private problem(): string | null {
		const video = this.video;
		if (!video) return 'The camera has no picture yet';
		return streamProblem(this.stream?.getVideoTracks()[0], video);
	}

	private async checkStream(): Promise<void> {
		if (this.stream && this.problem()) await this.startPreview(false);
	}

	/** The shutter: the road depends on the platform and on whether a stream runs. */
	async shutter(openSystemCamera: () => void): Promise<void> {
		if (this.busy) return;
		if (!this.available) {
			this.error = 'Camera not available on this device';
			return;
		}
		this.error = null;
		this.notice = null;
		if (!this.stream && this.platform === 'ios') {
			openSystemCamera();
			return;
		}
		if (!this.stream && this.platform === 'android') {
			await this.capturing(() => this.nativeCapture(), 'Failed to capture photo: ');
			return;
		}
		await this.capturing(() => this.webcamCapture(), 'Failed to capture photo: ');
	}

	private async capturing(take: () => Promise<void>, failure: string): Promise<void> {
		try {
			await take();
		} catch (error) {
			this.error = `${failure}${reasonText(error)}`;
		} finally {
			this.busy = null;
		}
	}

	private async webcamCapture(): Promise<void> {
		const video = this.video;
		if (!video || !this.stream) {
			this.error = 'Webcam not ready';
			return;
		}
		const problem = this.problem();
		if (problem) {
			const restarted = await this.startPreview(false);
			this.error = problem + (restarted ? ' — it has restarted. Take the photo again.' : '. Tap the shutter to use the system camera.');
			return;
		}
		this.busy = 'capturing';
		const at = new Date();
		const data = videoFrame(video);
		this.busy = 'processing';
		await this.save(data, 'image/jpeg', await this.freshReading(at));
	}

	private async nativeCapture(): Promise<void> {
		this.busy = 'capturing';
		const reading = await this.freshReading(new Date());
		// Phones only: the desktop build has no such command, so it is not in the generated table.
		const photo = await bridgeInvoke<{ data: string; mime_type: string }>('capture_photo_raw');
		this.busy = 'processing';
		await this.save(photo.data, photo.mime_type, { ...reading, timestamp: new Date() });
	}

	/** A picture from the system camera (iOS). */
	async systemCameraPicked(file: File): Promise<void> {
		this.error = null;
		this.notice = null;
		this.busy = 'processing';
		await this.capturing(async () => {
			const reading = await this.freshReading(systemCameraTime(file.lastModified, Date.now()));
			await this.save(base64Of(new Uint8Array(await file.arrayBuffer())), file.type || 'image/jpeg', reading);
		}, 'Failed to process photo: ');
	}

	/** Stamps, names, stores and pushes one capture. Throws what the capture road reports. */
	private async save(data: string, mimeType: string, reading: StampReading): Promise<void> {
		const job = this.chosenJob;
		if (job && reading.heading === null) {
			const busy = this.busy;
			this.busy = 'asking';
			const yes = await dialog.ask(NO_COMPASS_QUESTION, { title: 'No compass reading', kind: 'warning' });
			this.busy = busy;
			if (!yes) return;
		}
		let stored = data;
		let storedType = mimeType;
		let problem: string | null = null;
		try {
			stored = await stampPhoto(data, mimeType, reading, this.settings);
			storedType = 'image/jpeg';
		} catch (error) {
			problem = reasonText(error);
		}
		const at = reading.timestamp ?? new Date();
		const name = captureFileName(job?.installationType, this.phase, at, storedType);
		const input = cameraUploadInput({ reading, capturedAt: at, jobId: job?.id ?? null, phase: this.phase, stamped: problem === null });
		const file = await mediaStore.uploadBase64(stored, name, input);
		if (problem !== null) {
			this.notice = `The stamp couldn't be drawn on that photo (${problem}), so it was saved without it. Retake it if you can.`;
		}
		const capture = { file, address: await mediaStore.address(file) };
		this.session = [capture, ...this.session].slice(0, SESSION_SIZE);
		syncStore.pushSync().catch((error: unknown) => console.error('[Camera] background push failed:', error));
	}
}
