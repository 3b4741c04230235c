// What a photo's stamp says and where it goes: the readings, the eight
// settings, and the stamp as lines of text over a band, computed from the
// picture's size alone. The canvas in paint-stamp.ts only paints this.

import { compassPoint, directionName } from './compass';
import { captureTimeText } from './capture-time';
import { dmsPair } from './dms';

export interface StampReading {
	latitude: number | null;
	longitude: number | null;
	/** Metres. */
	accuracy: number | null;
	/** Metres. */
	altitude: number | null;
	altitudeAccuracy: number | null;
	/** Degrees clockwise from north. */
	heading: number | null;
	headingAccuracy: number | null;
	timestamp: Date | null;
	installerName: string;
}

export interface StampSettings {
	showDirection: boolean;
	showCompass: boolean;
	showCoordinates: boolean;
	showAccuracy: boolean;
	showAltitude: boolean;
	showTimestamp: boolean;
	showInstaller: boolean;
	useImperial: boolean;
	opacity: number;
	fontScale: number;
}

export type StampToggle = Exclude<keyof StampSettings, 'opacity' | 'fontScale'>;

export const STAMP_TOGGLES: readonly { key: StampToggle; label: string }[] = [
	{ key: 'showDirection', label: 'Show Direction' },
	{ key: 'showCompass', label: 'Show Compass Bearing' },
	{ key: 'showCoordinates', label: 'Show GPS Coordinates' },
	{ key: 'showAccuracy', label: 'Show Accuracy' },
	{ key: 'showAltitude', label: 'Show Altitude' },
	{ key: 'showTimestamp', label: 'Show Timestamp' },
	{ key: 'showInstaller', label: 'Show Installer Name' },
	{ key: 'useImperial', label: 'Use Imperial Units (ft)' }
];

export const defaultStampSettings = (): StampSettings => ({
	showDirection: true,
	showCompass: true,
	showCoordinates: true,
	showAccuracy: true,
	showAltitude: true,
	showTimestamp: true,
	showInstaller: true,
	useImperial: true,
	opacity: 0.85,
	fontScale: 1
});

/** The part of the address before the at sign, else "Installer". */
export function installerName(email: string | null | undefined): string {
	const name = email?.split('@')[0] ?? '';
	return name || 'Installer';
}

export const emptyReading = (heading: number | null, installer: string): StampReading => ({
	latitude: null,
	longitude: null,
	accuracy: null,
	altitude: null,
	altitudeAccuracy: null,
	heading,
	headingAccuracy: null,
	timestamp: null,
	installerName: installer
});

export const STAMP_FONT = '-apple-system, BlinkMacSystemFont, Segoe UI, Roboto, sans-serif';
/** The band's colour; its alpha is the settings' opacity. */
export const BAND_RGB = [20, 40, 70] as const;

export interface StampLine {
	text: string;
	/** Font size in pixels. */
	size: number;
	bold: boolean;
	alpha: number;
	/** Baseline, from the top. */
	y: number;
}

export interface StampLayout {
	base: number;
	large: number;
	/** Height of the band the rows stand in; 0 when nothing is drawn. */
	band: number;
	/** Height the gradient covers: 1.3 bands. */
	gradient: number;
	lines: StampLine[];
}

const FEET_PER_METRE = 3.28084;
const known = (value: number | null): value is number => typeof value === 'number' && Number.isFinite(value);

function distance(metres: number, imperial: boolean): string {
	return imperial ? `${Math.round(metres * FEET_PER_METRE)}ft` : `${Math.round(metres)}m`;
}

function sensorLine(reading: StampReading, settings: StampSettings): string {
	const parts: string[] = [];
	const { heading, latitude, longitude, accuracy, altitude } = reading;
	if (settings.showCompass && known(heading)) parts.push(`⎈ ${Math.round(heading)}°${compassPoint(heading)} (M)`);
	if (settings.showCoordinates && known(latitude) && known(longitude)) {
		const within = settings.showAccuracy && known(accuracy) ? ` ±${distance(accuracy, settings.useImperial)}` : '';
		parts.push(`● ${dmsPair(latitude, longitude)}${within}`);
	}
	if (settings.showAltitude && known(altitude)) parts.push(`▲ ${distance(altitude, settings.useImperial)}`);
	return parts.join('  ');
}

function lowerLine(reading: StampReading, settings: StampSettings): string {
	const parts: string[] = [];
	if (settings.showInstaller && reading.installerName) parts.push(reading.installerName);
	if (settings.showTimestamp && reading.timestamp) parts.push(captureTimeText(reading.timestamp));
	return parts.join('   ·   ');
}

const BAND_ROWS = [0, 2, 3.2, 4.5];

/** The stamp for a picture of `width` × `height` pixels. */
export function stampLayout(reading: StampReading, settings: StampSettings, width: number, height: number): StampLayout {
	const base = Math.max(16, 0.025 * Math.min(width, height)) * settings.fontScale;
	const large = 1.8 * base;
	const medium = 1.2 * base;
	const small = base;
	const direction = settings.showDirection && known(reading.heading) ? directionName(reading.heading) : '';
	const sensors = sensorLine(reading, settings);
	const lower = lowerLine(reading, settings);

	const lines: StampLine[] = [];
	let y = 0.8 * base;
	if (direction) {
		lines.push({ text: direction, size: large, bold: true, alpha: 1, y: y + large });
		y += 1.3 * large;
	}
	if (sensors) {
		lines.push({ text: sensors, size: medium, bold: false, alpha: 1, y: y + medium });
		y += 1.3 * medium;
	}
	if (lower) lines.push({ text: lower, size: small, bold: false, alpha: 0.9, y: y + small });
	const band = BAND_ROWS[lines.length] * large;
	return { base, large, band, gradient: 1.3 * band, lines };
}
