import { describe, expect, it } from 'vitest';
import { readPerson, readSalesState, readSalesView } from '$lib/sales-data/records';
import { ev } from '$lib/sales-data/testing/fixtures';
import type { SalesBackend, TimelinePage } from '$lib/sales-data/api/types';
import { PersonLoader } from './person-loader.svelte';

/** A back end whose answers the test releases by hand. */
function scripted() {
	const waiting: { key: string; what: string; resolve: (v: unknown) => void }[] = [];
	const ask = (key: string, what: string) => new Promise((resolve) => waiting.push({ key, what, resolve }));
	const api = {
		person: (key: string) => ask(key, 'person'),
		timeline: (key: string, q?: { before?: string }) => ask(key, q?.before ? `older:${q.before}` : 'timeline')
	} as unknown as SalesBackend;
	const answer = async (key: string, what: string, value: unknown) => {
		const i = waiting.findIndex((w) => w.key === key && w.what === what);
		if (i < 0) throw new Error(`nothing asked ${what} of ${key}`);
		waiting.splice(i, 1)[0].resolve(value);
		await new Promise((r) => setTimeout(r, 0));
	};
	return { api, answer };
}

const person = (key: string, name: string) => readPerson({ personKey: key, name, sales: { stage: 'new' }, view: {} });
const page = (events: ReturnType<typeof ev>[], nextBefore: string | null = null): TimelinePage => ({ events, nextBefore });

describe('PersonLoader', () => {
	it('drops a late answer for the person shown before', async () => {
		const { api, answer } = scripted();
		const loader = new PersonLoader(() => api);
		void loader.open('a');
		void loader.open('b');
		await answer('b', 'person', person('b', 'Bea'));
		await answer('b', 'timeline', page([]));
		await answer('a', 'person', person('a', 'Al'));
		await answer('a', 'timeline', page([ev('note', '2026-12-15T10:00:00.000Z')]));
		expect(loader.person?.name).toBe('Bea');
		expect(loader.events).toEqual([]);
	});

	it('puts older pages before the shown events, skipping any already shown, and keeps them on reload', async () => {
		const { api, answer } = scripted();
		const loader = new PersonLoader(() => api);
		const newer = ev('note', '2026-12-15T10:00:00.000Z', { id: 'n' });
		const older = ev('note', '2026-12-14T10:00:00.000Z', { id: 'o' });
		void loader.open('a');
		await answer('a', 'person', person('a', 'Al'));
		await answer('a', 'timeline', page([newer], 'cursor-1'));
		const more = loader.loadOlder();
		expect(await loader.loadOlder()).toBe(false);
		await answer('a', 'older:cursor-1', page([older, newer], null));
		await more;
		expect(loader.events.map((e) => e.id)).toEqual(['o', 'n']);
		void loader.reload();
		await answer('a', 'person', person('a', 'Al'));
		await answer('a', 'timeline', page([newer, ev('note', '2026-12-15T11:00:00.000Z', { id: 'x' })]));
		expect(loader.events.map((e) => e.id)).toEqual(['o', 'n', 'x']);
	});

	it('takes a write’s answer only for the person it was made for', async () => {
		const { api, answer } = scripted();
		const loader = new PersonLoader(() => api);
		void loader.open('b');
		await answer('b', 'person', person('b', 'Bea'));
		await answer('b', 'timeline', page([]));
		const change = { sales: readSalesState({ stage: 'lost' }), view: readSalesView({}), event: ev('stage.set', '2026-12-15T10:00:00.000Z') };
		loader.apply('a', change);
		expect(loader.person?.sales.stage).toBe('new');
		loader.apply('b', change);
		expect(loader.person?.sales.stage).toBe('lost');
		expect(loader.events).toHaveLength(1);
	});

	it('keeps the shown person when a later reload fails', async () => {
		const { api, answer } = scripted();
		const loader = new PersonLoader(() => api);
		void loader.open('a');
		await answer('a', 'person', person('a', 'Al'));
		await answer('a', 'timeline', page([]));
		const failing = { ...api, person: () => Promise.reject(new Error('offline')), timeline: () => Promise.resolve(page([])) } as unknown as SalesBackend;
		(loader as unknown as { api: () => SalesBackend }).api = () => failing;
		await loader.reload();
		expect(loader.person?.name).toBe('Al');
		expect(loader.error).toBe('offline');
	});
});
