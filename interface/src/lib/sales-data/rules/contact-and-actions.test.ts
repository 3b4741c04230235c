import { describe, expect, it } from 'vitest';
import { readPerson, readPersonRow, readSalesEvent, readSalesState, readStateChange } from '../records';
import { approvalProblem, choiceOrder } from './call-actions';
import { contactStatuses } from './contact-status';
import { foldTimeline } from './fold';
import { needsYou } from './needs-you';
import { salesView } from './view';
import { DEFAULT_WORKING_HOURS } from './working-time';

describe('contact statuses', () => {
	it.each([
		[{ lastSpokeAt: '2026-09-02T10:00:00Z', tries: { calls: 3 }, lastOutcome: 'no_answer' }, ['replied']],
		[{ arrivedAt: '2026-09-01T10:00:00Z', lastResponseAt: '2026-09-01T10:00:00Z', lastResponseChannel: 'web' }, ['not_tried']],
		[{ lastResponseAt: '2026-09-01T10:00:00Z', lastResponseChannel: 'sms' }, ['replied']],
		[{ lastResponseAt: '2026-09-01T10:00:00Z', lastResponseChannel: 'web' }, ['not_tried']],
		[{ tries: { calls: 2, messages: 1 }, lastOutcome: 'voicemail', lastOutboundChannel: 'whatsapp' }, ['voicemail', 'texted']],
		[{ tries: { automatic: 1 } }, []],
		[{ tries: { messages: 1 }, lastOutboundChannel: 'email' }, ['emailed']]
	])('%j → %j', (sales, statuses) => expect(contactStatuses(readSalesState(sales))).toEqual(statuses));
});

describe('approving a suggested call action', () => {
	const action = { kind: 'next_step', state: null, whoUid: null, whenIso: '2026-09-14T08:30:00Z', text: '', lostReason: null };
	const context = { ambiguous: [], confirmed: false, firstNameSaid: 'Sam', dateDoubtful: false, dateConfirmed: false };
	const two = [
		{ uid: 's1', label: 'Sam Lee · sales' },
		{ uid: 's2', label: 'Sam Lee · admin' }
	];
	it.each([
		[{ whenIso: null }, {}, 'Before approving, set a date and time'],
		[{ kind: 'owner' }, {}, 'Before approving, choose who'],
		[{ kind: 'owner' }, { ambiguous: two }, 'More than one Sam here: choose who'],
		[{ kind: 'owner', whoUid: 's2' }, { ambiguous: two }, 'More than one Sam here: check it is Sam Lee · admin'],
		[{ kind: 'owner', whoUid: 's2' }, { ambiguous: two, confirmed: true }, null],
		[{ kind: 'note', text: '  ' }, {}, 'Before approving, write the text'],
		[{ kind: 'stage', how: 'lost' }, {}, 'Before approving, choose a reason'],
		[{ kind: 'stage', how: 'won' }, {}, null],
		[{}, { dateDoubtful: true }, 'Check the date before approving'],
		[{}, { dateDoubtful: true, dateConfirmed: true }, null]
	])('%j with %j: %j', (change, ctx, problem) => expect(approvalProblem({ ...action, ...change }, { ...context, ...ctx })).toBe(problem));

	it('lists the ambiguous people first', () => {
		expect(choiceOrder([{ uid: 'a' }, { uid: 's2' }, { uid: 'b' }, { uid: 's1' }], two).map((s) => s.uid)).toEqual(['s2', 's1', 'a', 'b']);
	});
});

describe('bad input', () => {
	it('reads anything without throwing, missing numbers as 0 and unknown words as sent', () => {
		for (const junk of [null, 42, 'x', [], { sales: 'no', view: 7, owner: { name: 'no uid' } }]) {
			expect(() => [readPersonRow(junk), readPerson(junk), readStateChange(junk)]).not.toThrow();
		}
		const row = readPersonRow({ sales: { stage: 'archived_elsewhere', tries: { calls: 'three' } }, owner: { name: 'no uid' } });
		expect([row.sales.stage, row.sales.tries.calls, row.owner]).toEqual(['archived_elsewhere', 0, null]);
	});

	it('folds, views and lists a timeline of junk without throwing', () => {
		const events = [null, 7, { type: 'call.out', occurredAt: 'never', by: 'x' }, { type: 'stage.set', data: { stage: 42 } }, { type: 'mystery' }].map(
			readSalesEvent
		);
		const now = Date.parse('2026-09-16T11:00:00Z');
		const folded = foldTimeline(events, now);
		const view = salesView({ sales: folded.sales, lastSign: folded.lastSign, hasEmail: false }, now, DEFAULT_WORKING_HOURS);
		expect(folded.sales.stage).toBe('new');
		expect(() =>
			needsYou([{ personKey: 'p', sourceLabel: '', postcode: '', sales: folded.sales, view, events, dismissedAt: {}, pendingRequests: [] }], now)
		).not.toThrow();
	});
});
