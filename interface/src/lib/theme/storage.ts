// Local storage that may refuse: reads give null, writes say whether they held.

export function readKey(key: string): string | null {
	try {
		return localStorage.getItem(key);
	} catch {
		return null;
	}
}

export function writeKey(key: string, value: string | null): boolean {
	try {
		if (value === null) localStorage.removeItem(key);
		else localStorage.setItem(key, value);
		return true;
	} catch {
		return false;
	}
}

/** A stored JSON value, or null when absent or unreadable (the value is left in place). */
export function readJson(key: string, what: string): unknown {
	const text = readKey(key);
	if (text === null) return null;
	try {
		return JSON.parse(text);
	} catch (error) {
		console.warn(`Ignoring a broken stored ${what}:`, error);
		return null;
	}
}
