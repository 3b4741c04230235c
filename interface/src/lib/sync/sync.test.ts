import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installMockBridge, type MockControl } from '$lib/native/mock-bridge.js';
import { adminTask, fullSyncResult, syncStatus, unchecked } from '$lib/native/mock-replies.js';
import { activeToast, clearToast } from '$lib/ui/toast';
import { coalesced } from './coalesce';
import { badgeCount, lastSyncText } from './last-sync';
import { syncProblem } from './problem';
import { createSyncStore, type AnalysisQueue } from './store';
import { registerSyncRefresher, registerTeamWaiting, reportSyncResult, syncNow } from './actions';

/** A promise with its settling handed to the test. */
function held<T>() {
	let resolve!: (value: T) => void;
	let reject!: (reason: unknown) => void;
	const promise = new Promise<T>((ok, fail) => ((resolve = ok), (reject = fail)));
	return { promise, resolve, reject };
}

const noQueue: AnalysisQueue = { pending: () => 0, push: async () => ({ succeeded: 0, failed: 0 }) };
const NOW = new Date('2025-06-05T12:00:00Z');
const newStore = (queue = noQueue) => createSyncStore({ queue, now: () => NOW });

describe('syncProblem', () => {
	const errors = ['a', 'b', 'c', 'd', 'e'];
	it.each([
		['five errors, five failed', { sync_errors: errors, failed: 5 }, '5 items did not upload: a · b · c (+2 more)'],
		['exactly three errors', { sync_errors: ['a', 'b', 'c'], failed: 3 }, '3 items did not upload: a · b · c'],
		['one failed', { sync_errors: ['roof.jpg refused'], failed: 1 }, '1 item did not upload: roof.jpg refused'],
		['failed 0 with four errors', { sync_errors: ['a', 'b', 'c', 'd'], failed: 0 }, 'Sync problem: a · b · c (+1 more)'],
		['only the last error', { last_error: 'offline', failed: 0 }, 'Sync problem: offline'],
		['failed absent counts the errors', { sync_errors: ['a', 'b'] }, '2 items did not upload: a · b'],
		['empty items skipped', { sync_errors: ['', 'b'], failed: 2 }, '2 items did not upload: b'],
		['clean', { sync_errors: [], failed: 0 }, null]
	])('%s', (_, result, text) => expect(syncProblem(result)).toBe(text));

	it('names the store error, or an unknown one, when there is no result', () => {
		expect(syncProblem(null)).toBe('Sync failed: unknown error');
		expect(syncProblem(null, 'disk full')).toBe('Sync failed: disk full');
	});
});

describe('last sync and counts', () => {
	const ago = (ms: number) => new Date(NOW.getTime() - ms).toISOString();
	it.each([
		[null, 'Never'],
		[ago(59_000), 'Just now'],
		[ago(5 * 60_000), '5m ago'],
		[ago(90 * 60_000), '1h ago'],
		[ago(23.9 * 3600_000), '23h ago'],
		['2024-09-01T23:30:00Z', '2 Sep 2024'],
		['not a time', 'Never']
	])('%s reads %s', (at, text) => expect(lastSyncText(at, NOW)).toBe(text));

	it.each([
		[0, '0'],
		[99, '99'],
		[100, '99+']
	])('count %d shows %s', (count, text) => expect(badgeCount(count)).toBe(text));
});

describe('coalescing', () => {
	it('three callers while one runs get exactly one more run and share its result', async () => {
		const runs: ReturnType<typeof held<number>>[] = [];
		const run = coalesced(() => {
			const next = held<number>();
			runs.push(next);
			return next.promise;
		});
		const first = run();
		const waiting = [run(), run(), run()];
		expect(runs).toHaveLength(1);
		runs[0].reject(new Error('first failed'));
		await expect(first).rejects.toThrow('first failed');
		await vi.waitFor(() => expect(runs).toHaveLength(2));
		runs[1].resolve(7);
		expect(await Promise.all(waiting)).toEqual([7, 7, 7]);
		run();
		expect(runs).toHaveLength(3);
	});
});

describe('sync store', () => {
	let bridge: MockControl;
	beforeEach(() => {
		bridge = installMockBridge(window, {
			commands: {
				full_sync: { ok: fullSyncResult({ pending_uploads: 2, last_sync_at: '2025-06-05T11:00:00Z' }) },
				sync_to_cloud: { ok: syncStatus({ uploaded: 1 }) },
				list_admin_tasks: {
					ok: [
						adminTask({ id: 't1', priority: 'urgent' }),
						adminTask({ id: 't2', priority: 'high', status: 'in_progress' }),
						adminTask({ id: 't3', status: 'done' }),
						adminTask({ id: 't4', priority: 'low' })
					]
				}
			}
		});
	});

	it('a full sync sends queued analyses first, then reads tasks and the push status', async () => {
		const order: string[] = [];
		const queue: AnalysisQueue = {
			pending: () => 2,
			push: async () => {
				order.push(`analyses (${bridge.calls.length} calls before)`);
				return { succeeded: 2, failed: 0 };
			}
		};
		const log = vi.spyOn(console, 'log').mockImplementation(() => {});
		const store = newStore(queue);
		const result = await store.fullSync();
		expect(order).toEqual(['analyses (0 calls before)']);
		expect(bridge.calls.map((call) => call.command)).toEqual(['full_sync', 'list_admin_tasks']);
		expect(log.mock.calls.map(([line]) => line)).toEqual(['Syncing 2 pending AI analysis results...', 'AI analysis sync: 2 success, 0 failed']);
		expect(result?.pending_uploads).toBe(2);
		expect(get(store.pendingCount)).toBe(2);
		expect(get(store.lastSyncTime)).toBe('2025-06-05T11:00:00Z');
		expect(get(store.pendingTaskCount)).toBe(3);
		expect(get(store.urgentTaskCount)).toBe(2);
		expect(store.current()).toMatchObject({ isSyncing: false, isPulling: false, lastRefresh: NOW.toISOString(), error: null });
		log.mockRestore();
	});

	it('a failed sync answers null and keeps the text as the error', async () => {
		bridge.answer('full_sync', { err: 'disk full' });
		const store = newStore();
		expect(await store.fullSync()).toBeNull();
		expect(get(store.syncError)).toBe('disk full');
		expect(get(store.isAnySyncActive)).toBe(false);
	});

	it('reads missing members as defaults and keeps tasks when the list is no list', async () => {
		const store = newStore();
		await store.fullSync();
		bridge.answer('sync_to_cloud', { ok: unchecked({ last_error: 'offline' }) });
		bridge.answer('list_admin_tasks', { ok: unchecked({ tasks: [] }) });
		const error = vi.spyOn(console, 'error').mockImplementation(() => {});
		expect(await store.pushSync()).toMatchObject({ pending_uploads: 0, sync_errors: [], failed: 0, last_error: 'offline' });
		expect(await store.fetchAdminTasks()).toEqual([]);
		expect(error.mock.calls[0][0]).toBe('Failed to fetch admin tasks:');
		expect(get(store.pendingTaskCount)).toBe(3);
		expect(get(store.syncError)).toBe('offline');
		error.mockRestore();
	});

	it('a push and a full sync may run at once; syncing shows until both end', async () => {
		const push = held<unknown>();
		bridge.answer('sync_to_cloud', () => push.promise as never);
		const store = newStore();
		const pushing = store.pushSync();
		await store.fullSync();
		expect(get(store.isSyncing)).toBe(true);
		push.resolve(syncStatus());
		await pushing;
		expect(get(store.isSyncing)).toBe(false);
	});

	it('after sign-out an answer of the earlier session changes nothing', async () => {
		const answer = held<unknown>();
		bridge.answer('full_sync', () => answer.promise as never);
		const store = newStore();
		await store.fetchAdminTasks();
		const syncing = store.fullSync();
		store.reset();
		expect(get(store.pendingTaskCount)).toBe(0);
		answer.resolve(fullSyncResult({ pending_uploads: 4, last_error: 'old company' }));
		expect(await syncing).toBeNull();
		expect(store.current()).toMatchObject({ status: null, adminTasks: [], error: null, isSyncing: false, isPulling: false });
	});
});

describe('the button reports', () => {
	let bridge: MockControl;
	beforeEach(() => {
		vi.useFakeTimers();
		clearToast();
		bridge = installMockBridge(window, { commands: { full_sync: { ok: fullSyncResult() }, list_admin_tasks: { ok: [] } } });
	});
	afterEach(() => vi.useRealTimers());

	it('a clean sync says "All synced" 1500 ms later, after the refreshers ran first', async () => {
		const seen: string[] = [];
		const stop = registerSyncRefresher(() => seen.push(`refresh at call ${bridge.calls.length}`));
		const triggered = vi.fn();
		window.addEventListener('syncTriggered', triggered, { once: true });
		const done = syncNow(newStore());
		await vi.advanceTimersByTimeAsync(1499);
		expect(get(activeToast)).toBeNull();
		expect(triggered).toHaveBeenCalledOnce();
		await vi.advanceTimersByTimeAsync(1);
		await done;
		expect(get(activeToast)).toEqual({ message: 'All synced', type: 'success' });
		expect(seen).toEqual(['refresh at call 0']);
		stop();
	});

	it.each([
		[syncStatus({ pending_uploads: 1 }), 0, { message: '1 item is still waiting to upload', type: 'info' }],
		[syncStatus({ pending_uploads: 3 }), 0, { message: '3 items are still waiting to upload', type: 'info' }],
		[syncStatus({ failed: 1, sync_errors: ['roof.jpg refused'] }), 0, { message: '1 item did not upload: roof.jpg refused', type: 'error' }],
		[syncStatus(), 2, { message: '2 things are waiting for you on Team', type: 'inbox' }],
		[syncStatus(), 1, { message: '1 thing is waiting for you on Team', type: 'inbox' }]
	])('%o with %d on Team', async (result, team, toast) => {
		const stop = registerTeamWaiting(async () => team);
		const done = reportSyncResult(result, newStore());
		await vi.advanceTimersByTimeAsync(1500);
		await done;
		expect(get(activeToast)).toEqual(toast);
		stop();
	});

	it('a pending toast stays 6000 ms', async () => {
		await reportSyncResult(syncStatus({ pending_uploads: 1 }), newStore());
		await vi.advanceTimersByTimeAsync(5999);
		expect(get(activeToast)).not.toBeNull();
		await vi.advanceTimersByTimeAsync(1);
		expect(get(activeToast)).toBeNull();
	});

	it('a rejected full sync shows its text', async () => {
		bridge.answer('full_sync', { err: 'disk full' });
		await syncNow(newStore());
		expect(get(activeToast)).toEqual({ message: 'Sync failed: disk full', type: 'error' });
	});
});
