// The list the last visit to the People page read, kept for the next visit
// to the same query: coming back from a person keeps every page "Show more"
// read, and the first page is then read again quietly and merged in.

import type { PersonRow } from '$lib/sales-data/records';

export interface KeptList {
	rows: PersonRow[];
	cursor: string | null;
	counts: Record<string, number>;
	archivedMatches: number;
}

let kept: { key: string; list: KeptList } | null = null;

/** The list kept under `key` (the user and the query), if the last one kept was for it. */
export const keptList = (key: string): KeptList | null => (kept?.key === key ? kept.list : null);

export function keepList(key: string, list: KeptList): void {
	kept = { key, list };
}
