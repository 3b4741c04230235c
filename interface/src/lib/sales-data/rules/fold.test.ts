import { describe, expect, it } from 'vitest';
import { foldTimeline } from './fold';
import { ev } from '../testing/fixtures';

const NOW = Date.parse('2026-09-30T12:00:00Z');
const arrived = ev('lead.arrived', '2026-09-01T10:00:00Z', { channel: 'web' });
const fold = (...events: ReturnType<typeof ev>[]) => foldTimeline([arrived, ...events], NOW);

describe('the fold', () => {
	it.each([
		[
			'a STOP text stops contact but is no response',
			[ev('message.in', '2026-09-02T10:00:00Z', { channel: 'sms', body: ' stop ' })],
			{
				stage: 'new',
				contactStop: { reason: 'Replied STOP', at: '2026-09-02T10:00:00.000Z' },
				lastResponseAt: '2026-09-01T10:00:00.000Z'
			}
		],
		[
			'a text while stopped is still no response',
			[
				ev('message.in', '2026-09-02T10:00:00Z', { channel: 'sms', body: 'STOP' }),
				ev('message.in', '2026-09-03T10:00:00Z', { channel: 'sms', body: 'actually yes' })
			],
			{ stage: 'new', lastResponseChannel: 'web' }
		],
		[
			'after contact is allowed again a text is a response',
			[
				ev('message.in', '2026-09-02T10:00:00Z', { channel: 'sms', body: 'STOP' }),
				ev('contact_stop', '2026-09-03T09:00:00Z', { data: { lifted: true } }),
				ev('message.in', '2026-09-03T10:00:00Z', { channel: 'sms', body: 'yes' })
			],
			{ stage: 'connected', contactStop: null, lastResponseChannel: 'sms', waitingSince: '2026-09-03T10:00:00.000Z' }
		],
		[
			'a 29-second answered call is a try, not a conversation',
			[ev('call.out', '2026-09-02T10:00:00Z', { by: 'rep', outcome: 'answered', talkSec: 29 })],
			{
				stage: 'new',
				lastSpokeAt: null,
				tries: { calls: 1, callsSince: 1, messages: 0, messagesSince: 0, automatic: 0, automaticSince: 0 },
				firstTrySinceResponseAt: '2026-09-02T10:00:00.000Z'
			}
		],
		[
			'a 30-second one is both',
			[ev('call.out', '2026-09-02T10:00:00Z', { by: 'rep', outcome: 'answered', talkSec: 30 })],
			{
				stage: 'connected',
				lastSpokeAt: '2026-09-02T10:00:00.000Z',
				firstTrySinceResponseAt: null,
				tries: { calls: 1, callsSince: 0, messages: 0, messagesSince: 0, automatic: 0, automaticSince: 0 }
			}
		],
		['calls by automations are not tries', [ev('call.out', '2026-09-02T10:00:00Z', { by: { kind: 'automation' } })], { lastOutboundChannel: null }],
		[
			'a missed call leaves them waiting; our message ends the wait',
			[ev('call.missed', '2026-09-02T10:00:00Z'), ev('message.out', '2026-09-02T11:00:00Z', { by: 'rep', channel: 'sms' })],
			{ waitingSince: null, lastOutboundChannel: 'sms', lastPersonContactBy: 'rep' }
		],
		[
			'automatic messages count apart and end no wait',
			[
				ev('call.missed', '2026-09-02T10:00:00Z'),
				ev('message.out', '2026-09-02T10:01:00Z', { by: { kind: 'automation' }, channel: 'sms' }),
				ev('message.out', '2026-09-02T10:02:00Z', { by: { kind: 'assistant' }, channel: 'sms' })
			],
			{ waitingSince: '2026-09-02T10:00:00.000Z', tries: { calls: 0, callsSince: 0, messages: 0, messagesSince: 0, automatic: 2, automaticSince: 1 } }
		],
		[
			'reopening clears the reason and the tries',
			[
				ev('call.out', '2026-09-02T10:00:00Z', { by: 'rep', outcome: 'no_answer' }),
				ev('stage.set', '2026-09-03T10:00:00Z', { data: { stage: 'lost', reason: 'too_expensive' } }),
				ev('stage.set', '2026-09-04T10:00:00Z', { data: { stage: 'reopen' } })
			],
			{
				stage: 'new',
				stageAt: '2026-09-04T10:00:00.000Z',
				closedReason: null,
				tries: { calls: 0, callsSince: 0, messages: 0, messagesSince: 0, automatic: 0, automaticSince: 0 }
			}
		],
		[
			'winning clears the next step',
			[
				ev('next_step.set', '2026-09-02T10:00:00Z', { data: { at: '2026-09-03T09:00:00Z' } }),
				ev('stage.set', '2026-09-03T10:00:00Z', { data: { stage: 'won' } })
			],
			{ stage: 'won', nextStep: null, expiresAt: null }
		],
		[
			'a cancelled survey returns to the stage before it',
			[
				ev('call.in', '2026-09-02T10:00:00Z', { by: 'rep' }),
				ev('survey.booked', '2026-09-02T10:05:00Z', { id: 'e-booked', by: 'rep', data: { kind: 'onsite', at: '2026-09-10T09:00:00Z' } }),
				ev('survey.outcome', '2026-09-05T10:00:00Z', { outcome: 'cancelled', data: { cancelledBy: 'customer' } })
			],
			{
				stage: 'connected',
				surveyId: null,
				surveyAt: null,
				nextStep: null,
				surveyOutcomeAt: '2026-09-05T10:00:00.000Z',
				surveyEnded: { how: 'cancelled', at: '2026-09-05T10:00:00.000Z', id: 'e-booked', slotAt: '2026-09-10T09:00:00Z', kind: 'onsite', by: 'customer' }
			}
		],
		[
			'a moved survey keeps the stage at the new time',
			[
				ev('survey.booked', '2026-09-02T10:05:00Z', { by: 'rep', data: { kind: 'virtual', at: '2026-09-10T09:00:00Z' } }),
				ev('survey.outcome', '2026-09-05T10:00:00Z', { outcome: 'moved', data: { at: '2026-09-12T09:00:00Z' } })
			],
			{
				stage: 'survey_booked',
				surveyAt: '2026-09-12T09:00:00Z',
				surveyKind: 'virtual',
				nextStep: { at: '2026-09-12T09:00:00Z', how: 'survey', note: null, setBy: 'system', agreed: true }
			}
		],
		[
			'a survey that took place clears its id, end and survey step',
			[
				ev('survey.booked', '2026-09-02T10:05:00Z', { data: { kind: 'onsite', at: '2026-09-10T09:00:00Z' } }),
				ev('survey.outcome', '2026-09-10T11:00:00Z', { outcome: 'done' })
			],
			{ stage: 'survey_booked', surveyId: null, surveyEnded: null, nextStep: null, surveyOutcomeAt: '2026-09-10T11:00:00.000Z' }
		],
		[
			'a rebooking after a cancel keeps the cancel on record and takes its own id',
			[
				ev('survey.booked', '2026-09-02T10:05:00Z', { data: { kind: 'onsite', at: '2026-09-10T09:00:00Z' } }),
				ev('survey.outcome', '2026-09-05T10:00:00Z', { outcome: 'no_show' }),
				ev('survey.booked', '2026-09-06T10:00:00Z', { id: 'e-again', data: { kind: 'virtual', at: '2026-09-12T09:00:00Z', movedFrom: '2026-09-10T09:00:00Z' } })
			],
			{ stage: 'survey_booked', surveyId: 'e-again', surveyKind: 'virtual', surveyEnded: { how: 'no_show', slotAt: '2026-09-10T09:00:00Z' } }
		],
		[
			'an assistant marking it lost closes it with a reason',
			[
				ev('next_step.set', '2026-09-02T10:00:00Z', { data: { at: '2026-09-03T09:00:00Z' } }),
				ev('assistant.action', '2026-09-02T11:00:00Z', { by: { kind: 'assistant' }, data: { action: 'lost' } })
			],
			{ stage: 'lost', closedReason: 'not_interested', nextStep: null }
		],
		[
			'a quote moves to quoted with its price, 0 when missing',
			[ev('quote.sent', '2026-09-02T10:00:00Z')],
			{ stage: 'quoted', quote: { price: 0, at: '2026-09-02T10:00:00.000Z' } }
		],
		[
			'an undone assistant action is skipped; a lost one closes',
			[
				ev('assistant.action', '2026-09-02T10:00:00Z', { by: { kind: 'assistant' }, data: { action: 'lost', undone: true } }),
				ev('assistant.action', '2026-09-03T10:00:00Z', { by: { kind: 'assistant' }, data: { action: 'next_step', at: '2026-09-04T09:00:00Z' } })
			],
			{ stage: 'new', nextStep: { at: '2026-09-04T09:00:00Z', how: 'call', note: null, setBy: 'assistant', agreed: false } }
		],
		[
			'do not contact clears the wait and the next step',
			[
				ev('call.missed', '2026-09-02T10:00:00Z'),
				ev('next_step.set', '2026-09-02T10:01:00Z', { data: { at: '2026-09-04T09:00:00Z' } }),
				ev('contact_stop', '2026-09-02T11:00:00Z')
			],
			{ waitingSince: null, nextStep: null, contactStop: { reason: 'Asked not to be contacted', at: '2026-09-02T11:00:00.000Z' }, expiresAt: null }
		],
		[
			'dismissing missed-and-waiting ends the wait',
			[ev('call.missed', '2026-09-02T10:00:00Z'), ev('item.dismissed', '2026-09-02T10:30:00Z', { data: { group: 'missed_and_waiting' } })],
			{ waitingSince: null }
		],
		[
			'equal times keep their received order',
			[ev('stage.set', '2026-09-02T10:00:00Z', { data: { stage: 'lost' } }), ev('stage.set', '2026-09-02T10:00:00Z', { data: { stage: 'cancelled' } })],
			{ stage: 'cancelled' }
		],
		[
			'an unreadable time stays after the event before it',
			[ev('stage.set', '2026-09-02T10:00:00Z', { data: { stage: 'lost' } }), ev('stage.set', 'whenever', { data: { stage: 'cancelled' } })],
			{ stage: 'cancelled' }
		]
	])('%s', (_, events, expected) => {
		expect(fold(...events).sales).toMatchObject(expected);
	});

	it('makes owners by conversation, by setting and by waiting', () => {
		expect(fold(ev('call.out', '2026-09-02T10:00:00Z', { by: 'ann', outcome: 'answered', talkSec: 45 })).owner).toMatchObject({
			uid: 'ann',
			via: 'conversation'
		});
		expect(fold(ev('call.out', '2026-09-02T10:00:00Z', { by: 'ann', outcome: 'answered', talkSec: 10 })).owner).toBeNull();
		// Their reply goes to whoever messaged them last.
		const replied = fold(
			ev('message.out', '2026-09-02T10:00:00Z', { by: 'bo', channel: 'whatsapp' }),
			ev('message.in', '2026-09-02T12:00:00Z', { channel: 'whatsapp', body: 'hi' })
		);
		expect(replied.owner).toMatchObject({ uid: 'bo', via: 'conversation' });
		expect(replied.whatsappWindowClosesAt).toBe('2026-09-03T12:00:00.000Z');
		const set = fold(ev('owner.set', '2026-09-02T10:00:00Z', { data: { uid: 'cy' } }));
		expect(set.owner).toEqual({ uid: 'cy', name: 'Someone', at: '2026-09-02T10:00:00.000Z', via: 'set' });
		expect(fold(ev('owner.set', '2026-09-02T10:00:00Z', { data: { uid: 'cy' } }), ev('owner.set', '2026-09-03T10:00:00Z')).owner).toBeNull();
	});

	it('starts a fresh enquiry when the same person enquires again', () => {
		const result = fold(
			ev('call.out', '2026-09-02T10:00:00Z', { by: 'rep', outcome: 'no_answer' }),
			ev('stage.set', '2026-09-03T10:00:00Z', { data: { stage: 'lost', reason: 'not_interested' } }),
			ev('lead.arrived', '2026-09-20T10:00:00Z', { channel: 'web', data: { newEnquiry: true } })
		);
		expect(result.sales).toMatchObject({
			stage: 'new',
			stageAt: '2026-09-20T10:00:00.000Z',
			arrivedAt: '2026-09-20T10:00:00.000Z',
			closedReason: null,
			lastOutcome: null
		});
		expect(result.sales.tries.calls).toBe(0);
		expect(result.sales.eventCount).toBe(4);
		expect(result.sales.foldedAt).toBe('2026-09-30T12:00:00.000Z');
	});

	describe('expiry', () => {
		it.each([
			['new: 7 days from the first try', [ev('call.out', '2026-09-02T10:00:00Z', { by: 'rep', outcome: 'no_answer' })], '2026-09-09T10:00:00.000Z'],
			['new without a try: none', [], null],
			['connected: 14 days from their response', [ev('call.in', '2026-09-02T10:00:00Z', { by: 'rep' })], '2026-09-16T10:00:00.000Z'],
			['quoted: 30 days from the quote', [ev('quote.sent', '2026-09-02T10:00:00Z')], '2026-10-02T10:00:00.000Z'],
			[
				'quoted 29 days ago and kept open yesterday: 14 days from the keep-open',
				[ev('quote.sent', '2026-09-01T12:00:00Z'), ev('keep_open', '2026-09-29T12:00:00Z')],
				'2026-10-13T12:00:00.000Z'
			],
			[
				'an agreed next step: at least 7 days after it',
				[
					ev('call.in', '2026-09-02T10:00:00Z', { by: 'rep' }),
					ev('next_step.set', '2026-09-02T10:05:00Z', { data: { at: '2026-09-25T09:00:00Z', agreed: true } })
				],
				'2026-10-02T09:00:00.000Z'
			],
			[
				'an agreed next step sooner than the stage’s own expiry: the stage’s',
				[
					ev('call.in', '2026-09-02T10:00:00Z', { by: 'rep' }),
					ev('next_step.set', '2026-09-02T10:05:00Z', { data: { at: '2026-09-03T09:00:00Z', agreed: true } })
				],
				'2026-09-16T10:00:00.000Z'
			],
			['a booked survey never expires', [ev('survey.booked', '2026-09-02T10:00:00Z', { data: { kind: 'onsite' } })], null]
		])('%s', (_, events, expiresAt) => expect(fold(...events).sales.expiresAt).toBe(expiresAt));
	});
});
