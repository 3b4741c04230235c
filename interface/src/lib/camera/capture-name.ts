// The original file name of a capture, and when a picture from the system
// camera was taken.

const PHASE_CODES: Readonly<Record<string, string>> = { pre_install: 'PIC_P', mid_install: 'PIC_M' };

const EXTENSIONS: Readonly<Record<string, string>> = {
	'image/png': 'png',
	'image/webp': 'webp',
	'image/heic': 'heic',
	'image/heif': 'heif'
};

const two = (n: number) => String(n).padStart(2, '0');

/** "HEAT_PUMP_PIC_M_20250605_090000.jpg": type (else PHOTO), phase code, UTC date and time, extension by type. */
export function captureFileName(installationType: string | null | undefined, phase: string, at: Date, mimeType: string): string {
	const type = installationType ? installationType.toUpperCase() : 'PHOTO';
	const code = PHASE_CODES[phase] ?? 'PIC_A';
	const date = `${at.getUTCFullYear()}${two(at.getUTCMonth() + 1)}${two(at.getUTCDate())}`;
	const time = `${two(at.getUTCHours())}${two(at.getUTCMinutes())}${two(at.getUTCSeconds())}`;
	const extension = Object.hasOwn(EXTENSIONS, mimeType) ? EXTENSIONS[mimeType] : 'jpg';
	return `${type}_${code}_${date}_${time}.${extension}`;
}

/** How far back a picked file's time is believed: older files were not just taken. */
const RECENT_MS = 600_000;
/** Clock skew allowed the other way. */
const AHEAD_MS = 2_000;

/** The file's modification time when it is recent, else now. */
export function systemCameraTime(modifiedMs: number, nowMs: number): Date {
	const recent = modifiedMs >= nowMs - RECENT_MS && modifiedMs <= nowMs + AHEAD_MS;
	return new Date(recent ? modifiedMs : nowMs);
}
