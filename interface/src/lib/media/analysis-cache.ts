// Analyses kept in the page's local storage until they are saved natively:
// a cache of every analysis by media id, and a queue of those not yet saved
// (at most one entry per id, the latest).
//
// Each cached analysis has a key of its own, so that caching one writes one
// entry and not the text of every other. Earlier builds kept the whole cache
// under one key; its entries move to their own keys at the first use and the
// old key goes. Unreadable text reads as empty and is replaced at the next
// write. Storage is capped: when a write fails, the oldest synced cache
// entries (already saved natively) are dropped one by one and the write is
// tried again after each.

import type { AnalysisResult } from './records';
import { isObject } from '$lib/records/read';

/** The whole cache as one object: the form earlier builds wrote, read once to move it. */
export const CACHE_KEY = 'media_analysis_cache';
export const QUEUE_KEY = 'media_analysis_sync_queue';
const ENTRY_PREFIX = `${CACHE_KEY}:`;

/** The storage key of one media id's cached analysis. */
export const entryKey = (mediaFileId: string) => ENTRY_PREFIX + mediaFileId;

export interface CacheEntry {
	result: AnalysisResult;
	savedAt: string;
	synced: boolean;
}

export interface QueueEntry {
	mediaFileId: string;
	analysisData: AnalysisResult;
	queuedAt: string;
}

export interface PushOutcome {
	succeeded: number;
	failed: number;
}

const isEntry = (value: unknown): value is CacheEntry => isObject(value) && isObject(value.result);

function readJson(storage: Storage, key: string): unknown {
	try {
		const text = storage.getItem(key);
		return text === null ? null : JSON.parse(text);
	} catch {
		return null;
	}
}

export class AnalysisCache {
	private moved = false;

	constructor(
		private readonly storage: Storage,
		private readonly now: () => Date = () => new Date()
	) {}

	/** The cached analysis of one id, or null. */
	entry(mediaFileId: string): CacheEntry | null {
		this.moveSingleKey();
		const value = readJson(this.storage, entryKey(mediaFileId));
		return isEntry(value) ? value : null;
	}

	/** The ids with a cached analysis. */
	cachedIds(): Set<string> {
		this.moveSingleKey();
		return new Set(this.entryKeys().map((key) => key.slice(ENTRY_PREFIX.length)));
	}

	readQueue(): QueueEntry[] {
		const value = readJson(this.storage, QUEUE_KEY);
		return Array.isArray(value) ? (value as QueueEntry[]) : [];
	}

	/**
	 * Caches an analysis and, when not synced, queues it in place of any
	 * earlier entry of the id. Returns false when storage refused either
	 * write even after freeing space; the caller then saves it another way.
	 */
	cache(mediaFileId: string, result: AnalysisResult, synced: boolean): boolean {
		this.moveSingleKey();
		const at = this.now().toISOString();
		let stored = this.write(entryKey(mediaFileId), { result, savedAt: at, synced });
		if (!synced) {
			const queue = this.readQueue().filter((entry) => entry.mediaFileId !== mediaFileId);
			queue.push({ mediaFileId, analysisData: result, queuedAt: at });
			stored = this.write(QUEUE_KEY, queue) && stored;
		}
		return stored;
	}

	/** Caches analyses the native store already holds; false when storage refused one. */
	cacheSaved(results: [mediaFileId: string, result: AnalysisResult][]): boolean {
		this.moveSingleKey();
		const at = this.now().toISOString();
		let stored = true;
		for (const [mediaFileId, result] of results) {
			stored = this.write(entryKey(mediaFileId), { result, savedAt: at, synced: true }) && stored;
		}
		return stored;
	}

	/** Marks one analysis saved natively: flagged synced and out of the queue. */
	markSynced(mediaFileId: string): void {
		const entry = this.entry(mediaFileId);
		if (entry) this.write(entryKey(mediaFileId), { ...entry, synced: true });
		this.write(
			QUEUE_KEY,
			this.readQueue().filter((queued) => queued.mediaFileId !== mediaFileId)
		);
	}

	/** Saves each queued analysis in order; a failed one is logged and stays queued. */
	async push(save: (mediaFileId: string, result: AnalysisResult) => Promise<unknown>): Promise<PushOutcome> {
		const outcome: PushOutcome = { succeeded: 0, failed: 0 };
		for (const entry of this.readQueue()) {
			try {
				await save(entry.mediaFileId, entry.analysisData);
				this.markSynced(entry.mediaFileId);
				outcome.succeeded += 1;
			} catch (error) {
				console.error('Failed to sync analysis:', entry.mediaFileId, error);
				outcome.failed += 1;
			}
		}
		return outcome;
	}

	/**
	 * Moves the entries of the single-key form to keys of their own, once. An
	 * entry already under its own key is newer and stays. Space is freed as
	 * for any write, the old text going first; an unsynced entry that still
	 * finds no room remains in the queue.
	 */
	private moveSingleKey(): void {
		if (this.moved) return;
		this.moved = true;
		if (this.storage.getItem(CACHE_KEY) === null) return;
		const old = readJson(this.storage, CACHE_KEY);
		const entries = Object.entries(isObject(old) ? old : {}).filter(
			(pair): pair is [string, CacheEntry] => isEntry(pair[1]) && this.storage.getItem(entryKey(pair[0])) === null
		);
		// Unsynced first: they are the ones the native store lacks.
		entries.sort(([, a], [, b]) => Number(a.synced) - Number(b.synced));
		for (const [mediaFileId, entry] of entries) {
			const text = JSON.stringify(entry);
			if (this.tryWrite(entryKey(mediaFileId), text, false)) continue;
			this.storage.removeItem(CACHE_KEY);
			this.writeText(entryKey(mediaFileId), text);
		}
		this.storage.removeItem(CACHE_KEY);
	}

	/** Writes one key; on failure frees the oldest synced entries one at a time, retrying after each. */
	private write(key: string, value: unknown): boolean {
		return this.writeText(key, JSON.stringify(value));
	}

	private writeText(key: string, text: string): boolean {
		if (this.tryWrite(key, text)) return true;
		for (const synced of this.syncedOldestFirst(key)) {
			this.storage.removeItem(synced);
			if (this.tryWrite(key, text, false)) return true;
		}
		return false;
	}

	/** One attempt; the first failure of a write is logged, the retries that free space are not. */
	private tryWrite(key: string, text: string, log = true): boolean {
		try {
			this.storage.setItem(key, text);
			return true;
		} catch (error) {
			if (log) console.error('Failed to cache analysis:', error);
			return false;
		}
	}

	private entryKeys(): string[] {
		const keys: string[] = [];
		for (let i = 0; i < this.storage.length; i++) {
			const key = this.storage.key(i);
			if (key?.startsWith(ENTRY_PREFIX)) keys.push(key);
		}
		return keys;
	}

	/** The keys of synced entries other than `except`, oldest first; unreadable entries count as synced. */
	private syncedOldestFirst(except: string): string[] {
		const synced: [key: string, savedAt: string][] = [];
		for (const key of this.entryKeys()) {
			if (key === except) continue;
			const value = readJson(this.storage, key);
			if (!isEntry(value)) synced.push([key, '']);
			else if (value.synced) synced.push([key, String(value.savedAt)]);
		}
		return synced.sort(([, a], [, b]) => (a < b ? -1 : a > b ? 1 : 0)).map(([key]) => key);
	}
}
