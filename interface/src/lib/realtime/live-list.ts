// A listener's documents kept by id and changed only where a snapshot says
// they changed, so a snapshot that changes nothing costs nothing, and only
// new or modified documents are converted.

import { documentMillis } from '$lib/cloud/document-time';
import type { ItemChange, SnapshotItem } from './manager';

interface Entry<T> {
	value: T;
	/** Creation time for ordering; 0 when unreadable. */
	millis: number;
}

/**
 * Entries newest first, the same as a stable sort by `millis` descending.
 * Snapshots mostly come already in order, oldest or newest first, and those
 * are answered in one pass.
 */
function newestFirst<T>(entries: Entry<T>[]): Entry<T>[] {
	let descending = true;
	let ascending = true;
	for (let i = 1; i < entries.length && (descending || ascending); i++) {
		const step = entries[i].millis - entries[i - 1].millis;
		if (step > 0) descending = false;
		if (step <= 0) ascending = false;
	}
	if (descending) return entries;
	if (ascending) return entries.reverse();
	return entries.sort((a, b) => b.millis - a.millis);
}

export class LiveList<T> {
	private entries = new Map<string, Entry<T>>();
	private sorted: T[] = [];

	constructor(private readonly convert: (item: SnapshotItem) => T) {}

	/** Applies a snapshot's changes; false when there were none. */
	apply(changes: ItemChange[]): boolean {
		if (changes.length === 0) return false;
		for (const { type, item } of changes) {
			if (type === 'removed') this.entries.delete(item.id);
			else this.entries.set(item.id, { value: this.convert(item), millis: documentMillis(item.data.createdAt) ?? 0 });
		}
		this.sorted = newestFirst([...this.entries.values()]).map((entry) => entry.value);
		return true;
	}

	/** Newest `createdAt` first. */
	values(): T[] {
		return this.sorted;
	}

	has(id: string): boolean {
		return this.entries.has(id);
	}
}
