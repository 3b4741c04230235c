// The hand-picked dialler list, kept per user: at most 200 person keys in
// the order they were added, and which list the dialler view calls.

export const DIAL_LIST_MAX = 200;
export const dialListKey = (uid: string) => `kowa-dial-list:${uid}`;

export interface DialList {
	mode: 'auto' | 'mine';
	keys: string[];
}

export const emptyDialList = (): DialList => ({ mode: 'auto', keys: [] });

/** Keys that are not non-empty texts drop, duplicates go, and the list is cut to 200; unreadable content is the default. */
export function readDialList(raw: string | null): DialList {
	let v: unknown;
	try {
		v = raw ? JSON.parse(raw) : null;
	} catch {
		return emptyDialList();
	}
	if (!v || typeof v !== 'object' || Array.isArray(v)) return emptyDialList();
	const { mode, keys } = v as Record<string, unknown>;
	const texts = Array.isArray(keys) ? keys.filter((k): k is string => typeof k === 'string' && k !== '') : [];
	return { mode: mode === 'mine' ? 'mine' : 'auto', keys: [...new Set(texts)].slice(0, DIAL_LIST_MAX) };
}

/** Appends keys not yet held, until the list is full. */
export function addKeys(list: DialList, keys: readonly string[]): DialList {
	const held = new Set(list.keys);
	const next = [...list.keys];
	for (const key of keys) {
		if (next.length >= DIAL_LIST_MAX) break;
		if (!key || held.has(key)) continue;
		held.add(key);
		next.push(key);
	}
	return { ...list, keys: next };
}

export const removeKey = (list: DialList, key: string): DialList => ({ ...list, keys: list.keys.filter((k) => k !== key) });

/** Undo of a clear: the cleared keys go back in front of whatever the list holds now. */
export const restoreKeys = (list: DialList, cleared: readonly string[]): DialList => addKeys({ ...list, keys: [] }, [...cleared, ...list.keys]);
