import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { get, writable } from 'svelte/store';
import { tenant, type TenantContext } from '$lib/session';
import { DEFAULT_BRANDING } from '$lib/session/branding';
import { HubCountsFailure, type HubCounts } from './counts';
import { createHubCountsState, hubPollerKey, type HubCountsState } from './state';

const WEBSITE = { websiteUrl: 'https://example.com', salesData: 'live' };
const counts = (at: string): HubCounts => ({ at, comms: null, bell: { rows: [] } });

function signIn(role: string, service: unknown = WEBSITE) {
	const context: TenantContext = {
		tenant_id: 't1',
		tenant_slug: 'nobody-here',
		user_id: 'u1',
		user_email: 'jo@example.com',
		user_role: role,
		branding: DEFAULT_BRANDING,
		service
	};
	tenant.set(context);
}

describe('whose counts are read', () => {
	afterEach(() => tenant.set(null));

	it.each<[string, string | null, unknown, string | null]>([
		['a sales user of a live website', 'sales', WEBSITE, 'u1:sales'],
		['an engineer', 'engineer', WEBSITE, 'u1:engineer'],
		['an administrator', 'admin', WEBSITE, 'u1:admin'],
		['a subcontractor', 'subcontractor', WEBSITE, null],
		['a customer', 'customer', WEBSITE, null],
		['sample sales data', 'sales', { websiteUrl: 'https://example.com', salesData: 'sample' }, null],
		['a company without a website', 'sales', { salesData: 'live' }, null],
		['nobody signed in', null, WEBSITE, null]
	])('%s', (_, role, service, key) => {
		if (role) signIn(role, service);
		expect(get(hubPollerKey)).toBe(key);
	});
});

describe('hub counts state', () => {
	beforeEach(() => vi.useFakeTimers());
	afterEach(() => vi.useRealTimers());

	function world(answers: Record<string, (HubCounts | HubCountsFailure)[]>) {
		const key = writable<string | null>(null);
		const reads: string[] = [];
		let wake = () => {};
		const state = createHubCountsState({
			key,
			read: async () => {
				const who = get(key) ?? '';
				reads.push(who);
				return answers[who]?.shift() ?? counts(`${who} later`);
			},
			visible: () => true,
			listen: (onWake) => ((wake = onWake), () => (wake = () => {}))
		});
		const seen: HubCountsState[] = [];
		const stop = state.subscribe((value) => seen.push(value));
		return { key, reads, seen, stop, wake: () => wake() };
	}

	it('is off without a key, waits then goes live, and keeps the last counts while failing', async () => {
		const { key, seen, stop, wake } = world({ 'u1:sales': [counts('first'), new HubCountsFailure('server', 'The website answered 500', 500)] });
		key.set('u1:sales');
		await vi.advanceTimersByTimeAsync(0);
		await vi.advanceTimersByTimeAsync(25_000);
		wake();
		expect(seen.map((s) => [s.status, s.counts?.at ?? null])).toEqual([
			['off', null],
			['waiting', null],
			['live', 'first'],
			['failing', 'first']
		]);
		key.set(null);
		expect(seen.at(-1)).toEqual({ counts: null, status: 'off' });
		stop();
	});

	it('drops a stopped poller answer when the user changes mid-read', async () => {
		let release: (value: HubCounts) => void = () => {};
		const key = writable<string | null>('u1:sales');
		let first = true;
		const state = createHubCountsState({
			key,
			read: () => (first ? ((first = false), new Promise((resolve) => (release = resolve))) : Promise.resolve(counts('new user'))),
			visible: () => true,
			listen: () => () => {}
		});
		const stop = state.subscribe(() => {});
		key.set('u2:sales');
		await vi.advanceTimersByTimeAsync(0);
		release(counts('old user'));
		await vi.advanceTimersByTimeAsync(0);
		expect(get(state)).toMatchObject({ status: 'live', counts: { at: 'new user' } });
		stop();
	});

	it('stops reading when nobody listens', async () => {
		const { key, reads, stop } = world({});
		key.set('u1:sales');
		await vi.advanceTimersByTimeAsync(0);
		stop();
		await vi.advanceTimersByTimeAsync(100_000);
		expect(reads).toEqual(['u1:sales']);
	});
});
