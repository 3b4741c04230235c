import { describe, expect, it } from 'vitest';
import { readSalesEvent } from '../records';
import { foldTimeline } from '../rules/fold';
import { STAGES } from '../vocabulary';
import { sampleAnalytics, sampleStrip, type AnalyticsPerson } from './analytics';

// A Wednesday in British Summer Time: the UK day began at 23:00 UTC the evening before.
const NOW = Date.parse('2026-09-16T10:30:00Z');
const MIN = 60_000;
const me = { kind: 'person', uid: 'u-me', name: 'Mel Viewer' };
const ann = { kind: 'person', uid: 'rep-ann', name: 'Ann Sample' };
const customer = { kind: 'customer' };
const system = { kind: 'system' };
const REPS = [
	{ uid: 'u-me', name: 'Mel Viewer', active: true },
	{ uid: 'rep-ann', name: 'Ann Sample', active: true },
	{ uid: 'rep-gone', name: 'Gone Rep', active: false }
];

type Step = [at: string, type: string, fields?: Record<string, unknown>];

function person(arrivedAt: string, steps: Step[]): AnalyticsPerson {
	const events = [
		readSalesEvent({ id: `${arrivedAt}:arrived`, type: 'lead.arrived', occurredAt: arrivedAt, by: system, channel: 'web' }),
		...steps.map(([at, type, fields], i) => readSalesEvent({ id: `${arrivedAt}:${i}`, type, occurredAt: at, by: me, ...fields }))
	];
	const folded = foldTimeline(events, NOW);
	return { arrivedAt, events, sales: folded.sales, ownerUid: folded.owner?.uid ?? null };
}

const owned = (at: string, uid: string): Step => [at, 'owner.set', { by: system, data: { uid, name: uid } }];

// Arrived 17:30 on Tuesday (UK), rung at 09:30 on Wednesday: an hour of working time.
const rungNextMorning = person('2026-09-15T16:30:00Z', [
	owned('2026-09-15T16:31:00Z', 'u-me'),
	['2026-09-16T08:30:00Z', 'call.out', { channel: 'phone', direction: 'out', outcome: 'answered', talkSec: 45 }],
	['2026-09-16T09:00:00Z', 'message.out', { channel: 'sms', direction: 'out', body: 'Offer', bulk: true }]
]);
// Arrived this morning, texted by Ann after 20 minutes; her call goes unanswered, they ring back and talk.
const textedByAnn = person('2026-09-16T09:00:00Z', [
	owned('2026-09-16T09:01:00Z', 'rep-ann'),
	['2026-09-16T09:20:00Z', 'message.out', { by: ann, channel: 'sms', direction: 'out', body: 'Hello' }],
	['2026-09-16T09:25:00Z', 'call.out', { by: ann, channel: 'phone', direction: 'out', outcome: 'no_answer', talkSec: 0 }],
	['2026-09-16T09:40:00Z', 'call.in', { by: customer, channel: 'phone', direction: 'in', outcome: 'answered', talkSec: 100 }]
]);
// Quoted and won this week, long after arriving.
const wonThisWeek = person('2026-08-27T10:00:00Z', [
	owned('2026-08-27T10:01:00Z', 'u-me'),
	['2026-09-10T10:00:00Z', 'quote.sent', { data: { price: 9000 } }],
	['2026-09-14T10:00:00Z', 'stage.set', { data: { stage: 'won' } }]
]);
// Only the assistant and an automation have written to them: nobody has contacted them.
const onlyMachines = person('2026-09-16T10:00:00Z', [
	['2026-09-16T10:05:00Z', 'message.out', { by: { kind: 'assistant', name: 'Sunny assistant' }, channel: 'whatsapp', direction: 'out', body: 'Hi' }],
	['2026-09-16T10:10:00Z', 'message.out', { by: { kind: 'automation', ruleId: 'rule-x' }, channel: 'sms', direction: 'out', body: 'Still there?' }]
]);
// An old enquiry: won twice either side of midnight on 31 August (UK), given to the viewer this morning,
// surveys booked late on Sunday (UK) and on Monday.
const oldEnquiry = person('2026-08-01T10:00:00Z', [
	['2026-08-31T21:00:00Z', 'stage.set', { data: { stage: 'won' } }],
	['2026-08-31T23:30:00Z', 'stage.set', { data: { stage: 'won' } }],
	['2026-09-13T22:30:00Z', 'survey.booked', { data: { kind: 'onsite', at: '2026-09-20T10:00:00Z' } }],
	['2026-09-14T09:00:00Z', 'survey.booked', { data: { kind: 'onsite', at: '2026-09-21T10:00:00Z' } }],
	owned('2026-09-16T07:00:00Z', 'u-me')
]);
const PEOPLE = [rungNextMorning, textedByAnn, wonThisWeek, onlyMachines, oldEnquiry];

describe('sample analytics', () => {
	it.each([
		{
			range: '7d',
			uid: undefined,
			figures: {
				newLeads: 3,
				contacted: 2,
				speedToFirstContactMs: 40 * MIN,
				connected: 2,
				surveysBooked: 2,
				quotesSent: 1,
				won: 1,
				wonValue: 9000,
				lost: 0,
				noResponse: 0,
				reopened: 0,
				calls: 2,
				talkSec: 45,
				messages: 1,
				automaticSends: 1
			}
		},
		{
			range: 'today',
			uid: undefined,
			figures: {
				newLeads: 2,
				contacted: 2,
				speedToFirstContactMs: 20 * MIN,
				connected: 2,
				surveysBooked: 0,
				quotesSent: 0,
				won: 0,
				wonValue: 0,
				lost: 0,
				noResponse: 0,
				reopened: 0,
				calls: 2,
				talkSec: 45,
				messages: 1,
				automaticSends: 1
			}
		},
		{
			range: '7d',
			uid: 'u-me',
			figures: {
				newLeads: 1,
				contacted: 1,
				speedToFirstContactMs: 60 * MIN,
				connected: 1,
				surveysBooked: 2,
				quotesSent: 1,
				won: 1,
				wonValue: 9000,
				lost: 0,
				noResponse: 0,
				reopened: 0,
				calls: 1,
				talkSec: 45,
				messages: 0,
				automaticSends: 0,
				assigned: 2
			}
		},
		{
			range: '30d',
			uid: 'rep-ann',
			figures: {
				newLeads: 1,
				contacted: 1,
				speedToFirstContactMs: 20 * MIN,
				connected: 0,
				surveysBooked: 0,
				quotesSent: 0,
				won: 0,
				wonValue: 0,
				lost: 0,
				noResponse: 0,
				reopened: 0,
				calls: 1,
				talkSec: 0,
				messages: 1,
				automaticSends: 0,
				assigned: 1
			}
		}
	])('counts $range for $uid', ({ range, uid, figures }) => {
		expect(sampleAnalytics(PEOPLE, REPS, range, NOW, uid).figures).toEqual(figures);
	});

	it('gives a row per active rep and every stage in the funnel', () => {
		const answer = sampleAnalytics(PEOPLE, REPS, '7d', NOW);
		expect(answer.team).toEqual([
			{
				uid: 'u-me',
				name: 'Mel Viewer',
				assigned: 2,
				contacted: 1,
				calls: 1,
				talkSec: 45,
				messages: 0,
				surveysBooked: 2,
				won: 1,
				speedToFirstContactMs: 60 * MIN
			},
			{
				uid: 'rep-ann',
				name: 'Ann Sample',
				assigned: 1,
				contacted: 1,
				calls: 1,
				talkSec: 0,
				messages: 1,
				surveysBooked: 0,
				won: 0,
				speedToFirstContactMs: 20 * MIN
			}
		]);
		expect(Object.keys(answer.funnel)).toEqual(STAGES.map((s) => s.key));
		expect(Object.values(answer.funnel).reduce((a, b) => a + b, 0)).toBe(PEOPLE.length);
		expect(answer.funnel.won).toBeGreaterThanOrEqual(1);
	});

	it('has no speed to first contact when nobody who arrived was contacted', () => {
		expect(sampleAnalytics([onlyMachines], REPS, 'today', NOW).figures.speedToFirstContactMs).toBeNull();
	});
});

describe('the needs-you strip', () => {
	it("counts the viewer's contacts and assignments today, surveys from Monday and wins from the first, on the UK calendar", () => {
		expect(sampleStrip(PEOPLE, 'u-me', NOW)).toEqual({ contactedToday: 1, assignedToday: 1, surveysThisWeek: 1, wonThisMonth: 2 });
		expect(sampleStrip(PEOPLE, 'rep-ann', NOW)).toEqual({ contactedToday: 1, assignedToday: 1, surveysThisWeek: 0, wonThisMonth: 0 });
	});
});
