// The webcam stream: opening it, what its refusals mean to the user, and
// whether a running stream can still give a picture.

import { reasonText } from '$lib/native';

export const CAMERA_CONSTRAINTS: MediaStreamConstraints = {
	video: { facingMode: { ideal: 'environment' }, width: { ideal: 1920 }, height: { ideal: 1080 } },
	audio: false
};

export const PERMISSION_DENIED = 'Camera permission denied. Please allow camera access in System Settings > Privacy & Security > Camera.';
export const NO_CAMERA = 'No camera found. Please connect a camera and try again.';

const errorName = (error: unknown) => (error instanceof Error || error instanceof DOMException ? error.name : '');

/**
 * The sentence for a refused stream. A missing camera reads "NotFoundError"
 * in Chromium and "OverconstrainedError" in WebKitGTK; any other refusal
 * while no video input is listed means the same.
 */
export async function cameraErrorText(error: unknown, listDevices: () => Promise<MediaDeviceInfo[]>): Promise<string> {
	const name = errorName(error);
	if (name === 'NotAllowedError' || name === 'PermissionDeniedError' || name === 'SecurityError') return PERMISSION_DENIED;
	if (name === 'NotFoundError' || name === 'DevicesNotFoundError' || name === 'OverconstrainedError') return NO_CAMERA;
	const devices = await listDevices().catch(() => [] as MediaDeviceInfo[]);
	if (!devices.some((device) => device.kind === 'videoinput')) return NO_CAMERA;
	return `Failed to start camera: ${reasonText(error)}`;
}

export interface TrackState {
	readyState: string;
	muted: boolean;
}

export interface VideoState {
	readyState: number;
	videoWidth: number;
	videoHeight: number;
}

/** HTMLMediaElement.HAVE_CURRENT_DATA: at least one frame to draw. */
const HAVE_CURRENT_DATA = 2;

/** Why the stream cannot give a picture now, or null when it can. */
export function streamProblem(track: TrackState | undefined, video: VideoState): string | null {
	if (!track || track.readyState !== 'live') return 'The camera stopped';
	if (track.muted) return 'The camera was paused by the system';
	if (video.readyState < HAVE_CURRENT_DATA || !video.videoWidth || !video.videoHeight) return 'The camera has no picture yet';
	return null;
}
