// How saving and the survey's status read to the user: the header's save
// word, and what completing or reopening sets and says.

import type { SaveState } from './edit-queue.svelte';

const SAVE_WORDS: Record<SaveState['kind'], string> = { idle: '', saving: 'Saving…', saved: 'Saved', failed: 'Not saved' };

/** The header's save word, empty before the first edit. */
export const saveWord = (state: SaveState): string => SAVE_WORDS[state.kind];

export interface StatusChange {
	/** Completing closes every ring that meets its start first. */
	completing: boolean;
	status: 'complete' | 'draft';
	confirmation: string;
	/** The header button that makes this change. */
	label: string;
}

/** A complete survey reopens as a draft; any other completes. */
export function statusChange(status: string): StatusChange {
	return status === 'complete'
		? { completing: false, status: 'draft', confirmation: 'Survey reopened', label: 'Reopen' }
		: { completing: true, status: 'complete', confirmation: 'Survey marked complete', label: 'Complete' };
}
