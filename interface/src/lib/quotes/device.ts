// What the quotes screen keeps on this device between visits: the last
// product list read, the people seen, and quotes written with no connection.
// A stored value that doesn't read counts as none and is left as it is.

import type { QuoteInput, QuotePerson } from './editor';
import { readCategories, type ProductCategory } from './records';

export const PRODUCTS_KEY = 'kowa-quote-products';
export const waitingKey = (uid: string) => `kowa-quote-waiting:${uid}`;
export const peopleKey = (uid: string) => `kowa-quote-people:${uid}`;
export const MAX_DEVICE_PEOPLE = 500;

type Store = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

function stored(store: Store, key: string): unknown {
	try {
		const text = store.getItem(key);
		return text === null ? null : JSON.parse(text);
	} catch {
		return null;
	}
}

/** False when the device couldn't keep it (storage full or refused). */
function keep(store: Store, key: string, value: unknown): boolean {
	try {
		store.setItem(key, JSON.stringify(value));
		return true;
	} catch {
		return false;
	}
}

export interface KeptProducts {
	categories: ProductCategory[];
	version: string;
	keptAt: string;
}

export function keptProducts(store: Store): KeptProducts | null {
	const value = stored(store, PRODUCTS_KEY) as Record<string, unknown> | null;
	if (!value || typeof value !== 'object') return null;
	const categories = readCategories(value.categories);
	if (!categories || typeof value.keptAt !== 'string' || !value.keptAt) return null;
	return { categories, version: String(value.version ?? ''), keptAt: value.keptAt };
}

export const keepProducts = (store: Store, categories: ProductCategory[], version: string, now: number) =>
	keep(store, PRODUCTS_KEY, { categories, version, keptAt: new Date(now).toISOString() });

const isPerson = (value: unknown): value is QuotePerson => {
	const p = value as QuotePerson | null;
	return !!p && typeof p === 'object' && typeof p.key === 'string' && p.key !== '';
};
const person = (p: QuotePerson): QuotePerson => ({
	key: p.key,
	name: typeof p.name === 'string' ? p.name : '',
	hint: typeof p.hint === 'string' ? p.hint : ''
});

export function devicePeople(store: Store, uid: string): QuotePerson[] {
	const value = stored(store, peopleKey(uid));
	return Array.isArray(value) ? value.filter(isPerson).map(person) : [];
}

/** The new people first, replacing older entries with the same key; at most 500 kept. */
export function rememberPeople(store: Store, uid: string, seen: QuotePerson[]): void {
	if (seen.length === 0) return;
	const fresh = new Map(seen.filter(isPerson).map((p) => [p.key, person(p)]));
	const merged = [...fresh.values(), ...devicePeople(store, uid).filter((p) => !fresh.has(p.key))];
	keep(store, peopleKey(uid), merged.slice(0, MAX_DEVICE_PEOPLE));
}

/** Every word in the name or hint; at most 8. */
export function searchDevicePeople(people: QuotePerson[], query: string): QuotePerson[] {
	const words = query.toLowerCase().split(/\s+/).filter(Boolean);
	return people.filter((p) => words.every((w) => `${p.name} ${p.hint}`.toLowerCase().includes(w))).slice(0, 8);
}

export interface WaitingQuote {
	/** Also the idempotency key: a send that reached the website before the line dropped is not stored twice. */
	localId: string;
	person: QuotePerson;
	input: QuoteInput;
	total: number;
	createdAt: string;
}

const isWaiting = (value: unknown): value is WaitingQuote => {
	const w = value as WaitingQuote | null;
	return !!w && typeof w === 'object' && typeof w.localId === 'string' && w.localId !== '' && isPerson(w.person) && !!w.input && typeof w.input === 'object';
};

export function waitingQuotes(store: Store, uid: string): WaitingQuote[] {
	const value = stored(store, waitingKey(uid));
	return Array.isArray(value)
		? value
				.filter(isWaiting)
				.map((w) => ({ ...w, person: person(w.person), total: typeof w.total === 'number' ? w.total : 0, createdAt: String(w.createdAt ?? '') }))
		: [];
}

/** False when the device couldn't keep the list. An empty list removes the key. */
export function keepWaiting(store: Store, uid: string, list: WaitingQuote[]): boolean {
	if (list.length > 0) return keep(store, waitingKey(uid), list);
	try {
		store.removeItem(waitingKey(uid));
	} catch {
		// Nothing left to keep; a key that can't be removed reads as the old list and is sent again under the same keys.
	}
	return true;
}
