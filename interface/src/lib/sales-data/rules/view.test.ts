import { describe, expect, it } from 'vitest';
import { foldTimeline } from './fold';
import { ev } from '../testing/fixtures';
import { salesView } from './view';
import { DEFAULT_WORKING_HOURS as hours } from './working-time';

const at = (iso: string) => Date.parse(iso);

/** The view at `now` of a timeline that starts with an arrival at `arrivedAt`. */
function viewOf(now: string, events: ReturnType<typeof ev>[], hasEmail = true, arrivedAt = '2026-09-01T09:00:00Z') {
	const folded = foldTimeline([ev('lead.arrived', arrivedAt, { channel: 'web' }), ...events], at(now));
	return salesView({ sales: folded.sales, lastSign: folded.lastSign, hasEmail }, at(now), hours);
}

describe('the view of a person', () => {
	it('starts the clock of an untouched Friday-evening enquiry on Monday morning', () => {
		const view = viewOf('2026-01-19T09:00:00Z', [], true, '2026-01-16T17:30:00Z');
		expect(view).toMatchObject({ clockMs: 30 * 60_000, goesColdInMs: 30 * 60_000, move: 'ours', noNextStep: true });
		expect(view.plannedNext).toEqual({ at: '2026-01-19T09:00:00.000Z', how: 'call', label: 'Call now', why: 'A new enquiry nobody has tried yet' });
	});

	it.each([
		['a text this morning', '2026-09-15T14:00:00Z', [ev('message.in', '2026-09-15T09:00:00Z', { channel: 'sms', body: 'hi' })], 'hot', 'Hot: texted 5 h ago'],
		['a WhatsApp', '2026-09-15T14:00:00Z', [ev('message.in', '2026-09-15T13:00:00Z', { channel: 'whatsapp', body: 'hi' })], 'hot', 'Hot: WhatsApped 1 h ago'],
		['a missed call', '2026-09-15T14:00:00Z', [ev('call.missed', '2026-09-15T13:58:00Z')], 'hot', 'Hot: rang us 2 min ago'],
		[
			'a quote two days back',
			'2026-09-17T10:00:00Z',
			[ev('call.in', '2026-09-01T10:00:00Z', { by: 'rep' }), ev('quote.sent', '2026-09-15T10:00:00Z')],
			'hot',
			'Hot: quoted in the last two days'
		],
		[
			'three working days of unanswered tries',
			'2026-09-18T10:00:00Z',
			[
				ev('call.in', '2026-09-01T10:00:00Z', { by: 'rep' }),
				ev('call.out', '2026-09-14T10:00:00Z', { by: 'rep', outcome: 'no_answer' }),
				ev('message.out', '2026-09-15T10:00:00Z', { by: 'rep', channel: 'sms' })
			],
			'cold',
			'Cold: no reply to 2 tries'
		],
		['nothing for a week and more', '2026-09-15T10:00:00Z', [], 'cold', 'Cold: nothing from them for 14 days'],
		['a sign last week', '2026-09-15T10:00:00Z', [ev('call.in', '2026-09-10T10:00:00Z', { by: 'rep' })], 'warm', 'Warm: rang in 5 days ago']
	])('%s reads %s: %s', (_, now, events, intent, reason) => {
		expect(viewOf(now, events)).toMatchObject({ intent, intentReason: reason });
	});

	it.each([
		[
			'four unanswered calls, with e-mail',
			[1, 2, 3, 4].map((d) => ev('call.out', `2026-09-0${d}T10:00:00Z`, { by: 'rep', outcome: 'no_answer' })),
			true,
			{ at: '2026-09-07T08:00:00.000Z', how: 'email', label: 'Email them', why: '4 calls unanswered; an email may reach them' }
		],
		[
			'four unanswered calls, no e-mail',
			[1, 2, 3, 4].map((d) => ev('call.out', `2026-09-0${d}T10:00:00Z`, { by: 'rep', outcome: 'no_answer' })),
			false,
			{ how: 'whatsapp', label: 'WhatsApp them', why: '4 calls unanswered; a WhatsApp may reach them' }
		],
		[
			'two calls, no messages',
			[1, 2].map((d) => ev('call.out', `2026-09-0${d}T10:00:00Z`, { by: 'rep', outcome: 'no_answer' })),
			true,
			{ at: '2026-09-03T08:00:00.000Z', how: 'text', label: 'Text them', why: '2 calls unanswered; a text may reach them' }
		],
		[
			'one call',
			[ev('call.out', '2026-09-04T10:00:00Z', { by: 'rep', outcome: 'no_answer' })],
			true,
			{ at: '2026-09-07T08:00:00.000Z', how: 'call', label: 'Call (2nd try)', why: '1 call unanswered; the next try is due' }
		],
		[
			'connected',
			[ev('call.in', '2026-09-04T10:00:00Z', { by: 'rep' })],
			true,
			{ at: '2026-09-08T08:00:00.000Z', how: 'call', label: 'Call to follow up', why: 'Two working days after the last conversation' }
		],
		[
			'a survey with no date',
			[ev('survey.booked', '2026-09-04T10:00:00Z', { data: { kind: 'onsite' } })],
			true,
			{ at: '2026-09-05T12:00:00.000Z', how: 'call', label: 'Book the survey date' }
		],
		[
			'a quote with no chase',
			[ev('quote.sent', '2026-09-04T10:00:00Z')],
			true,
			{ at: '2026-09-09T08:00:00.000Z', how: 'call', label: 'Chase the quote', why: 'Three working days after the quote' }
		],
		[
			'a quote chased since',
			[ev('quote.sent', '2026-09-01T10:00:00Z'), ev('call.out', '2026-09-04T12:00:00Z', { by: 'rep', outcome: 'no_answer' })],
			true,
			{ at: '2026-09-11T12:00:00.000Z', label: 'Chase the quote', why: 'A week after the last chase' }
		]
	])('plans the next step: %s', (_, events, hasEmail, planned) => {
		expect(viewOf('2026-09-05T12:00:00Z', events, hasEmail).plannedNext).toMatchObject(planned);
	});

	it('plans nothing with a next step set, and hides clocks of a stopped person', () => {
		const stepped = viewOf('2026-09-05T12:00:00Z', [ev('next_step.set', '2026-09-04T10:00:00Z', { data: { at: '2026-09-05T10:00:00Z' } })]);
		expect(stepped).toMatchObject({ plannedNext: null, overdue: true, noNextStep: false });
		const stopped = viewOf('2026-09-05T12:00:00Z', [ev('call.missed', '2026-09-04T10:00:00Z'), ev('message.in', '2026-09-04T10:05:00Z', { body: 'STOP' })]);
		expect(stopped).toMatchObject({ waitingOnUs: false, clockMs: null, goesColdInMs: null, overdue: false, noNextStep: false });
	});
});
