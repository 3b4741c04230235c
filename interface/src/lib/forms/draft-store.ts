// Form drafts on this device (local storage, one key per draft) and the
// files they wait to upload (IndexedDB). A draft that cannot be kept is only
// logged: the screen still holds the answers.

import { isObject, type Answers, type JobFound } from './engine';
import type { ServerCheck } from './client';
import { fileStore, type StoredFile } from './file-store';
import type { ObjectStore } from '$lib/offline/idb';

export interface Draft {
	clientId: string;
	formId: string;
	version: number;
	title: string;
	mode: 'new' | 'resubmit';
	submissionId?: string;
	revision?: number;
	job: JobFound | null;
	answers: Answers;
	savedAt: string;
	queued: boolean;
	lastError?: string;
	serverCheck?: ServerCheck | null;
}

const PREFIX = 'kowa:forms:draft:';

/** A stored draft, or null unless its ids are texts, its version a number and its answers an object. */
export function readDraft(value: unknown): Draft | null {
	if (!isObject(value)) return null;
	const { clientId, formId, version, answers } = value;
	if (typeof clientId !== 'string' || typeof formId !== 'string' || typeof version !== 'number' || !isObject(answers)) return null;
	return {
		...(value as unknown as Draft),
		title: typeof value.title === 'string' ? value.title : '',
		mode: value.mode === 'resubmit' ? 'resubmit' : 'new',
		job: isObject(value.job) ? (value.job as unknown as JobFound) : null,
		savedAt: typeof value.savedAt === 'string' ? value.savedAt : '',
		queued: value.queued === true
	};
}

export function draftStore(storage: Storage = localStorage, files: ObjectStore<StoredFile> = fileStore()) {
	const get = (clientId: string): Draft | null => {
		try {
			const text = storage.getItem(PREFIX + clientId);
			return text === null ? null : readDraft(JSON.parse(text));
		} catch {
			return null;
		}
	};
	return {
		getDraft: get,
		setDraft(draft: Draft) {
			try {
				storage.setItem(PREFIX + draft.clientId, JSON.stringify(draft));
			} catch (error) {
				console.warn('[forms] could not keep the draft on this device:', error);
			}
		},
		clearDraft(clientId: string) {
			storage.removeItem(PREFIX + clientId);
		},
		/** Every readable draft, the newest change first. */
		listDrafts(): Draft[] {
			const drafts: Draft[] = [];
			for (let i = 0; i < storage.length; i++) {
				const key = storage.key(i);
				if (!key?.startsWith(PREFIX)) continue;
				const draft = get(key.slice(PREFIX.length));
				if (draft) drafts.push(draft);
			}
			return drafts.sort((a, b) => (a.savedAt < b.savedAt ? 1 : a.savedAt > b.savedAt ? -1 : 0));
		},
		addFile: (file: StoredFile) => files.put(file),
		getFile: (key: string) => files.get(key),
		removeFile: (key: string) => files.delete(key)
	};
}

export type DraftStore = ReturnType<typeof draftStore>;
