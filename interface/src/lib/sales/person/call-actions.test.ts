import { describe, expect, it } from 'vitest';
import { approvalBody, approveAllShown, blocker, dateDoubt, firstPrompt, putOnMine, readSuggestionSet, unmatchedName, type Suggestion } from './call-actions';

// Tue 15 Sep 2026, 14:00 BST.
const CALL_AT = Date.UTC(2026, 8, 15, 13, 0);

const suggestion = (fields: Partial<Suggestion> & Record<string, unknown>): Suggestion =>
	readSuggestionSet({ actions: [{ id: 'a1', kind: 'note', text: 'words', ...fields }] }).actions[0];

describe('reading a suggestion set', () => {
	it('reads the set bare or wrapped with its footer facts, and keeps known staff when an answer has none', () => {
		const bare = readSuggestionSet({
			actions: [{ id: 'a', kind: 'note', state: 'proposed' }, { kind: 'note' }],
			staff: [{ uid: 'u1', name: 'Ann Sample' }],
			askedBy: 'Bo'
		});
		expect(bare.actions.map((a) => [a.id, a.state])).toEqual([['a', null]]);
		expect(bare.staff).toEqual([{ uid: 'u1', label: 'Ann Sample' }]);
		const wrapped = readSuggestionSet(
			{
				actions: {
					actions: [{ id: 'b', kind: 'owner', state: 'approved', decided: { by: { name: 'Bo' }, outcome: 'done' } }],
					costUsd: 0.0123,
					customersCall: false
				}
			},
			bare.staff
		);
		expect(wrapped.actions[0]).toMatchObject({ state: 'approved', decidedBy: 'Bo', outcome: 'done' });
		expect(wrapped).toMatchObject({ costUsd: 0.0123, customersCall: false, staff: bare.staff });
		const named = readSuggestionSet({ actions: [{ id: 'c', kind: 'note', state: 'approved', decidedBy: { uid: 'u1', name: 'Ann Sample' } }] });
		expect(named.actions[0].decidedBy).toBe('Ann Sample');
		expect(readSuggestionSet('nonsense')).toMatchObject({ actions: [], staff: [], costUsd: null });
	});
});

describe('what a card still needs', () => {
	it.each([
		['a next step without a time', { kind: 'next_step', whenIso: null }, {}, 'First, set a date and time.'],
		['a to-do without words', { kind: 'staff_task', whoUid: 'u1', text: ' ' }, {}, 'First, write the text.'],
		['a lost stage without a reason', { kind: 'stage', how: 'lost' }, {}, 'First, choose a reason.'],
		['a lost stage once a reason is chosen', { kind: 'stage', how: 'lost' }, { lostReason: 'price' }, null],
		['a next step whose cleared time was set again', { kind: 'next_step', whenIso: null }, { whenIso: '2026-09-16T09:00:00.000Z' }, null]
	])('%s', (_, fields, edits, prompt) => {
		const problem = blocker(suggestion(fields), edits, CALL_AT);
		expect(problem === null ? null : firstPrompt(problem)).toBe(prompt);
	});

	it('asks to check a date before the call or on another weekday than said, until confirmed', () => {
		const before = suggestion({ kind: 'next_step', whenIso: '2026-09-14T09:00:00.000Z' });
		expect(dateDoubt(before, CALL_AT)).toBe('14 Sep is before the call: check the date before approving.');
		const clash = suggestion({ kind: 'next_step', whenIso: '2026-09-17T09:00:00.000Z', daySaid: 'Wednesday' });
		expect(dateDoubt(clash, CALL_AT)).toBe('Said Wednesday, but 17 Sep is a Thursday: check the day before approving.');
		expect(blocker(clash, {}, CALL_AT)).toBe('Check the date before approving');
		expect(blocker(clash, { confirmWhen: true }, CALL_AT)).toBeNull();
		expect(dateDoubt(suggestion({ kind: 'next_step', whenIso: '2026-09-17T09:00:00.000Z', daySaid: 'thursday' }), CALL_AT)).toBeNull();
	});

	it('puts a to-do for someone with no login on the viewer, naming them once', () => {
		const todo = suggestion({ kind: 'staff_task', whoSaid: 'Dana', text: 'Send the plans' });
		expect(unmatchedName(todo, {})).toBe('Dana');
		const mine = putOnMine(todo, {}, 'me');
		expect(mine).toEqual({ whoUid: 'me', text: 'Dana: Send the plans' });
		expect(putOnMine(todo, mine, 'me').text).toBe('Dana: Send the plans');
		expect(unmatchedName(todo, mine)).toBeNull();
	});
});

describe('approving', () => {
	it('sends only what was changed or confirmed, a cleared time as null, and a lost stage its reason', () => {
		const step = suggestion({ kind: 'next_step', whenIso: '2026-09-16T09:00:00.000Z', text: 'Ring' });
		expect(approvalBody(step, {})).toEqual({ decision: 'approve', edits: {} });
		expect(approvalBody(step, { text: 'Ring', whenIso: '2026-09-16T09:00:00.000Z' }).edits).toEqual({});
		expect(approvalBody(step, { whenIso: null, text: 'Ring at 5', confirmWhen: true }).edits).toEqual({ whenIso: null, text: 'Ring at 5', confirmWhen: true });
		const owner = suggestion({ kind: 'owner', whoUid: 'u1' });
		expect(approvalBody(owner, { whoUid: 'u1', confirmWho: true }).edits).toEqual({ whoUid: 'u1', confirmWho: true });
		expect(approvalBody(suggestion({ kind: 'stage', how: 'lost', lostReason: 'price' }), {}).edits).toEqual({ lostReason: 'price' });
	});

	it('"Approve all shown" approves the ready ones in order and stops at the first failure', async () => {
		const shown = [
			suggestion({ id: 'one', kind: 'note', text: 'a' }),
			suggestion({ id: 'two', kind: 'next_step', whenIso: null }),
			suggestion({ id: 'three', kind: 'note', text: 'c' })
		];
		const ready = shown.filter((s) => blocker(s, {}, CALL_AT) === null).map((s) => s.id);
		const approved: string[] = [];
		await approveAllShown(ready, async (id) => (approved.push(id), true));
		expect(approved).toEqual(['one', 'three']);

		const tried: string[] = [];
		await approveAllShown(['one', 'three', 'four'], async (id) => (tried.push(id), id !== 'three'));
		expect(tried).toEqual(['one', 'three']);
	});
});
