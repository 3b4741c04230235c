import { describe, expect, it } from 'vitest';
import { SalesCache } from '$lib/sales-data/api/cache';
import { tellPersonChanged } from '$lib/sales-data/api/state';
import { SalesApiFailure } from '$lib/sales-data/api/failure';
import { QueryStore } from './query-store.svelte';

/** Reads the test answers by hand, in any order. */
function reads<T>() {
	const waiting: { resolve: (v: T) => void; reject: (e: unknown) => void }[] = [];
	const read = () => new Promise<T>((resolve, reject) => waiting.push({ resolve, reject }));
	const settle = async (i: number, value: T | Error) => {
		if (value instanceof Error) waiting[i].reject(value);
		else waiting[i].resolve(value);
		await new Promise((r) => setTimeout(r, 0));
	};
	return { read, settle, count: () => waiting.length };
}

describe('QueryStore', () => {
	it('shows the cached answer at once, reads again, and takes each new answer of its entry', async () => {
		const cache = new SalesCache();
		cache.put('people/a/jobs', ['cached']);
		const { read, settle } = reads<string[]>();
		const store = new QueryStore('people/a/jobs', read, cache, () => 42);
		const stop = store.start();
		expect([store.data, store.loading, store.at]).toEqual([['cached'], true, 42]);
		await settle(0, ['read']);
		expect([store.data, store.loading]).toEqual([['read'], false]);
		cache.put('people/a/jobs', ['written']);
		expect(store.data).toEqual(['written']);
		stop();
		cache.put('people/a/jobs', ['after']);
		expect(store.data).toEqual(['written']);
	});

	it('lets only the newest answer change it, and keeps the data when a read fails', async () => {
		const { read, settle } = reads<string>();
		const store = new QueryStore('people/a/files', read, new SalesCache());
		store.start();
		void store.reload();
		await settle(1, 'newer');
		await settle(0, 'older');
		expect(store.data).toBe('newer');
		void store.reload();
		await settle(2, new SalesApiFailure('Offline', 'network'));
		expect([store.data, store.error, store.loading]).toEqual(['newer', 'Offline', false]);
	});

	it('without a cache, reads again whenever a person changes, until stopped', async () => {
		const { read, settle, count } = reads<number>();
		const store = new QueryStore('people/a/jobs', read, null);
		const stop = store.start();
		await settle(0, 1);
		tellPersonChanged('b');
		expect(count()).toBe(2);
		await settle(1, 2);
		expect(store.data).toBe(2);
		stop();
		tellPersonChanged();
		expect(count()).toBe(2);
	});

	it('refreshes through the cache: the entry is fetched again and its answer taken', async () => {
		const cache = new SalesCache();
		let n = 0;
		const fetcher = async () => ++n;
		await cache.read('people/a/files', 60_000, fetcher);
		const store = new QueryStore('people/a/files', () => cache.read('people/a/files', 60_000, fetcher), cache);
		store.start();
		await new Promise((r) => setTimeout(r, 0));
		expect(store.data).toBe(1);
		await store.refresh();
		expect(store.data).toBe(2);
	});
});
