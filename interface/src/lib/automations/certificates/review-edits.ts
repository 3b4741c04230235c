// A review's unsaved edits kept on the device, per review and revision, so a
// restart brings them back only to the same draft. A stored value that does
// not read is ignored (and replaced by the next change).

export interface KeptEdits {
	edits: Record<string, string>;
	note: string;
}

export const reviewEditsKey = (reviewId: string, revision: number | string) => `review-edits:${reviewId}:${revision}`;

export function readKeptEdits(text: string | null): KeptEdits | null {
	if (text === null) return null;
	try {
		const value = JSON.parse(text) as { v?: unknown; edits?: unknown; note?: unknown };
		if (!value || value.v !== 1 || !value.edits || typeof value.edits !== 'object' || Array.isArray(value.edits)) return null;
		const edits = Object.fromEntries(Object.entries(value.edits).filter(([, v]) => typeof v === 'string')) as Record<string, string>;
		return { edits, note: typeof value.note === 'string' ? value.note : '' };
	} catch {
		return null;
	}
}

/** The stored text, or null when there is nothing to keep. */
export function keptEditsText(kept: KeptEdits): string | null {
	if (Object.keys(kept.edits).length === 0 && kept.note === '') return null;
	return JSON.stringify({ v: 1, edits: kept.edits, note: kept.note });
}

/** Kept edits worth restoring: boxes that still exist and differ from the saved state. */
export function restorable(kept: KeptEdits, saved: Record<string, string>, boxIds: ReadonlySet<string>): KeptEdits {
	const edits = Object.fromEntries(Object.entries(kept.edits).filter(([id, value]) => boxIds.has(id) && value !== (saved[id] ?? '')));
	return { edits, note: kept.note };
}
