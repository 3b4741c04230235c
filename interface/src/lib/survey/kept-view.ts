// A new survey view keeps every part of the view before it that came back
// equal, so that what an edit did not touch stays the same object and the page
// redraws only what changed: a rename on the whole plan updates one room, not
// twenty. Views are only ever replaced whole, never changed in place.

type Json = null | boolean | number | string | Json[] | { [key: string]: Json };
type JsonObject = { [key: string]: Json };

// Nothing is copied until the first part that differs.
function keptArray(before: Json[], after: Json[]): Json[] {
	let kept: Json[] | null = before.length === after.length ? null : [];
	for (let i = 0; i < after.length; i++) {
		const part = keptPart(before[i], after[i]);
		if (kept === null && part !== before[i]) kept = before.slice(0, i);
		kept?.push(part);
	}
	return kept ?? before;
}

function keptObject(before: JsonObject, after: JsonObject): JsonObject {
	const keys = Object.keys(after);
	let kept: JsonObject | null = keys.length === Object.keys(before).length ? null : {};
	for (let i = 0; i < keys.length; i++) {
		const key = keys[i];
		const had = Object.hasOwn(before, key);
		const part = keptPart(had ? before[key] : undefined, after[key]);
		if (kept === null && (!had || part !== before[key])) {
			kept = {};
			for (let j = 0; j < i; j++) kept[keys[j]] = before[keys[j]];
		}
		if (kept !== null) kept[key] = part;
	}
	return kept ?? before;
}

function keptPart(before: Json | undefined, after: Json): Json {
	if (before === after || typeof after !== 'object' || after === null) return after;
	if (typeof before !== 'object' || before === null) return after;
	if (Array.isArray(after)) return Array.isArray(before) ? keptArray(before, after) : after;
	return Array.isArray(before) ? after : keptObject(before, after);
}

/** `after`, with each part that equals the same part of `before` replaced by that part of `before`. */
export function keptView<T>(before: T | null, after: T): T {
	return before === null ? after : (keptPart(before as Json, after as Json) as T);
}
