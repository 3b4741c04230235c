// The forms list and definitions kept on this device, for opening a form
// without signal. What does not read back is treated as never kept.

import { isObject, readFormList, type FormListEntry } from './engine';

const LIST_KEY = 'kowa:forms:list';
const definitionKey = (formId: string, version: number | 'current') => `kowa:forms:def:${formId}:${version}`;

function read(storage: Storage, key: string): unknown {
	try {
		const text = storage.getItem(key);
		return text === null ? null : JSON.parse(text);
	} catch {
		return null;
	}
}

function write(storage: Storage, key: string, value: unknown) {
	try {
		const text = JSON.stringify(value);
		// A form opened again is mostly unchanged, and storing a long one costs far more than reading it.
		if (storage.getItem(key) !== text) storage.setItem(key, text);
	} catch (error) {
		console.warn('[forms] could not keep a copy on this device:', error);
	}
}

export function formsCache(storage: Storage = localStorage) {
	return {
		list(): FormListEntry[] | null {
			const held = read(storage, LIST_KEY);
			return isObject(held) && Array.isArray(held.forms) ? readFormList(held) : null;
		},
		keepList(forms: FormListEntry[]) {
			write(storage, LIST_KEY, { forms });
		},
		/** The raw definition kept for that version (or the current one); its readability is the client's to judge. */
		definition(formId: string, version: number | 'current'): Record<string, unknown> | null {
			const held = read(storage, definitionKey(formId, version));
			return isObject(held) ? held : null;
		},
		keepDefinition(formId: string, version: number | 'current', definition: unknown) {
			write(storage, definitionKey(formId, version), definition);
		}
	};
}

export type FormsCache = ReturnType<typeof formsCache>;
