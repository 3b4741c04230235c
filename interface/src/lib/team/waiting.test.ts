import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { get, writable } from 'svelte/store';
import { CHECKING_APPROVAL, myApproval, type ApprovalStateName } from '$lib/access/approval';
import { tenant } from '$lib/session';
import { DEFAULT_BRANDING } from '$lib/session/branding';
import type { Waiting } from './records';
import { createTeamWaiting, waitingReader, WAITING_INTERVAL_MS } from './waiting';

const waiting = (count: number): Waiting => ({ count, items: [], problems: [] });

describe('who reads what waits on Team', () => {
	afterEach(() => {
		tenant.set(null);
		myApproval.set(CHECKING_APPROVAL);
	});

	it.each<[string, string | null, ApprovalStateName, boolean]>([
		['signed out', null, 'approved', false],
		['a sales user', 'sales', 'checking', true],
		['a subcontractor still being checked', 'subcontractor', 'checking', false],
		['a subcontractor awaiting approval', 'subcontractor', 'pending', false],
		['an approved subcontractor', 'subcontractor', 'approved', true],
		['a customer', 'customer', 'approved', false]
	])('%s', (_, role, state, reads) => {
		if (role) tenant.set({ tenant_id: 't', tenant_slug: 's', user_id: 'u', user_email: 'e', user_role: role, branding: DEFAULT_BRANDING });
		myApproval.set({ ...CHECKING_APPROVAL, state });
		expect(get(waitingReader) !== null).toBe(reads);
	});
});

describe('waiting store', () => {
	beforeEach(() => vi.useFakeTimers());
	afterEach(() => vi.useRealTimers());

	it('yields null without a request for nobody, reads every minute and on refresh, and counts for the sync button', async () => {
		const reader = writable<string | null>(null);
		const refreshes = writable(0);
		let asked = 0;
		let registered: (() => Promise<number>) | null = null;
		const store = createTeamWaiting({
			reader,
			refreshes,
			read: async () => waiting(++asked),
			register: (count) => ((registered = count), () => (registered = null))
		});
		const seen: (number | null)[] = [];
		const stop = store.subscribe((value) => seen.push(value?.count ?? null));
		await vi.advanceTimersByTimeAsync(WAITING_INTERVAL_MS * 2);
		expect(asked).toBe(0);
		reader.set('t:u:approved');
		await vi.advanceTimersByTimeAsync(WAITING_INTERVAL_MS);
		refreshes.set(1);
		await vi.advanceTimersByTimeAsync(0);
		expect(await registered!()).toBe(4);
		expect(seen).toEqual([null, 1, 2, 3, 4]);
		stop();
		expect(registered).toBeNull();
		await vi.advanceTimersByTimeAsync(WAITING_INTERVAL_MS * 3);
		expect(asked).toBe(4);
	});

	it('drops an answer that arrives after a newer read started, and a failure reads as null', async () => {
		const releases: ((value: Waiting) => void)[] = [];
		const refreshes = writable(0);
		let fail = false;
		const store = createTeamWaiting({
			reader: writable('t:u:approved'),
			refreshes,
			read: () => (fail ? Promise.reject(new Error('down')) : new Promise((resolve) => releases.push(resolve)))
		});
		const stop = store.subscribe(() => {});
		refreshes.set(1);
		releases[1](waiting(2));
		await vi.advanceTimersByTimeAsync(0);
		releases[0](waiting(1));
		await vi.advanceTimersByTimeAsync(0);
		expect(get(store)?.count).toBe(2);
		fail = true;
		refreshes.set(2);
		await vi.advanceTimersByTimeAsync(0);
		expect(get(store)).toBeNull();
		stop();
	});
});
