// Times as documents hold them: the store's own timestamps, objects with
// `seconds` (a timestamp that went through JSON), epoch milliseconds, dates
// and date texts. Every reader of a document's time goes through here.

/** Epoch milliseconds of a document time, or null when it is none of the forms above. */
export function documentMillis(value: unknown): number | null {
	let ms: number | undefined;
	if (value instanceof Date) ms = value.getTime();
	else if (typeof value === 'string') ms = value.trim() ? Date.parse(value) : NaN;
	else if (typeof value === 'number') ms = value;
	else if (value && typeof value === 'object') {
		const stamp = value as { toMillis?: unknown; toDate?: unknown; seconds?: unknown; nanoseconds?: unknown };
		if (typeof stamp.toMillis === 'function') ms = Number(stamp.toMillis());
		else if (typeof stamp.toDate === 'function') {
			const date = stamp.toDate();
			ms = date instanceof Date ? date.getTime() : NaN;
		} else if (typeof stamp.seconds === 'number') {
			ms = stamp.seconds * 1000 + (typeof stamp.nanoseconds === 'number' ? stamp.nanoseconds / 1e6 : 0);
		}
	}
	// Outside ±8.64e15 ms a date cannot be written as ISO text.
	return ms !== undefined && Number.isFinite(ms) && Math.abs(ms) <= 8.64e15 ? ms : null;
}

/** The ISO text of a document time; empty when unreadable. */
export function documentIso(value: unknown): string {
	const ms = documentMillis(value);
	return ms === null ? '' : new Date(ms).toISOString();
}
