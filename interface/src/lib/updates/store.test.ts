import { unchecked } from '$lib/native/mock-replies.js';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installMockBridge } from '$lib/native/mock-bridge.js';

let bridge: ReturnType<typeof installMockBridge>;
const info = (version: string) => ({ version, current: '1.1', notes: 'Fixes', date: null });

async function load(platform: string) {
	bridge = installMockBridge(window, {
		commands: {
			'plugin:os|platform': { ok: platform },
			'plugin:app|version': { ok: '1.1' },
			update_check: { ok: null },
			update_menu_answer: { ok: null }
		}
	});
	vi.resetModules();
	return import('./store');
}

const checks = () => bridge.calls.filter((c) => c.command === 'update_check').length;

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('update checks', () => {
	it('checks 5 s after start and then every six hours on windows', async () => {
		const updates = await load('windows');
		const stop = updates.start();
		await vi.advanceTimersByTimeAsync(4999);
		expect(checks()).toBe(0);
		await vi.advanceTimersByTimeAsync(1);
		expect(checks()).toBe(1);
		await vi.advanceTimersByTimeAsync(21_600_000);
		expect(checks()).toBe(2);
		expect(get(updates.updateState)).toMatchObject({ supported: true, current: '1.1', phase: 'latest' });
		stop();
		await vi.advanceTimersByTimeAsync(21_600_000 * 2);
		expect(checks()).toBe(2);
	});

	it('never checks on linux', async () => {
		const updates = await load('linux');
		updates.start();
		await vi.advanceTimersByTimeAsync(21_600_000);
		expect(checks()).toBe(0);
		expect(await updates.check()).toBeNull();
		expect(get(updates.updateState).supported).toBe(false);
	});

	it('shows a failed check only when asked aloud', async () => {
		const updates = await load('macos');
		updates.start();
		await vi.advanceTimersByTimeAsync(0);
		bridge.answer('update_check', { err: 'offline' });
		expect(await updates.check({ quiet: true })).toEqual({ kind: 'failed', error: "Couldn't check for updates: offline" });
		expect(get(updates.updateState)).toMatchObject({ phase: 'idle', error: null, checking: false });
		await updates.check();
		expect(get(updates.updateState)).toMatchObject({ phase: 'failed', error: "Couldn't check for updates: offline" });
	});

	it('keeps a dismissed version dismissed and shows a newer one', async () => {
		const updates = await load('windows');
		updates.start();
		await vi.advanceTimersByTimeAsync(0);
		bridge.answer('update_check', { ok: info('1.2') });
		await updates.check();
		expect(updates.showUpdateBar(get(updates.updateState))).toBe(true);
		updates.dismiss();
		await updates.check();
		expect(updates.showUpdateBar(get(updates.updateState))).toBe(false);
		bridge.answer('update_check', { ok: info('1.3') });
		await updates.check();
		expect(updates.showUpdateBar(get(updates.updateState))).toBe(true);
	});

	it('fails a reply without a text version, storing nothing', async () => {
		const updates = await load('windows');
		updates.start();
		await vi.advanceTimersByTimeAsync(0);
		bridge.answer('update_check', { ok: unchecked({ version: 3 }) });
		expect((await updates.check())?.kind).toBe('failed');
		expect(get(updates.updateState).info).toBeNull();
	});

	it('turns a running quiet check loud for the tray and answers once', async () => {
		const updates = await load('windows');
		updates.start();
		updates.listenForMenuCheck();
		await vi.advanceTimersByTimeAsync(0);
		let release!: (value: unknown) => void;
		bridge.answer(
			'update_check',
			unchecked(() => new Promise((resolve) => (release = resolve)))
		);
		const quiet = updates.check({ quiet: true });
		bridge.emit('menu:check-for-updates');
		bridge.emit('menu:check-for-updates');
		await vi.advanceTimersByTimeAsync(0);
		release(info('2.0'));
		expect(await quiet).toEqual({ kind: 'available', version: '2.0' });
		await vi.advanceTimersByTimeAsync(0);
		expect(bridge.calls.filter((c) => c.command === 'update_menu_answer').map((c) => c.args)).toEqual([{ outcome: { kind: 'available' } }]);
		expect(checks()).toBe(1);
	});

	it('installs with progress and reports a failure', async () => {
		const updates = await load('windows');
		updates.start();
		await vi.advanceTimersByTimeAsync(0);
		bridge.answer('update_check', { ok: info('1.2') });
		await updates.check();
		bridge.answer('update_install', () => {
			bridge.emit('update-progress', { downloaded: 50, total: 200 });
			expect(updates.installProgress(get(updates.updateState))).toBe(0.25);
			throw 'signature refused';
		});
		await updates.install();
		expect(get(updates.updateState)).toMatchObject({
			phase: 'failed',
			failedInstall: true,
			error: "Couldn't install the update: signature refused"
		});
		expect(bridge.listenerCount('update-progress')).toBe(0);
	});
});
