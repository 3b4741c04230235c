// What the device keeps for one request between syncs: the edited values
// and a submission waiting for signal, in local storage as JSON. A stored
// text that does not read back is treated as absent, never as an error.

import { readValues, type TestValues } from './values';
import { isObject } from '$lib/records/read';

export interface Draft {
	values: TestValues;
	/** The server revision the values were edited from. */
	baseRevision: number;
	savedAt: string;
	/** Set by "Keep my changes": the next open takes the record's revision as the base. */
	rebase?: true;
}

export interface WaitingSubmission {
	faultNote: string;
}

const draftKey = (id: string) => `kowa:test-results:draft:${id}`;
const submitKey = (id: string) => `kowa:test-results:submit:${id}`;

function readJson(storage: Storage, key: string): unknown {
	try {
		const text = storage.getItem(key);
		return text === null ? null : JSON.parse(text);
	} catch {
		return null;
	}
}

export function deviceDrafts(storage: Storage = localStorage) {
	return {
		draft(id: string): Draft | null {
			const held = readJson(storage, draftKey(id));
			if (!isObject(held) || typeof held.baseRevision !== 'number' || !isObject(held.values)) return null;
			const draft: Draft = { values: readValues(held.values), baseRevision: held.baseRevision, savedAt: typeof held.savedAt === 'string' ? held.savedAt : '' };
			if (held.rebase === true) draft.rebase = true;
			return draft;
		},
		writeDraft(id: string, draft: Draft) {
			storage.setItem(draftKey(id), JSON.stringify(draft));
		},
		deleteDraft(id: string) {
			storage.removeItem(draftKey(id));
		},
		waitingSubmission(id: string): WaitingSubmission | null {
			const held = readJson(storage, submitKey(id));
			return isObject(held) ? { faultNote: typeof held.faultNote === 'string' ? held.faultNote : '' } : null;
		},
		writeWaitingSubmission(id: string, waiting: WaitingSubmission) {
			storage.setItem(submitKey(id), JSON.stringify(waiting));
		},
		deleteWaitingSubmission(id: string) {
			storage.removeItem(submitKey(id));
		}
	};
}

export type DeviceDrafts = ReturnType<typeof deviceDrafts>;
