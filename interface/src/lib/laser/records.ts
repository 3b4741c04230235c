// The laser meter's status and readings as the page keeps them: every status
// and reading from the plugin is normalised here before any screen sees it.

import { hasText, isFiniteNumber, isObject } from '$lib/records/read';

export type LaserState = 'off' | 'searching' | 'connecting' | 'ready' | 'unavailable';

export interface LaserStatus {
	state: LaserState;
	name?: string;
	reason?: string;
	batteryPercent?: number;
	canTrigger?: boolean;
	orientation?: boolean;
}

export interface LaserShot {
	distanceM: number;
	receivedAt: string;
	tiltDeg?: number;
	elevationDeg?: number;
	horizontalM?: number;
	verticalM?: number;
	bearingDeg?: number;
	sequence?: number;
	vertical?: boolean;
	screenSide?: 'left' | 'right';
}

export interface LaserSweep {
	shortestM: number;
	longestM: number;
	readings: number;
	receivedAt: unknown;
}

export const NOT_AVAILABLE_HERE = 'The laser is not available here.';

const STATES: LaserState[] = ['off', 'searching', 'connecting', 'ready', 'unavailable'];

export function normaliseStatus(value: unknown, fallback = NOT_AVAILABLE_HERE): LaserStatus {
	if (!isObject(value) || !STATES.includes(value.state as LaserState)) return { state: 'unavailable', reason: fallback };
	const status: LaserStatus = { state: value.state as LaserState };
	if (hasText(value.name)) status.name = value.name;
	if (hasText(value.reason)) status.reason = value.reason;
	if (isFiniteNumber(value.batteryPercent)) status.batteryPercent = Math.min(100, Math.max(0, Math.round(value.batteryPercent)));
	if (typeof value.canTrigger === 'boolean') status.canTrigger = value.canTrigger;
	if (typeof value.orientation === 'boolean') status.orientation = value.orientation;
	return status;
}

/** A reading, or null when it has no usable distance. A `receivedAt` that is no time becomes `now`. */
export function normaliseShot(value: unknown, now: Date): LaserShot | null {
	if (!isObject(value) || !isFiniteNumber(value.distanceM) || value.distanceM <= 0) return null;
	const at = value.receivedAt;
	const shot: LaserShot = {
		distanceM: value.distanceM,
		receivedAt: typeof at === 'string' && !Number.isNaN(Date.parse(at)) ? at : now.toISOString()
	};
	for (const key of ['tiltDeg', 'elevationDeg', 'horizontalM', 'verticalM', 'bearingDeg', 'sequence'] as const) {
		if (isFiniteNumber(value[key])) shot[key] = value[key];
	}
	if (typeof value.vertical === 'boolean') shot.vertical = value.vertical;
	if (value.screenSide === 'left' || value.screenSide === 'right') shot.screenSide = value.screenSide;
	return shot;
}

export function normaliseSweep(value: unknown): LaserSweep | null {
	if (!isObject(value)) return null;
	const { shortestM, longestM, readings, receivedAt } = value;
	if (!isFiniteNumber(shortestM) || !isFiniteNumber(longestM) || !isFiniteNumber(readings) || shortestM <= 0) return null;
	return { shortestM, longestM, readings, receivedAt };
}

/** The distance a shot gives a wall: its level part when known. */
export const horizontalM = (shot: LaserShot) => (shot.horizontalM !== undefined && shot.horizontalM > 0 ? shot.horizontalM : shot.distanceM);
/** The distance a shot gives a ceiling: its upright part when known. */
export const verticalM = (shot: LaserShot) => Math.abs(shot.verticalM ?? shot.distanceM);

export const shotDistanceText = (shot: Pick<LaserShot, 'distanceM'>) => `${shot.distanceM.toFixed(3)} m`;

export const isIdle = (status: LaserStatus) => status.state === 'off' || status.state === 'unavailable';

export function statusTitle(status: LaserStatus): string {
	switch (status.state) {
		case 'off':
			return 'Leica DISTO over Bluetooth, straight into the plan';
		case 'searching':
			return 'Searching…';
		case 'connecting':
			return 'Connecting…';
		case 'ready':
			return status.name ?? 'Connected';
		case 'unavailable':
			return 'Unavailable';
	}
}

export function statusDetail(status: LaserStatus): string {
	switch (status.state) {
		case 'off':
			return 'Not connected.';
		case 'searching':
			return 'Looking for the laser. Press its Bluetooth button to wake it.';
		case 'connecting':
			return status.name ? `Connecting to ${status.name}…` : 'Connecting…';
		case 'ready':
			return `${status.name ?? 'The laser'} connected. Shots land in the survey you have open.`;
		case 'unavailable':
			return status.reason ?? NOT_AVAILABLE_HERE;
	}
}

export function statusChip(status: LaserStatus): string {
	switch (status.state) {
		case 'off':
			return 'Laser off';
		case 'searching':
			return 'Searching';
		case 'connecting':
			return 'Connecting';
		case 'ready':
			return status.batteryPercent !== undefined ? `${status.batteryPercent}%` : 'Laser';
		case 'unavailable':
			return 'No laser';
	}
}
