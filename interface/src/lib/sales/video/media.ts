// The camera and microphone for a call: asking for them (video falls back to
// voice when the camera cannot be used, but never when refused), reading a
// failure, the fix to offer for a refusal, and flipping the camera.

export type MediaFailure = 'refused' | 'missing' | 'busy' | 'unsupported';

export class MediaError extends Error {
	override name = 'MediaError';
	constructor(readonly kind: MediaFailure) {
		super(kind);
	}
}

const REFUSED = ['NotAllowedError', 'SecurityError', 'PermissionDeniedError'];
const MISSING = ['NotFoundError', 'DevicesNotFoundError', 'OverconstrainedError'];
const BUSY = ['NotReadableError', 'TrackStartError', 'AbortError'];

export function mediaFailure(error: unknown): MediaFailure {
	if (error instanceof MediaError) return error.kind;
	const name = error && typeof error === 'object' && 'name' in error ? String((error as { name: unknown }).name) : '';
	if (REFUSED.includes(name)) return 'refused';
	if (MISSING.includes(name)) return 'missing';
	if (BUSY.includes(name)) return 'busy';
	return name === 'TypeError' ? 'unsupported' : 'busy';
}

export const AUDIO = { echoCancellation: true, noiseSuppression: true, autoGainControl: true };
export const videoConstraints = (facingMode: 'user' | 'environment', exact = false) => ({
	facingMode: exact ? { exact: facingMode } : facingMode,
	width: { ideal: 1280 },
	height: { ideal: 720 },
	frameRate: { ideal: 30 }
});

type Devices = Pick<MediaDevices, 'getUserMedia'>;

/**
 * The local stream: with video when asked and possible. A refusal stops;
 * any other video failure joins with voice only (`voiceOnly` true).
 */
export async function openMedia(devices: Devices | undefined, video: boolean, peerConnections: boolean): Promise<{ stream: MediaStream; voiceOnly: boolean }> {
	if (!devices?.getUserMedia || !peerConnections) throw new MediaError('unsupported');
	if (video) {
		try {
			return { stream: await devices.getUserMedia({ audio: AUDIO, video: videoConstraints('user') }), voiceOnly: false };
		} catch (error) {
			if (mediaFailure(error) === 'refused') throw new MediaError('refused');
		}
	}
	try {
		return { stream: await devices.getUserMedia({ audio: AUDIO, video: false }), voiceOnly: video };
	} catch (error) {
		throw new MediaError(mediaFailure(error));
	}
}

/** The other camera's track (exactly that facing, else loosely), enabled as the old one was; the old one is stopped. */
export async function otherCamera(devices: Devices, current: MediaStreamTrack, facing: 'user' | 'environment'): Promise<MediaStreamTrack> {
	const next = facing === 'user' ? 'environment' : 'user';
	const enabled = current.enabled;
	current.stop();
	let stream: MediaStream;
	try {
		stream = await devices.getUserMedia({ video: videoConstraints(next, true) });
	} catch {
		stream = await devices.getUserMedia({ video: videoConstraints(next) });
	}
	const track = stream.getVideoTracks()[0];
	track.enabled = enabled;
	return track;
}

const FIXES: [test: (ua: string) => boolean, fix: string][] = [
	[
		(ua) => /FBAN|FBAV|FB_IAB|Instagram|Line\/|Snapchat|TikTok|LinkedInApp|; wv\)/.test(ua),
		'This app’s built-in browser cannot make calls. Open the link in Safari or Chrome instead: use the menu here and choose “Open in browser”.'
	],
	[
		(ua) => /iPhone|iPad|iPod/.test(ua) && !/CriOS|FxiOS|EdgiOS/.test(ua),
		'Tap the button at the left of the address bar, choose Website Settings, set Camera and Microphone to Allow, then try again.'
	],
	[(ua) => /iPhone|iPad|iPod/.test(ua), 'Open the Settings app, find this browser in the list, switch on Camera and Microphone, then come back and try again.'],
	[
		(ua) => /Android/.test(ua) && !/Firefox/.test(ua),
		'Tap the icon at the left of the address bar, choose Permissions, allow Camera and Microphone, then try again.'
	],
	[(ua) => /Firefox/.test(ua), 'Click the icon at the left of the address bar, clear the blocked camera and microphone permissions, then try again.'],
	[
		(ua) => /Safari/.test(ua) && !/Chrome|Chromium|Edg\//.test(ua),
		'In the Safari menu choose Settings for This Website, set Camera and Microphone to Allow, then try again.'
	]
];

/** What to change in this browser after a refusal. */
export function browserFix(userAgent: string): string {
	return FIXES.find(([test]) => test(userAgent))?.[1] ?? 'Click the icon at the left of the address bar, allow Camera and Microphone, then try again.';
}
