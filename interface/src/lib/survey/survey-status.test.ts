import { describe, expect, it } from 'vitest';
import { saveWord, statusChange } from './survey-status';

describe('saving and status', () => {
	it.each([
		[{ kind: 'idle' }, ''],
		[{ kind: 'saving' }, 'Saving…'],
		[{ kind: 'saved' }, 'Saved'],
		[{ kind: 'failed', reason: 'disk full' }, 'Not saved']
	] as const)('%j reads %j', (state, word) => {
		expect(saveWord(state)).toBe(word);
	});

	it.each([
		['draft', { completing: true, status: 'complete', confirmation: 'Survey marked complete', label: 'Complete' }],
		['complete', { completing: false, status: 'draft', confirmation: 'Survey reopened', label: 'Reopen' }],
		['archived', { completing: true, status: 'complete', confirmation: 'Survey marked complete', label: 'Complete' }]
	])('a %s survey changes to %j', (status, change) => {
		expect(statusChange(status)).toEqual(change);
	});
});
