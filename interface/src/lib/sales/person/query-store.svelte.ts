// A keyed read of one of the panel's sections (a person's jobs, their files).
// It shows the cached answer at once and reads again; then it follows its
// cache entry, or, without a cache (sample data), reads again whenever a
// person changes. Only the newest answer may change it; a failed read keeps
// the data and says why.

import { get } from 'svelte/store';
import { liveSalesApi, personChanged } from '$lib/sales-data/api';
import type { SalesCache } from '$lib/sales-data/api/cache';
import { reasonText } from '$lib/native';

export class QueryStore<T> {
	data = $state<T | null>(null);
	loading = $state(false);
	error = $state<string | null>(null);
	/** When the shown data was taken, epoch ms. */
	at = $state<number | null>(null);
	private answers = 0;

	constructor(
		private readonly key: string,
		private readonly read: () => Promise<T>,
		private readonly cache: SalesCache | null,
		private readonly now: () => number = Date.now
	) {}

	/** Shows what the cache holds, reads again and keeps following; answers the function that stops it. */
	start(): () => void {
		let stop: () => void;
		if (this.cache) {
			const cached = this.cache.peek<T>(this.key);
			if (cached !== undefined) this.take(++this.answers, cached);
			stop = this.cache.follow(this.key, (data) => this.take(++this.answers, data as T));
		} else {
			let seen = get(personChanged).seq;
			stop = personChanged.subscribe(({ seq }) => {
				if (seq === seen) return;
				seen = seq;
				void this.reload();
			});
		}
		void this.reload();
		return stop;
	}

	/** Reads again. */
	reload(): Promise<void> {
		return this.settle(this.read);
	}

	/** Asks the cache to fetch the entry again and takes its answer; without a cache, reads again. */
	refresh(): Promise<void> {
		const cache = this.cache;
		return cache ? this.settle(() => cache.fetch(this.key) as Promise<T>) : this.reload();
	}

	private async settle(read: () => Promise<T>): Promise<void> {
		const answer = ++this.answers;
		this.loading = true;
		try {
			this.take(answer, await read());
		} catch (error) {
			if (answer !== this.answers) return;
			this.error = reasonText(error);
			this.loading = false;
		}
	}

	private take(answer: number, data: T) {
		if (answer !== this.answers) return;
		this.data = data;
		this.error = null;
		this.loading = false;
		this.at = this.now();
	}
}

/** A store for a panel section's read, following the live cache when there is one. */
export const personQuery = <T>(key: string, read: () => Promise<T>) => new QueryStore(key, read, liveSalesApi()?.cache ?? null);
