import { describe, expect, it, vi, type Mock } from 'vitest';
import { get } from 'svelte/store';
import { readPerson, readPersonRow, readStateChange } from '../records';
import { SalesCache, MAX_ENTRIES } from './cache';
import { CachedSalesApi } from './cached-api';
import { SalesApiFailure } from './failure';
import { salesKeys } from './keys';
import { personChanged } from './state';
import type { SalesBackend } from './types';

const row = (key: string, fields: Record<string, unknown> = {}) =>
	readPersonRow({ personKey: key, leadId: `lead-${key}`, name: key, sales: { stage: 'new' }, ...fields });
const change = (fields: Record<string, unknown> = {}) => readStateChange({ sales: { stage: 'connected' }, view: { heat: 'warm' }, ...fields });

function deferred<T>() {
	let resolve!: (value: T) => void;
	let reject!: (error: unknown) => void;
	const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)));
	return { promise, resolve, reject };
}

/** A back end whose every operation is a mock; `people` and `person` answer from the given rows. */
function scripted(rows = [row('a'), row('b')]) {
	const backend = {
		mode: 'live',
		people: vi.fn(async () => ({ rows: structuredClone(rows), nextCursor: null, counts: { new: rows.length } })),
		person: vi.fn(async (key: string) => readPerson({ ...rows.find((r) => r.personKey === key), standingNote: '' })),
		timeline: vi.fn(async () => ({ events: [], nextBefore: null })),
		needsYou: vi.fn(async () => ({ groups: [{ group: 'new', items: [{ personKey: 'a', row: structuredClone(rows[0]) }] }] }))
	} as Record<string, ReturnType<typeof vi.fn> | string>;
	return new Proxy(backend, {
		get: (target, name: string) => (target[name] ??= vi.fn(async () => change()))
	}) as unknown as { [K in keyof SalesBackend]: SalesBackend[K] & Mock };
}

function clocked() {
	let now = 1_000_000;
	return { now: () => now, advance: (ms: number) => (now += ms) };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('the cache', () => {
	it('answers a fresh entry without asking, a stale one at once while fetching behind it', async () => {
		const clock = clocked();
		const cache = new SalesCache(clock.now);
		let version = 0;
		const fetcher = vi.fn(async () => ({ version: ++version }));
		expect(await cache.read('k', 60_000, fetcher)).toEqual({ version: 1 });
		clock.advance(60_000);
		expect(await cache.read('k', 60_000, fetcher)).toEqual({ version: 1 });
		expect(fetcher).toHaveBeenCalledTimes(1);
		clock.advance(1);
		expect(await cache.read('k', 60_000, fetcher)).toEqual({ version: 1 });
		await flush();
		expect(fetcher).toHaveBeenCalledTimes(2);
		expect(cache.peek('k')).toEqual({ version: 2 });
	});

	it('shares one fetch per key and hands out copies', async () => {
		const cache = new SalesCache();
		const answer = deferred<{ list: number[] }>();
		const fetcher = vi.fn(() => answer.promise);
		const both = Promise.all([cache.read('k', 1000, fetcher), cache.read('k', 1000, fetcher)]);
		answer.resolve({ list: [1] });
		const [first, second] = await both;
		expect(fetcher).toHaveBeenCalledTimes(1);
		first.list.push(2);
		expect(second.list).toEqual([1]);
		expect(cache.peek('k')).toEqual({ list: [1] });
	});

	it('hands out the value of the last put or update, never one read before it', async () => {
		const cache = new SalesCache();
		cache.put('k', { n: 1 });
		expect(cache.peek('k')).toEqual({ n: 1 });
		cache.put('k', { n: 2 });
		expect(await cache.read('k', 60_000, async () => ({ n: 0 }))).toEqual({ n: 2 });
		cache.update(
			(key) => key === 'k',
			(data) => ({ n: (data as { n: number }).n + 1 })
		);
		expect(cache.peek('k')).toEqual({ n: 3 });
	});

	it('returns but never stores an answer that arrives after a clear', async () => {
		const cache = new SalesCache();
		const answer = deferred<string>();
		const read = cache.read('k', 1000, () => answer.promise);
		cache.clear();
		answer.resolve('old');
		expect(await read).toBe('old');
		expect(cache.has('k')).toBe(false);
	});

	it('keeps followed keys through a clear, emptied, and trims the least recently read unfollowed ones', async () => {
		const clock = clocked();
		const cache = new SalesCache(clock.now);
		await cache.read('followed', 1000, async () => 1);
		const seen: unknown[] = [];
		cache.follow('followed', (d) => seen.push(d));
		for (let i = 0; i < MAX_ENTRIES; i++) {
			clock.advance(1);
			await cache.read(`k${i}`, 1000, async () => i);
		}
		expect(cache.entries.size).toBe(MAX_ENTRIES);
		expect(cache.has('followed')).toBe(true);
		expect(cache.has('k0')).toBe(false);
		cache.clear();
		expect([...cache.entries.keys()]).toEqual(['followed']);
		expect(cache.has('followed')).toBe(false);
		cache.put('followed', 2);
		expect(seen).toEqual([2]);
	});

	it.each([
		[salesKeys.people({ owner: 'mine', stages: ['new', 'quoted'], q: '', includeArchived: false }), 'people?owner=mine&stages=new%2Cquoted'],
		[salesKeys.people(), 'people'],
		[salesKeys.timeline('e:a/b@x.io', { limit: 50, channel: 'sms' }), 'people/e%3Aa%2Fb%40x.io/timeline?channel=sms&limit=50'],
		[salesKeys.templates(undefined, 'm:1'), 'templates?personKey=m%3A1'],
		[salesKeys.analytics('7d'), 'analytics?range=7d'],
		[salesKeys.repActivity('rep-ann', 'ev 1'), 'reps/rep-ann/activity?before=ev%201']
	])('keys a read as %s', (key, expected) => expect(key).toBe(expected));
});

describe('writes and the cache', () => {
	async function primed() {
		const backend = scripted();
		const api = new CachedSalesApi(backend);
		await api.people({ owner: 'mine' });
		await api.person('a');
		await api.timeline('a');
		await api.timeline('a', { channel: 'sms' });
		await api.needsYou('mine');
		return { backend, api };
	}

	it('brings a state change into the person, every list row of them and the first timeline page', async () => {
		const { backend, api } = await primed();
		const event = { id: 'ev-9', type: 'owner.set', occurredAt: '2026-09-16T10:00:00Z', data: { uid: 'rep-ann', name: 'Ann' } };
		backend.setOwner.mockResolvedValueOnce(change({ sales: { stage: 'won' }, event }));
		const before = get(personChanged).seq;
		await api.setOwner('a', { uid: 'rep-ann' });
		const peek = <T>(key: string) => api.cache.peek<T>(key)!;
		const list = peek<{ rows: { sales: { stage: string } }[] }>(salesKeys.people({ owner: 'mine' }));
		const needs = peek<{ groups: { items: { row: { sales: { stage: string } } }[] }[] }>(salesKeys.needsYou('mine'));
		for (const r of [list.rows[0], peek(salesKeys.person('a'))])
			expect(r).toMatchObject({ sales: { stage: 'won' }, isCustomer: true, owner: { uid: 'rep-ann', name: 'Ann' } });
		expect(list.rows[1].sales.stage).toBe('new');
		expect(needs.groups[0].items[0].row.sales.stage).toBe('won');
		expect(peek<{ events: { id: string }[] }>(salesKeys.timeline('a')).events.map((e) => e.id)).toEqual(['ev-9']);
		const stale = (key: string) => api.cache.entries.get(key)!.fetchedAt === 0;
		expect([salesKeys.timeline('a', { channel: 'sms' }), salesKeys.people({ owner: 'mine' }), salesKeys.needsYou('mine')].every(stale)).toBe(true);
		expect(stale(salesKeys.timeline('a'))).toBe(false);
		expect(get(personChanged)).toMatchObject({ seq: before + 1, personKey: 'a', state: { owner: { uid: 'rep-ann' } } });
	});

	it('replaces the last event only with a contact event that is not older', async () => {
		const { backend, api } = await primed();
		const call = (id: string, type: string, at: string) => change({ event: { id, type, occurredAt: at } });
		backend.recordOutcome
			.mockResolvedValueOnce(call('e1', 'call.out', '2026-09-16T10:00:00Z'))
			.mockResolvedValueOnce(call('e2', 'call.out', '2026-09-16T09:00:00Z'))
			.mockResolvedValueOnce(call('e3', 'note', '2026-09-16T11:00:00Z'));
		for (let i = 0; i < 3; i++) await api.recordOutcome('a', {});
		expect((await api.person('a')).lastEvent?.occurredAt).toBe('2026-09-16T10:00:00Z');
		expect((await api.timeline('a')).events.map((e) => e.id)).toEqual(['e1', 'e2', 'e3']);
	});

	it('fetches a list once more when a write lands while it is being fetched', async () => {
		const backend = scripted();
		const api = new CachedSalesApi(backend);
		const old = deferred<unknown>();
		backend.people.mockReturnValueOnce(old.promise);
		const reading = api.people();
		await api.setStage('a', { stage: 'won' });
		old.resolve({ rows: [row('a')], nextCursor: null, counts: {} });
		await reading;
		expect(backend.people).toHaveBeenCalledTimes(2);
	});

	it('leaves a failed write without effect', async () => {
		const { backend, api } = await primed();
		backend.setStage.mockRejectedValueOnce(new SalesApiFailure('Say why', 'invalid', 400));
		await expect(api.setStage('a', { stage: 'lost' })).rejects.toThrow('Say why');
		expect(api.cache.entries.get(salesKeys.people({ owner: 'mine' }))!.fetchedAt).toBeGreaterThan(0);
		expect((await api.person('a')).sales.stage).toBe('new');
	});

	it('takes a lead out of the cached pool even when the take loses the race with 409', async () => {
		const backend = scripted();
		const api = new CachedSalesApi(backend);
		backend.handoverPool.mockResolvedValue({
			rows: [
				{ leadId: 'L1', personKey: 'a' },
				{ leadId: 'L2', personKey: 'b' }
			]
		});
		await api.handoverPool();
		backend.takeFromPool.mockRejectedValueOnce(new SalesApiFailure('Taken by Sam', 'invalid', 409));
		await expect(api.takeFromPool('L1')).rejects.toThrow('Taken by Sam');
		expect(api.cache.peek(salesKeys.handoverPool())).toEqual({ rows: [{ leadId: 'L2', personKey: 'b' }] });
		expect(api.cache.entries.get(salesKeys.handoverPool())!.fetchedAt).toBe(0);
	});

	it('settles an appointment request in every cached list and applies the answer to its person', async () => {
		const { backend, api } = await primed();
		const request = { id: 'r1', personKey: 'a', status: 'pending' };
		backend.appointmentRequests.mockImplementation(async () => ({ requests: [structuredClone(request)] }));
		await api.appointmentRequests('pending');
		await api.appointmentRequests('all');
		backend.confirmAppointmentRequest.mockResolvedValueOnce(change({ sales: { stage: 'survey_booked' } }));
		await api.confirmAppointmentRequest('r1', { at: '2026-09-17T10:00:00Z' });
		expect(api.cache.peek(salesKeys.appointmentRequests('pending'))).toEqual({ requests: [] });
		expect(api.cache.peek(salesKeys.appointmentRequests('all'))).toEqual({ requests: [{ ...request, status: 'confirmed' }] });
		expect((await api.person('a')).sales.stage).toBe('survey_booked');
	});

	it('keeps files, reps, templates and the standing note in step with their writes', async () => {
		const { backend, api } = await primed();
		backend.files.mockResolvedValue({ files: [{ id: 'f1' }] });
		await api.files('a');
		await api.files('b');
		backend.uploadFile.mockResolvedValueOnce({ id: 'f2' });
		await api.uploadFile('a', { kind: 'plan', name: 'p.pdf', contentType: 'application/pdf', size: 1 }, new Uint8Array(1));
		expect(api.cache.peek(salesKeys.files('a'))).toEqual({ files: [{ id: 'f2' }, { id: 'f1' }] });
		expect(api.cache.entries.get(salesKeys.files('b'))!.fetchedAt).toBe(0);
		await api.deleteFile('b', 'f1');
		expect(api.cache.peek(salesKeys.files('a'))).toEqual({ files: [{ id: 'f2' }] });
		expect(api.cache.peek(salesKeys.files('b'))).toEqual({ files: [] });

		backend.reps.mockResolvedValue({ reps: [{ uid: 'rep-ann', weight: 1, paused: false }] });
		await api.reps();
		await api.updateRep('rep-ann', { weight: 0.5, paused: undefined });
		expect(api.cache.peek(salesKeys.reps())).toEqual({ reps: [{ uid: 'rep-ann', weight: 0.5, paused: false }] });

		backend.templates.mockResolvedValue({ templates: [] });
		await api.templates('sms');
		await api.createTemplate({ id: 't' });
		expect(api.cache.has(salesKeys.templates('sms'))).toBe(false);

		await api.saveStandingNote('a', 'Gate code 1234');
		expect((await api.person('a')).standingNote).toBe('Gate code 1234');
	});

	it('refreshes one person at a time, copying the row into cached lists; a failure marks the person stale', async () => {
		const { backend, api } = await primed();
		const answer = deferred<unknown>();
		backend.person.mockReturnValueOnce(answer.promise);
		const both = Promise.all([api.refreshPerson('a'), api.refreshPerson('a')]);
		answer.resolve(readPerson({ ...row('a', { name: 'Ann Renamed' }) }));
		await both;
		expect(backend.person).toHaveBeenCalledTimes(2);
		expect((await api.people({ owner: 'mine' })).rows[0].name).toBe('Ann Renamed');
		backend.person.mockRejectedValueOnce(new SalesApiFailure('down', 'network'));
		expect(await api.refreshPerson('a')).toBeNull();
		expect(api.cache.entries.get(salesKeys.person('a'))!.fetchedAt).toBe(0);
		expect(api.holds('a')).toBe(true);
		expect(api.holds('nobody')).toBe(false);
	});
});
