import { beforeEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { mockControl } from '$lib/survey/testing/bridge';
import { normaliseShot, normaliseStatus, statusChip, statusDetail, statusTitle } from './records';

type Store = typeof import('./store');

/** A fresh store module: its listening lasts for one page load. */
async function freshStore(): Promise<Store> {
	vi.resetModules();
	return import('./store');
}

const DESKTOP = { state: 'unavailable', reason: 'The Bluetooth laser works on iPhone, iPad and Mac for now.' };

describe('laser status and readings', () => {
	it.each([
		[
			{ state: 'ready', batteryPercent: 104.6, name: 'DISTO D2' },
			{ state: 'ready', batteryPercent: 100, name: 'DISTO D2' }
		],
		[
			{ state: 'ready', batteryPercent: -3, canTrigger: true, orientation: 'yes' },
			{ state: 'ready', batteryPercent: 0, canTrigger: true }
		],
		[{ state: 'searching', name: '  ', reason: 7 }, { state: 'searching' }],
		[{ state: 'sleeping' }, { state: 'unavailable', reason: 'The laser is not available here.' }],
		['ready', { state: 'unavailable', reason: 'The laser is not available here.' }]
	])('normalises %j', (given, status) => {
		expect(normaliseStatus(given)).toEqual(status);
	});

	it('words each state for the card and the chip', () => {
		const words = (s: object) => {
			const status = normaliseStatus(s);
			return [statusTitle(status), statusDetail(status), statusChip(status)];
		};
		expect(words({ state: 'off' })).toEqual(['Leica DISTO over Bluetooth, straight into the plan', 'Not connected.', 'Laser off']);
		expect(words({ state: 'connecting', name: 'D2' })).toEqual(['Connecting…', 'Connecting to D2…', 'Connecting']);
		expect(words({ state: 'ready' })).toEqual(['Connected', 'The laser connected. Shots land in the survey you have open.', 'Laser']);
		expect(words({ state: 'ready', name: 'D2', batteryPercent: 55 })[2]).toBe('55%');
		expect(words(DESKTOP)).toEqual(['Unavailable', DESKTOP.reason, 'No laser']);
	});

	it('keeps the usable parts of a shot and dates an undated one now', () => {
		const now = new Date('2025-03-01T10:00:00Z');
		expect(normaliseShot({ distanceM: 3.2, receivedAt: 'soon', tiltDeg: Number.NaN, screenSide: 'up', vertical: true }, now)).toEqual({
			distanceM: 3.2,
			receivedAt: '2025-03-01T10:00:00.000Z',
			vertical: true
		});
		expect(normaliseShot({ distanceM: 0 }, now)).toBeNull();
		expect(normaliseShot({ distanceM: '3' }, now)).toBeNull();
	});

	describe('the store', () => {
		let store: Store;
		beforeEach(async () => {
			store = await freshStore();
			mockControl().answer('plugin:disto|status', { ok: DESKTOP });
		});

		it('subscribes once however many screens listen, then asks the status', async () => {
			await Promise.all([store.listen(), store.listen()]);
			expect(mockControl().listenerCount('disto://shot')).toBe(1);
			expect(mockControl().listenerCount('disto://state')).toBe(1);
			expect(get(store.laserStatus)).toEqual(DESKTOP);
			mockControl().emit('disto://state', { state: 'ready', batteryPercent: 104.6 });
			expect(get(store.laserStatus)).toEqual({ state: 'ready', batteryPercent: 100 });
		});

		it('lists the latest 200 readings, newest first, and hands each to the one handler', async () => {
			await store.listen();
			const heard: number[] = [];
			const first = store.onShot(() => heard.push(-1));
			store.onShot((shot) => heard.push(shot.distanceM));
			first(); // no longer the handler: removes nothing
			for (let i = 1; i <= 201; i++) mockControl().emit('disto://shot', { distanceM: i, receivedAt: '2025-03-01T10:00:00Z' });
			const list = get(store.receivedShots);
			expect(list).toHaveLength(200);
			expect(list[0].shot.distanceM).toBe(201);
			expect(list[199].shot.distanceM).toBe(2);
			expect(heard).toHaveLength(201);
			expect(get(store.lastShot)?.distanceM).toBe(201);
		});

		it('drops a shot without a usable distance', async () => {
			await store.listen();
			const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
			mockControl().emit('disto://shot', { distanceM: -1 });
			expect(get(store.receivedShots)).toEqual([]);
			expect(warn).toHaveBeenCalledWith('[laser] a shot arrived without a usable distance:', { distanceM: -1 });
		});

		it('turns a failed command into an unavailable status', async () => {
			const error = vi.spyOn(console, 'error').mockImplementation(() => {});
			mockControl().answer('plugin:disto|start', { err: 'no adapter' });
			expect(await store.start()).toEqual({ state: 'unavailable', reason: 'The laser could not be reached: no adapter' });
			expect(error).toHaveBeenCalledWith('[laser] start failed:', 'no adapter');
			mockControl().answer('plugin:disto|stop', { ok: { state: 'nonsense' } });
			expect(await store.stop()).toEqual({ state: 'unavailable', reason: 'This build has no laser support.' });
		});
	});
});
