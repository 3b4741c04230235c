// The sales cache: answers of reads kept by key, served at once when present
// and fetched again in the background once older than their freshness.
//
// Invariants: at most one fetch per key runs at a time; an answer fetched
// while the cache was cleared is returned but never stored; a key changed
// locally during its first fetch is fetched once more, so an older answer
// never overwrites a newer local change. Every value handed out is a copy.

export interface CacheEntry {
	data: unknown;
	/** `data` as JSON text, made at its first hand-out: every later copy is one parse. */
	text: string | undefined;
	has: boolean;
	fetchedAt: number;
	readAt: number;
	answeredAt: number;
	ttl: number;
	fetcher: (() => Promise<unknown>) | null;
	inflight: Promise<unknown> | null;
	patches: number;
	followers: Set<(data: unknown) => void>;
}

export const MAX_ENTRIES = 300;

// Cached values are the website's JSON answers read into records, so a JSON
// round trip copies them whole, and several times faster than structuredClone.
const copy = <T>(value: T): T => (value === undefined ? value : (JSON.parse(JSON.stringify(value)) as T));

/** A copy of the entry's data; its text is kept, as screens read the same data many times between changes. */
function handOut<T>(entry: CacheEntry): T {
	if (entry.data === undefined) return undefined as T;
	entry.text ??= JSON.stringify(entry.data);
	return JSON.parse(entry.text) as T;
}

/** Sets the entry's data, forgetting the text of the data before. */
function hold(entry: CacheEntry, data: unknown): void {
	entry.data = data;
	entry.text = undefined;
}
export type KeyMatch = (key: string) => boolean;

export class SalesCache {
	readonly entries = new Map<string, CacheEntry>();
	generation = 0;

	constructor(private readonly now: () => number = Date.now) {}

	private entry(key: string): CacheEntry {
		let entry = this.entries.get(key);
		if (!entry) {
			entry = {
				data: undefined,
				text: undefined,
				has: false,
				fetchedAt: 0,
				readAt: 0,
				answeredAt: 0,
				ttl: 0,
				fetcher: null,
				inflight: null,
				patches: 0,
				followers: new Set()
			};
			this.entries.set(key, entry);
		}
		return entry;
	}

	/** The data under `key`, fetched when missing; stale data is answered at once and fetched again behind it. */
	async read<T>(key: string, ttl: number, fetcher: () => Promise<T>): Promise<T> {
		const entry = this.entry(key);
		entry.fetcher = fetcher;
		entry.ttl = ttl;
		entry.readAt = this.now();
		this.trim();
		if (entry.has) {
			if (this.now() - entry.fetchedAt > ttl) this.fetch(key).catch(() => {});
			return handOut<T>(entry);
		}
		return copy((await this.fetch(key)) as T);
	}

	/** Fetches `key` again with its recorded fetcher, sharing a fetch already under way. */
	fetch(key: string): Promise<unknown> {
		const entry = this.entry(key);
		if (entry.inflight) return entry.inflight;
		const fetcher = entry.fetcher;
		if (!fetcher) return Promise.resolve(entry.data);
		const generation = this.generation;
		const run = (async () => {
			const patches = entry.patches;
			let data = await fetcher();
			if (entry.patches !== patches && this.generation === generation) data = await fetcher();
			if (this.generation !== generation) return data;
			const now = this.now();
			hold(entry, data);
			Object.assign(entry, { has: true, fetchedAt: now, answeredAt: now });
			this.tell(entry);
			return data;
		})();
		const shared = run.finally(() => {
			if (entry.inflight === shared) entry.inflight = null;
		});
		entry.inflight = shared;
		return shared;
	}

	/** Stores `data` under `key` as freshly fetched and tells the followers. */
	put(key: string, data: unknown): void {
		const entry = this.entry(key);
		const now = this.now();
		hold(entry, copy(data));
		Object.assign(entry, { has: true, fetchedAt: now, answeredAt: now });
		entry.patches++;
		this.tell(entry);
	}

	peek<T>(key: string): T | undefined {
		const entry = this.entries.get(key);
		return entry?.has ? handOut<T>(entry) : undefined;
	}

	has(key: string): boolean {
		return !!this.entries.get(key)?.has;
	}

	get isEmpty(): boolean {
		for (const entry of this.entries.values()) if (entry.has) return false;
		return true;
	}

	/** Tells `listener` each new value of `key` until the returned function is called. */
	follow(key: string, listener: (data: unknown) => void): () => void {
		const entry = this.entry(key);
		const own = (data: unknown) => listener(data);
		entry.followers.add(own);
		return () => entry.followers.delete(own);
	}

	/**
	 * Applies `change` to every matching key that holds data. `change` gets a
	 * copy and returns the new value, or undefined to leave the key as it was.
	 */
	update(match: KeyMatch, change: (data: unknown, key: string) => unknown): void {
		for (const [key, entry] of this.entries) {
			if (!entry.has || !match(key)) continue;
			const next = change(handOut(entry), key);
			if (next === undefined) continue;
			hold(entry, next);
			entry.patches++;
			this.tell(entry);
		}
	}

	/** Marks matching keys stale; a key being fetched is fetched once more, as its answer may predate the change. */
	markStale(match: KeyMatch): void {
		for (const [key, entry] of this.entries)
			if (match(key)) {
				entry.fetchedAt = 0;
				if (entry.inflight) entry.patches++;
			}
	}

	drop(match: KeyMatch): void {
		for (const [key, entry] of this.entries)
			if (match(key)) {
				hold(entry, undefined);
				entry.has = false;
			}
	}

	/** Fetches again, in the background, every followed key that matches. */
	revalidateFollowed(match: KeyMatch): void {
		for (const [key, entry] of this.entries) if (match(key) && entry.followers.size && entry.fetcher) this.fetch(key).catch(() => {});
	}

	refreshAll(): Promise<void> {
		this.markStale(() => true);
		const followed = [...this.entries].filter(([, e]) => e.followers.size && e.fetcher).map(([key]) => this.fetch(key).catch(() => {}));
		return Promise.all(followed).then(() => {});
	}

	/** Forgets everything but the followed keys, which are kept empty. */
	clear(): void {
		this.generation++;
		for (const [key, entry] of this.entries) {
			if (!entry.followers.size) {
				this.entries.delete(key);
				continue;
			}
			hold(entry, undefined);
			Object.assign(entry, { has: false, fetchedAt: 0, answeredAt: 0, inflight: null, patches: 0 });
		}
	}

	private tell(entry: CacheEntry): void {
		for (const follower of [...entry.followers]) {
			try {
				follower(handOut(entry));
			} catch (error) {
				console.error('[sales] a cache follower failed:', error);
			}
		}
	}

	private trim(): void {
		if (this.entries.size <= MAX_ENTRIES) return;
		const spare = [...this.entries].filter(([, e]) => !e.followers.size && !e.inflight).sort(([, a], [, b]) => a.readAt - b.readAt);
		for (const [key] of spare) {
			if (this.entries.size <= MAX_ENTRIES) break;
			this.entries.delete(key);
		}
	}
}
