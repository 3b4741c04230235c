// A new survey view keeps every part of the view before it that came back
// equal, so that what an edit did not touch stays the same object and the page
// redraws only what changed: a rename on the whole plan updates one room, not
// twenty. Views are only ever replaced whole, never changed in place.

type Json = null | boolean | number | string | Json[] | { [key: string]: Json };
type JsonObject = { [key: string]: Json };

// Nothing is copied until the first part that differs; a leaf is compared
// where it stands, so the walk makes a call only for a part that is an object.
function keptArray(before: Json[], after: Json[]): Json[] {
	let kept: Json[] | null = before.length === after.length ? null : [];
	for (let i = 0; i < after.length; i++) {
		const was = before[i];
		const now = after[i];
		const part = was === now || typeof now !== 'object' || now === null ? now : keptPart(was, now);
		if (kept === null) {
			if (part === was) continue;
			kept = before.slice(0, i);
		}
		kept.push(part);
	}
	return kept ?? before;
}

function keptObject(before: JsonObject, after: JsonObject): JsonObject {
	let kept: JsonObject | null = null;
	let members = 0;
	for (const key in after) {
		const was = before[key];
		const now = after[key];
		const part = was === now || typeof now !== 'object' || now === null ? now : keptPart(was, now);
		if (kept === null) {
			if (part === was && (was !== undefined || Object.hasOwn(before, key))) {
				members++;
				continue;
			}
			kept = {};
			for (const earlier in after) {
				if (earlier === key) break;
				kept[earlier] = before[earlier];
			}
		}
		kept[key] = part;
	}
	if (kept !== null) return kept;
	// Every member came back the same: the view before stands unless it had more.
	for (const _ in before) if (--members < 0) return after;
	return before;
}

function keptPart(before: Json | undefined, after: Json): Json {
	if (typeof before !== 'object' || before === null || typeof after !== 'object' || after === null) return after;
	const list = Array.isArray(after);
	if (list !== Array.isArray(before)) return after;
	return list ? keptArray(before as Json[], after as Json[]) : keptObject(before as JsonObject, after as JsonObject);
}

/** `after`, with each part that equals the same part of `before` replaced by that part of `before`. */
export function keptView<T>(before: T | null, after: T): T {
	return before === null || before === after ? after : (keptPart(before as Json, after as Json) as T);
}
