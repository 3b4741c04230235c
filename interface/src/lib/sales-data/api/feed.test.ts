import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { readPerson, readPersonRow } from '../records';
import { CachedSalesApi } from './cached-api';
import { SalesApiFailure } from './failure';
import { ChangeFeed, FEED_LOOKBACK_MS, LISTS_STALE_MS, POLL_MS, type FeedHost } from './feed';
import { salesKeys } from './keys';
import { personChanged } from './state';
import type { Changes, SalesBackend } from './types';

const NOW = Date.parse('2026-09-16T10:00:00Z');
const row = (key: string) => readPersonRow({ personKey: key, sales: { stage: 'new' } });

function setUp() {
	let attentive = true;
	let attention = () => {};
	const host: FeedHost = {
		now: () => Date.now(),
		setInterval: (run, ms) => setInterval(run, ms),
		clearInterval: (handle) => clearInterval(handle as ReturnType<typeof setInterval>),
		attentive: () => attentive,
		onAttention: (run) => ((attention = run), () => (attention = () => {}))
	};
	const backend = {
		people: vi.fn(async () => ({ rows: [row('a')], nextCursor: null, counts: {} })),
		person: vi.fn(async (key: string) => readPerson({ personKey: key, sales: { stage: 'quoted' } })),
		changes: vi.fn(async (): Promise<Changes> => ({ now: '2026-09-16T09:59:00.000Z', personKeys: [], more: false }))
	};
	const api = new CachedSalesApi(backend as unknown as SalesBackend, host.now);
	const feed = new ChangeFeed(api, host);
	return { api, backend, feed, host, setAttentive: (on: boolean) => (attentive = on), attend: () => attention() };
}

const stale = (api: CachedSalesApi, key: string) => api.cache.entries.get(key)!.fetchedAt === 0;

beforeEach(() => {
	vi.useFakeTimers();
	vi.setSystemTime(NOW);
});
afterEach(() => vi.useRealTimers());

describe('the change feed', () => {
	it('asks nothing while the cache is empty', async () => {
		const { backend, feed } = setUp();
		await feed.poll();
		expect(backend.changes).not.toHaveBeenCalled();
	});

	it("asks from two minutes back, then from the answer's now, and refreshes only the people it holds", async () => {
		const { api, backend, feed } = setUp();
		await api.person('a');
		await api.people();
		backend.changes.mockResolvedValueOnce({ now: '2026-09-16T09:58:30.000Z', personKeys: ['a'], more: false });
		const before = get(personChanged).seq;
		await feed.poll();
		expect(backend.changes).toHaveBeenLastCalledWith(new Date(NOW - FEED_LOOKBACK_MS).toISOString());
		expect(backend.person).toHaveBeenCalledTimes(2);
		expect(api.cache.peek(salesKeys.people())).toMatchObject({ rows: [{ sales: { stage: 'quoted' } }] });
		expect(get(personChanged)).toMatchObject({ seq: before + 1, personKey: 'a', state: { sales: { stage: 'quoted' } } });
		expect(stale(api, salesKeys.people())).toBe(false);
		await feed.poll();
		expect(backend.changes).toHaveBeenLastCalledWith('2026-09-16T09:58:30.000Z');
	});

	it('marks the lists stale for people it does not hold, and for lead keys', async () => {
		const { api, backend, feed } = setUp();
		await api.people();
		backend.changes.mockResolvedValueOnce({ now: 'x', personKeys: ['zed'], more: false });
		await feed.poll();
		expect(backend.people).toHaveBeenCalledTimes(1);
		expect(stale(api, salesKeys.people())).toBe(true);
		await api.people();
		await vi.runOnlyPendingTimersAsync();
		backend.changes.mockResolvedValueOnce({ now: 'y', personKeys: ['lead:L1'], more: false });
		await feed.poll();
		expect(stale(api, salesKeys.people())).toBe(true);
		expect(backend.person).not.toHaveBeenCalled();
	});

	it('with more to tell, marks everything stale and refreshes nobody one by one', async () => {
		const { api, backend, feed } = setUp();
		await api.person('a');
		backend.changes.mockResolvedValueOnce({ now: 'x', personKeys: ['a'], more: true });
		await feed.poll();
		expect(backend.person).toHaveBeenCalledTimes(1);
		expect(stale(api, salesKeys.person('a'))).toBe(true);
	});

	it.each([
		[400, 'invalid', true, true],
		[404, 'not_deployed', false, true],
		[500, 'server', false, false]
	])('after a %i it marks the person stale: %s → %s, the lists: %s', async (status, code, person, lists) => {
		const { api, backend, feed } = setUp();
		await api.person('a');
		await api.people();
		backend.changes.mockRejectedValueOnce(new SalesApiFailure('no', code as 'server', status));
		await feed.poll();
		expect(stale(api, salesKeys.person('a'))).toBe(person);
		expect(stale(api, salesKeys.people())).toBe(lists);
	});

	it('polls every 30 s only while the page has attention, on attention, and shares a poll under way', async () => {
		const { api, backend, feed, setAttentive, attend } = setUp();
		await api.people();
		feed.start();
		await vi.advanceTimersByTimeAsync(POLL_MS);
		expect(backend.changes).toHaveBeenCalledTimes(1);
		setAttentive(false);
		await vi.advanceTimersByTimeAsync(POLL_MS);
		expect(backend.changes).toHaveBeenCalledTimes(1);
		attend();
		attend();
		await vi.advanceTimersByTimeAsync(0);
		expect(backend.changes).toHaveBeenCalledTimes(2);
		await vi.advanceTimersByTimeAsync(LISTS_STALE_MS - 2 * POLL_MS);
		expect(stale(api, salesKeys.people())).toBe(true);
		feed.stop();
		setAttentive(true);
		await vi.advanceTimersByTimeAsync(POLL_MS * 4);
		expect(backend.changes).toHaveBeenCalledTimes(2);
	});
});
