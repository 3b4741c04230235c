import { describe, expect, it } from 'vitest';
import { DEFAULT_WORKING_HOURS } from '$lib/sales-data/rules/working-time';
import {
	defaultNextStep,
	formatForTimeInput,
	nextStepChoices,
	oneWorkingHourLater,
	outcomeForKey,
	outcomeLabel,
	parseTimeInput,
	stepFromPlanned
} from './outcomes';

const at = (iso: string) => Date.parse(iso);
const Z = (iso: string) => new Date(iso).toISOString();

describe('outcome keys', () => {
	it('maps the five keys in order, and nothing else', () => {
		expect(['1', '2', '3', '4', '5'].map(outcomeForKey)).toEqual(['spoke', 'no_answer', 'voicemail', 'busy', 'failed']);
		expect(['0', '6', '', '11'].map(outcomeForKey)).toEqual([null, null, null, null]);
		expect(outcomeLabel('failed')).toBe("Didn't connect");
		expect(outcomeLabel('cancelled')).toBe('');
	});
});

describe('nextStepChoices', () => {
	// Times are UTC; the UK is on GMT in January and BST in July.
	it.each([
		['Friday 17:30 → Monday morning', 'no_answer', '2026-01-16T17:30:00Z', 'Try again next morning', '2026-01-19T09:30:00Z'],
		['mid-morning → two hours on', 'no_answer', '2026-01-14T11:00:00Z', 'Try again in 2 h', '2026-01-14T13:00:00Z'],
		['two hours on is closing time → next morning', 'busy', '2026-01-14T16:00:00Z', 'Try again next morning', '2026-01-15T09:30:00Z'],
		['before opening → this morning', 'voicemail', '2026-01-14T06:00:00Z', 'Try again next morning', '2026-01-14T09:30:00Z'],
		['Saturday → Monday', 'failed', '2026-01-17T11:00:00Z', 'Try again next morning', '2026-01-19T09:30:00Z'],
		['summer mid-morning', 'no_answer', '2026-07-15T10:00:00Z', 'Try again in 2 h', '2026-07-15T12:00:00Z'],
		['Friday before the clocks go forward', 'no_answer', '2026-03-27T17:30:00Z', 'Try again next morning', '2026-03-30T08:30:00Z'],
		['Friday before the clocks go back', 'no_answer', '2026-10-23T16:30:00Z', 'Try again next morning', '2026-10-26T09:30:00Z']
	])('retry: %s', (_, outcome, now, label, when) => {
		const [first] = nextStepChoices(outcome, at(now));
		expect(first).toEqual({ id: 'retry', label, step: { at: Z(when), how: 'call', agreed: false } });
	});

	it('offers the day choices at 10:00 on working days across the start of summer time', () => {
		const choices = nextStepChoices('no_answer', at('2026-03-27T17:30:00Z'), DEFAULT_WORKING_HOURS);
		expect(choices.map((c) => [c.id, c.label, c.step?.at ?? null, c.step?.agreed ?? null])).toEqual([
			['retry', 'Try again next morning', Z('2026-03-30T08:30:00Z'), false],
			['tomorrow', 'Tomorrow 10:00', Z('2026-03-30T09:00:00Z'), false],
			['two_days', 'In 2 days', Z('2026-03-31T09:00:00Z'), false],
			['next_week', 'Next week', Z('2026-04-03T09:00:00Z'), false],
			['none', 'No next step', null, null]
		]);
	});

	it.each(['spoke', 'answered'])('after "%s" there is no retry and the day choices are agreed', (outcome) => {
		const choices = nextStepChoices(outcome, at('2026-01-16T17:30:00Z'));
		expect(choices.map((c) => c.id)).toEqual(['tomorrow', 'two_days', 'next_week', 'none']);
		expect(choices[0].step).toEqual({ at: Z('2026-01-19T10:00:00Z'), how: 'call', agreed: true });
	});

	it('retries in 2 h at 17:00 when the company calls until 20:00', () => {
		const [retry] = nextStepChoices('no_answer', at('2026-01-14T17:00:00Z'), { ...DEFAULT_WORKING_HOURS, endMinute: 20 * 60 });
		expect(retry).toEqual({ id: 'retry', label: 'Try again in 2 h', step: { at: Z('2026-01-14T19:00:00Z'), how: 'call', agreed: false } });
	});

	it('follows the hours given: a Saturday-working company retries on Saturday', () => {
		const hours = { ...DEFAULT_WORKING_HOURS, days: [1, 2, 3, 4, 5, 6] };
		const choices = nextStepChoices('no_answer', at('2026-01-16T17:30:00Z'), hours);
		expect(choices[0].step?.at).toBe(Z('2026-01-17T09:30:00Z'));
		expect(choices[1].step?.at).toBe(Z('2026-01-17T10:00:00Z'));
	});
});

describe('defaultNextStep', () => {
	const now = at('2026-01-16T12:00:00Z');
	const monday10 = Z('2026-01-19T10:00:00Z');
	it.each([
		['sms', null, { at: monday10, how: 'call', agreed: false }],
		['email', null, { at: monday10, how: 'call', agreed: false }],
		['whatsapp', null, { at: monday10, how: 'whatsapp', agreed: false }],
		['note', null, null],
		['sms', { at: '2026-01-20T09:00:00Z' }, null],
		['sms', { at: '2026-01-15T09:00:00Z' }, { at: monday10, how: 'call', agreed: false }],
		['sms', { at: 'soon' }, { at: monday10, how: 'call', agreed: false }]
	])('%s with current %j', (channel, current, expected) => {
		expect(defaultNextStep(current, channel, now)).toEqual(expected);
	});
});

describe('time input', () => {
	it.each([
		['2026-01-14T10:00:00.000Z', '2026-01-14T10:00'],
		['2026-07-15T10:00:00.000Z', '2026-07-15T11:00'],
		['2026-12-31T23:59:00.000Z', '2026-12-31T23:59'],
		['nonsense', ''],
		[null, '']
	])('formats %s as %j', (iso, text) => {
		expect(formatForTimeInput(iso)).toBe(text);
	});

	it.each([
		['2026-07-15T11:00', '2026-07-15T10:00:00.000Z'],
		[' 2026-07-15T11:00:00 ', '2026-07-15T10:00:00.000Z'],
		// Skipped when the clocks go forward: the hour after.
		['2026-03-29T01:30', '2026-03-29T01:30:00.000Z'],
		// Read twice when they go back: the first, summer-time reading.
		['2026-10-25T01:30', '2026-10-25T00:30:00.000Z'],
		['2026-02-30T10:00', ''],
		['2026-01-14T24:00', ''],
		['2026-01-14', ''],
		['tomorrow', ''],
		['', '']
	])('parses %j', (text, iso) => {
		expect(parseTimeInput(text)).toBe(iso);
	});

	it('round-trips every half hour over both clock changes', () => {
		for (const start of ['2026-03-28T12:00:00Z', '2026-10-24T12:00:00Z']) {
			for (let i = 0; i < 48; i++) {
				const iso = Z(new Date(at(start) + i * 1_800_000).toISOString());
				const text = formatForTimeInput(iso);
				// The repeated hour in October reads back as its first pass.
				const repeated = iso >= '2026-10-25T01:00' && iso < '2026-10-25T02:00';
				if (!repeated) expect(parseTimeInput(text)).toBe(iso);
				expect(formatForTimeInput(parseTimeInput(text))).toBe(text);
			}
		}
	});
});

describe('oneWorkingHourLater', () => {
	it.each([
		['2026-01-14T11:00:00Z', '2026-01-14T12:00:00.000Z'],
		['2026-01-14T17:30:00Z', '2026-01-15T09:30:00.000Z'],
		['2026-01-14T07:00:00Z', '2026-01-14T10:00:00.000Z'],
		['2026-01-17T11:00:00Z', '2026-01-19T10:00:00.000Z'],
		['2026-03-27T17:30:00Z', '2026-03-30T08:30:00.000Z']
	])('%s → %s', (from, expected) => {
		expect(oneWorkingHourLater(at(from))).toBe(expected);
	});
});

describe('stepFromPlanned', () => {
	const now = at('2026-01-14T11:00:00Z');
	it.each([
		['Call now', undefined],
		['Call (3rd try)', undefined],
		['call to follow up', undefined],
		['Text them', undefined],
		['Email them', undefined],
		['WhatsApp them', undefined],
		['The survey', undefined],
		['Book the survey date', 'Book the survey date'],
		['Record the survey outcome', 'Record the survey outcome'],
		['Chase the quote', 'Chase the quote'],
		// Only the whole word counts.
		['Callback promised', 'Callback promised'],
		['Textbook case', 'Textbook case'],
		['', undefined]
	])('%j keeps note %j', (label, note) => {
		const step = stepFromPlanned({ at: '2026-01-15T09:00:00.000Z', how: 'call', label }, now);
		expect(step).toEqual({ at: '2026-01-15T09:00:00.000Z', how: 'call', agreed: false, ...(note ? { note } : {}) });
		expect('note' in step).toBe(note !== undefined);
	});

	it.each([
		['2026-01-13T09:00:00.000Z', 'past'],
		['', 'missing'],
		['whenever', 'unreadable']
	])('a planned time of %j (%s) becomes now', (plannedAt) => {
		expect(stepFromPlanned({ at: plannedAt, how: 'email', label: 'Chase the quote' }, now)).toEqual({
			at: Z('2026-01-14T11:00:00Z'),
			how: 'email',
			agreed: false,
			note: 'Chase the quote'
		});
	});
});
