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
		this.sorted = [...this.entries.values()].sort((a, b) => b.millis - a.millis).map((entry) => entry.value);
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
