import { describe, expect, it } from 'vitest';
import { duplicateQuestion, effectLine, logAccess, logPlan, mayRemoveReport, visibleEntries, type LogForm } from './log-entries';

const ids = (access: Parameters<typeof visibleEntries>[0], stage: string, archived = false) => visibleEntries(access, stage, archived).map((e) => e.id);
const form = (fields: Partial<LogForm> = {}): LogForm => ({
	note: '',
	changedAt: null,
	reason: '',
	markLost: true,
	mayMarkLost: true,
	lostReason: 'other',
	amount: '',
	booking: null,
	...fields
});

describe('which log entries show', () => {
	it('follows the lock: a locked user who may message sees the tries, Contacted and Other; one who may not sees Other', () => {
		expect(logAccess({ lockOwner: { uid: 'x' }, surveyor: false, canMessage: true })).toBe('surveyor');
		expect(ids('surveyor', 'new')).toEqual(['first_call', 'second_call', 'third_call', 'fourth_call', 'no_answer', 'left_message', 'contacted', 'other']);
		expect(logAccess({ lockOwner: { uid: 'x' }, surveyor: false, canMessage: false })).toBe('notes');
		expect(ids('notes', 'new')).toEqual(['other']);
	});

	it.each([
		['open', 'new', false, ['converted', 'lost', 'disqualified', 'home_appointment', 'quote_sent'], ['cancelled']],
		['won', 'won', false, ['cancelled'], ['converted', 'lost', 'quote_sent', 'home_appointment']],
		['lost', 'lost', false, ['quote_sent'], ['converted', 'cancelled']],
		['archived open', 'new', true, ['first_call'], ['converted', 'quote_sent', 'home_appointment']]
	])('with nothing locked, %s', (_, stage, archived, shown, hidden) => {
		const seen = ids('all', stage, archived);
		for (const id of shown) expect(seen).toContain(id);
		for (const id of hidden) expect(seen).not.toContain(id);
	});
});

describe('logPlan', () => {
	it('sends `at` only when the When field was changed', () => {
		expect(logPlan('first_call', form())).toEqual({ kind: 'report', body: { kind: 'log', entry: 'first_call' } });
		expect(logPlan('first_call', form({ changedAt: '2026-12-15T09:59:00.000Z', note: '  rang twice ' }))).toEqual({
			kind: 'report',
			body: { kind: 'log', entry: 'first_call', note: 'rang twice', at: '2026-12-15T09:59:00.000Z' }
		});
	});

	it('asks what each entry needs', () => {
		expect(logPlan('not_interested', form())).toEqual({ kind: 'problem', message: 'Say why they are not interested' });
		expect(logPlan('not_interested', form({ reason: 'moving', markLost: false }))).toMatchObject({ body: { reason: 'moving', lost: false } });
		expect(logPlan('not_interested', form({ reason: 'moving', mayMarkLost: false }))).toMatchObject({ body: { lost: false } });
		expect(logPlan('quote_sent', form({ amount: '£7,500' }))).toMatchObject({ body: { price: 7500 } });
		expect(logPlan('quote_sent', form({ amount: 'lots' }))).toEqual({ kind: 'problem', message: 'The amount should be a number of pounds' });
		expect(logPlan('quote_sent', form())).toEqual({ kind: 'report', body: { kind: 'log', entry: 'quote_sent' } });
		expect(logPlan('lost', form({ lostReason: 'too_expensive' }))).toMatchObject({ body: { lostReason: 'too_expensive' } });
	});

	it('books, logs a time to follow, or asks which', () => {
		expect(logPlan('home_appointment', form({ booking: 'book' }))).toEqual({ kind: 'book', surveyKind: 'onsite' });
		expect(logPlan('virtual_appointment', form({ booking: 'follow' }))).toEqual({ kind: 'report', body: { kind: 'log', entry: 'virtual_appointment' } });
		expect(logPlan('virtual_appointment', form())).toEqual({ kind: 'problem', message: 'Book the time, or choose time to follow' });
		expect(logPlan('converted', form())).toEqual({ kind: 'problem', message: 'That cannot be logged here' });
	});

	it('says what marking Not interested will do', () => {
		expect(effectLine('not_interested', true)).toBe('The enquiry becomes Lost.');
		expect(effectLine('not_interested', false)).toBe('The stage stays as it is.');
	});
});

describe('removing a report', () => {
	const now = Date.parse('2026-12-15T10:00:00.000Z');
	const report = (hoursAgo: number, uid = 'me') => ({
		data: { reported: true, reportedBy: { uid }, reportedAt: new Date(now - hoursAgo * 3_600_000).toISOString() }
	});
	it.each([
		['own, an hour ago', report(1), 'sales', true],
		['own, 25 hours ago', report(25), 'sales', false],
		['someone else’s', report(1, 'other'), 'sales', false],
		['someone else’s, as admin', report(1, 'other'), 'admin', true],
		['not a report', { data: {} }, 'admin', false]
	])('%s', (_, event, role, may) => {
		expect(mayRemoveReport(event, { uid: 'me', role }, now)).toBe(may);
	});

	it('asks about a duplicate with or without its time', () => {
		expect(duplicateQuestion('2026-12-15T09:05:00.000Z')).toBe('The system already has one at 09:05. Log this one anyway?');
		expect(duplicateQuestion(null, 'call')).toBe('The system already has a call around then. Log this one anyway?');
	});
});
