// Cloud file names of photos: "<type>_<phase>_<yyyymmdd>_<hhmmss>.jpg" in UTC,
// optionally followed by coordinates when a camera wrote them.

import { CLOUD_NAME_PHASES, CLOUD_NAME_TYPES, codeOf, mappedCode } from './installation-codes';

const SCHEME = /^([A-Z]+)_(PIC_[PMXA])_(\d{8})_(\d{6})(?:_[+-]?\d+(?:\.\d+)?_[+-]?\d+(?:\.\d+)?)?\.[jJ][pP][gG]$/;

export interface CloudNameParts {
	type: string;
	phase: string;
	date: string;
	time: string;
}

export interface RenameOptions {
	installationType?: string | null;
	phase?: string | null;
	time?: Date | null;
}

/** The type code an installation type maps to, or null when it maps to none. */
export function mappedTypeCode(type: string | null | undefined): string | null {
	return mappedCode(CLOUD_NAME_TYPES, type);
}

/** The phase code a phase maps to, or null when it maps to none. */
export function mappedPhaseCode(phase: string | null | undefined): string | null {
	return mappedCode(CLOUD_NAME_PHASES, phase);
}

const pad = (value: number, width = 2) => String(value).padStart(width, '0');

function stamp(time: Date): { date: string; time: string } {
	return {
		date: `${pad(time.getUTCFullYear(), 4)}${pad(time.getUTCMonth() + 1)}${pad(time.getUTCDate())}`,
		time: `${pad(time.getUTCHours())}${pad(time.getUTCMinutes())}${pad(time.getUTCSeconds())}`
	};
}

const joined = (parts: CloudNameParts) => `${parts.type}_${parts.phase}_${parts.date}_${parts.time}.jpg`;

/** A fresh name for a photo of this type and phase taken at `time`. */
export function buildCloudName(installationType: string | null | undefined, phase: string | null | undefined, time: Date): string {
	return joined({
		type: codeOf(CLOUD_NAME_TYPES, installationType),
		phase: codeOf(CLOUD_NAME_PHASES, phase),
		...stamp(time)
	});
}

/** The parts of a name that follows the scheme, or null for any other name. */
export function readCloudName(name: string | null | undefined): CloudNameParts | null {
	const match = name ? SCHEME.exec(name) : null;
	return match ? { type: match[1], phase: match[2], date: match[3], time: match[4] } : null;
}

/**
 * The name a photo should carry: a scheme name keeps each part its options
 * do not replace and loses its coordinates; any other name is rebuilt.
 */
export function renamedCloudName(current: string | null | undefined, options: RenameOptions, now: () => Date = () => new Date()): string {
	const parts = readCloudName(current);
	if (!parts) return buildCloudName(options.installationType, options.phase, options.time ?? now());
	return joined({
		type: mappedTypeCode(options.installationType) ?? parts.type,
		phase: mappedPhaseCode(options.phase) ?? parts.phase,
		...(options.time ? stamp(options.time) : { date: parts.date, time: parts.time })
	});
}
