// The page's one owner of the laser meter: it listens to the plugin's events
// once per page load, keeps the status, the last shot and this session's
// readings with what each became, and hands each new shot to the one screen
// that registered for it.

import { get, writable } from 'svelte/store';
import { hasBridge, listen as listenTo, pluginCall, reasonText } from '$lib/native';
import { normaliseShot, normaliseStatus, normaliseSweep, type LaserShot, type LaserStatus, type LaserSweep } from './records';

/** What a reading became in the plan editor. */
export type ReadingOutcome =
	| { kind: 'pending' }
	| { kind: 'wall'; roomId: string; turnText: string | null }
	| { kind: 'remeasured'; roomId: string }
	| { kind: 'ceiling'; roomId: string }
	| { kind: 'field'; field: string }
	| { kind: 'thickness' }
	| { kind: 'fixture'; roomId: string; title: string; field: string }
	| { kind: 'runLength'; roomId: string; runId: string }
	| { kind: 'unused'; reason: string }
	| { kind: 'deleted' };

export interface Reading {
	id: string;
	shot: LaserShot;
	outcome: ReadingOutcome;
}

export const MAX_READINGS = 200;

export const laserStatus = writable<LaserStatus>({ state: 'off' });
export const lastShot = writable<LaserShot | null>(null);
export const receivedShots = writable<Reading[]>([]);

type ShotHandler = (shot: LaserShot, readingId: string) => void;
type SweepHandler = (sweep: LaserSweep) => void;
let shotHandler: ShotHandler | null = null;
let sweepHandler: SweepHandler | null = null;
let listening: Promise<void> | null = null;

function errorStatus(error: unknown): LaserStatus {
	return hasBridge()
		? { state: 'unavailable', reason: `The laser could not be reached: ${reasonText(error)}` }
		: { state: 'unavailable', reason: 'The laser works in the app, not in a browser.' };
}

function arrived(payload: unknown): void {
	const shot = normaliseShot(payload, new Date());
	if (!shot) {
		console.warn('[laser] a shot arrived without a usable distance:', payload);
		return;
	}
	lastShot.set(shot);
	const reading: Reading = { id: crypto.randomUUID(), shot, outcome: { kind: 'pending' } };
	receivedShots.update((list) => [reading, ...list].slice(0, MAX_READINGS));
	shotHandler?.(shot, reading.id);
}

async function run(command: 'start' | 'stop' | 'status'): Promise<LaserStatus> {
	let status: LaserStatus;
	try {
		status = normaliseStatus(await pluginCall('disto', command), 'This build has no laser support.');
	} catch (error) {
		console.error(`[laser] ${command} failed:`, error);
		status = errorStatus(error);
	}
	laserStatus.set(status);
	return status;
}

/** Subscribes to the laser's events once per page load; later calls share the first. */
export function listen(): Promise<void> {
	listening ??= (async () => {
		try {
			await listenTo('disto://state', (payload) => laserStatus.set(normaliseStatus(payload)));
			await listenTo('disto://shot', arrived);
			await listenTo('disto://sweep', (payload) => {
				const sweep = normaliseSweep(payload);
				if (sweep) sweepHandler?.(sweep);
			});
		} catch (error) {
			console.warn('[laser] could not listen for the laser:', error);
			laserStatus.set(errorStatus(error));
			return;
		}
		await run('status');
	})();
	return listening;
}

export async function start(): Promise<LaserStatus> {
	await listen();
	return run('start');
}

export async function stop(): Promise<LaserStatus> {
	await listen();
	return run('stop');
}

/** Asks a connected meter for a reading; a failure reaches the caller. */
export async function trigger(): Promise<LaserStatus> {
	await listen();
	const status = normaliseStatus(await pluginCall('disto', 'trigger'));
	laserStatus.set(status);
	return status;
}

/** A made-up reading handed on as if the meter sent it; a failure reaches the caller. */
export async function simulate(distanceM: number): Promise<void> {
	await listen();
	await pluginCall('disto', 'simulate', { distanceM });
}

export async function setOrientation(on: boolean): Promise<void> {
	await listen();
	try {
		laserStatus.set(normaliseStatus(await pluginCall('disto', 'orientation', { on })));
	} catch (error) {
		console.error('[laser] orientation could not be set:', error);
	}
}

export function setOutcome(readingId: string, outcome: ReadingOutcome): void {
	receivedShots.update((list) => list.map((reading) => (reading.id === readingId ? { ...reading, outcome } : reading)));
}

export function removeReading(readingId: string): void {
	receivedShots.update((list) => list.filter((reading) => reading.id !== readingId));
}

export function reading(readingId: string): Reading | undefined {
	return get(receivedShots).find((r) => r.id === readingId);
}

/** Registers the one shot handler; the returned function removes it only while it is still the one. */
export function onShot(handler: ShotHandler): () => void {
	shotHandler = handler;
	return () => {
		if (shotHandler === handler) shotHandler = null;
	};
}

export function onSweep(handler: SweepHandler): () => void {
	sweepHandler = handler;
	return () => {
		if (sweepHandler === handler) sweepHandler = null;
	};
}
