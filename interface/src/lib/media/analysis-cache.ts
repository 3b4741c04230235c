// Analyses kept in the page's local storage until they are saved natively:
// a cache of every analysis by media id, and a queue of those not yet saved
// (at most one entry per id, the latest). Unreadable text reads as empty and
// is replaced at the next write. Storage is capped: when a write fails, the
// synced cache entries (already saved natively) are dropped and
// the write is tried once more.

import type { AnalysisResult } from './records';

export const CACHE_KEY = 'media_analysis_cache';
export const QUEUE_KEY = 'media_analysis_sync_queue';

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

export type AnalysisCacheMap = Record<string, CacheEntry>;

export interface PushOutcome {
	succeeded: number;
	failed: number;
}

function readJson<T>(storage: Storage, key: string, isShape: (value: unknown) => boolean, empty: () => T): T {
	try {
		const text = storage.getItem(key);
		if (text === null) return empty();
		const value: unknown = JSON.parse(text);
		return isShape(value) ? (value as T) : empty();
	} catch {
		return empty();
	}
}

const isObject = (value: unknown) => typeof value === 'object' && value !== null && !Array.isArray(value);

export class AnalysisCache {
	constructor(
		private readonly storage: Storage,
		private readonly now: () => Date = () => new Date()
	) {}

	readCache(): AnalysisCacheMap {
		return readJson(this.storage, CACHE_KEY, isObject, () => ({}));
	}

	readQueue(): QueueEntry[] {
		return readJson(this.storage, QUEUE_KEY, Array.isArray, () => []);
	}

	/**
	 * Caches an analysis and, when not synced, queues it in place of any
	 * earlier entry of the id. Returns false when storage refused either
	 * write even after freeing space; the caller then saves it another way.
	 */
	cache(mediaFileId: string, result: AnalysisResult, synced: boolean): boolean {
		const at = this.now().toISOString();
		const cache = this.readCache();
		cache[mediaFileId] = { result, savedAt: at, synced };
		let stored = this.write(CACHE_KEY, cache);
		if (!synced) {
			const queue = this.readQueue().filter((entry) => entry.mediaFileId !== mediaFileId);
			queue.push({ mediaFileId, analysisData: result, queuedAt: at });
			stored = this.write(QUEUE_KEY, queue) && stored;
		}
		return stored;
	}

	/** Caches analyses the native store already holds, in one write; false when storage refused it. */
	cacheSaved(results: [mediaFileId: string, result: AnalysisResult][]): boolean {
		if (results.length === 0) return true;
		const at = this.now().toISOString();
		const cache = this.readCache();
		for (const [mediaFileId, result] of results) cache[mediaFileId] = { result, savedAt: at, synced: true };
		return this.write(CACHE_KEY, cache);
	}

	/** Marks one analysis saved natively: flagged synced and out of the queue. */
	markSynced(mediaFileId: string): void {
		const cache = this.readCache();
		if (cache[mediaFileId]) {
			cache[mediaFileId].synced = true;
			this.write(CACHE_KEY, cache);
		}
		this.write(QUEUE_KEY, this.readQueue().filter((entry) => entry.mediaFileId !== mediaFileId));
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

	/** Writes one key; on failure frees the synced cache entries and tries once more. */
	private write(key: string, value: unknown): boolean {
		try {
			this.storage.setItem(key, JSON.stringify(value));
			return true;
		} catch (first) {
			console.error('Failed to cache analysis:', first);
		}
		const retry = key === CACHE_KEY ? (value as AnalysisCacheMap) : undefined;
		const freed = this.withoutSynced(retry ?? this.readCache());
		try {
			this.storage.setItem(CACHE_KEY, JSON.stringify(freed));
			if (key !== CACHE_KEY) this.storage.setItem(key, JSON.stringify(value));
			return true;
		} catch (second) {
			console.error('Failed to cache analysis:', second);
			return false;
		}
	}

	/** The cache without its synced entries, which the native store holds already. */
	private withoutSynced(cache: AnalysisCacheMap): AnalysisCacheMap {
		return Object.fromEntries(Object.entries(cache).filter(([, entry]) => !entry.synced));
	}
}
