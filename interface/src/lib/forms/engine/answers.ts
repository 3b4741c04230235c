// Answers: section id → one item (field id → value), or a list of items for a
// repeating section. Editing returns new objects; answers are never mutated.

import { isObject } from './definition';

export type Item = Record<string, unknown>;
export type Answers = Record<string, Item | Item[]>;

export interface NaAnswer {
	na: true;
	reason?: string;
}
export interface FileRef {
	path: string;
	name: string;
	contentType: string;
	size: number;
}

export const PENDING_PREFIX = 'pending:';

export function isNaAnswer(value: unknown): value is NaAnswer {
	return isObject(value) && value.na === true;
}

export function isFileRef(value: unknown): value is FileRef {
	return (
		isObject(value) &&
		typeof value.path === 'string' &&
		typeof value.name === 'string' &&
		typeof value.contentType === 'string' &&
		typeof value.size === 'number'
	);
}

/** The items of a section: one for a plain section, the list for a repeating one. */
export function sectionItems(answers: Answers, sectionId: string, repeating: boolean): Item[] {
	const held = Object.hasOwn(answers, sectionId) ? answers[sectionId] : undefined;
	if (repeating) return Array.isArray(held) ? held.map((i) => (isObject(i) ? i : {})) : [];
	return [isObject(held) ? held : {}];
}

function own(item: Item | undefined, key: string): unknown {
	return item && Object.hasOwn(item, key) ? item[key] : undefined;
}

export function answerAt(answers: Answers, sectionId: string, index: number | undefined, fieldId: string): unknown {
	const held = Object.hasOwn(answers, sectionId) ? answers[sectionId] : undefined;
	if (index === undefined) return isObject(held) ? own(held, fieldId) : undefined;
	const item = Array.isArray(held) ? held[index] : undefined;
	return isObject(item) ? own(item, fieldId) : undefined;
}

function withValue(item: Item, fieldId: string, value: unknown): Item {
	const next = { ...item };
	if (value === undefined || value === null) delete next[fieldId];
	else next[fieldId] = value;
	return next;
}

/** Sets one answer; nothing removes it; a repeating section is padded with empty items up to the index. */
export function setAnswer(answers: Answers, sectionId: string, index: number | undefined, fieldId: string, value: unknown): Answers {
	const held = Object.hasOwn(answers, sectionId) ? answers[sectionId] : undefined;
	if (index === undefined) {
		return { ...answers, [sectionId]: withValue(isObject(held) ? held : {}, fieldId, value) };
	}
	const items = Array.isArray(held) ? [...held] : [];
	while (items.length <= index) items.push({});
	items[index] = withValue(isObject(items[index]) ? items[index] : {}, fieldId, value);
	return { ...answers, [sectionId]: items };
}

export function appendItem(answers: Answers, sectionId: string, item: Item = {}): Answers {
	const held = Object.hasOwn(answers, sectionId) ? answers[sectionId] : undefined;
	return { ...answers, [sectionId]: [...(Array.isArray(held) ? held : []), item] };
}

export function removeItem(answers: Answers, sectionId: string, index: number): Answers {
	const held = Object.hasOwn(answers, sectionId) ? answers[sectionId] : undefined;
	if (!Array.isArray(held)) return answers;
	return { ...answers, [sectionId]: held.filter((_, i) => i !== index) };
}

export function pendingReference(key: string, name: string, contentType: string, size: number): FileRef {
	return { path: PENDING_PREFIX + key, name, contentType, size };
}

function everyFileRef(answers: Answers, visit: (ref: FileRef) => void) {
	for (const held of Object.values(answers)) {
		for (const item of Array.isArray(held) ? held : [held]) {
			if (!isObject(item)) continue;
			for (const value of Object.values(item)) {
				if (Array.isArray(value)) value.filter(isFileRef).forEach(visit);
			}
		}
	}
}

/** Storage keys of the files still waiting on the device. */
export function pendingKeys(answers: Answers): string[] {
	const keys: string[] = [];
	everyFileRef(answers, (ref) => {
		if (ref.path.startsWith(PENDING_PREFIX)) keys.push(ref.path.slice(PENDING_PREFIX.length));
	});
	return keys;
}

/** Swaps pending references for uploaded ones; references with no upload stay pending. */
export function replacePending(answers: Answers, uploaded: ReadonlyMap<string, FileRef>): Answers {
	const swap = (value: unknown) => {
		if (!isFileRef(value) || !value.path.startsWith(PENDING_PREFIX)) return value;
		return uploaded.get(value.path.slice(PENDING_PREFIX.length)) ?? value;
	};
	const swapItem = (item: unknown) =>
		isObject(item) ? Object.fromEntries(Object.entries(item).map(([k, v]) => [k, Array.isArray(v) ? v.map(swap) : v])) : item;
	return Object.fromEntries(Object.entries(answers).map(([id, held]) => [id, Array.isArray(held) ? held.map(swapItem) : swapItem(held)])) as Answers;
}
