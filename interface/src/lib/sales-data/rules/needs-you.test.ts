import { describe, expect, it } from 'vitest';
import { readAppointmentRequest } from '../records';
import { foldTimeline } from './fold';
import { ev } from '../testing/fixtures';
import { needsYou, requestsBesideNeedsYou, type NeedsYouPerson } from './needs-you';
import { salesView } from './view';
import { DEFAULT_WORKING_HOURS as hours } from './working-time';

const NOW = Date.parse('2026-09-16T11:00:00Z'); // Wednesday 12:00 UK

function person(personKey: string, events: ReturnType<typeof ev>[], requests: unknown[] = [], arrivedAt = '2026-09-15T09:00:00Z'): NeedsYouPerson {
	const timeline = [ev('lead.arrived', arrivedAt, { channel: 'web' }), ...events];
	const folded = foldTimeline(timeline, NOW);
	return {
		personKey,
		sourceLabel: 'Quick Quote',
		postcode: 'SW1A 1AA',
		sales: folded.sales,
		view: salesView({ sales: folded.sales, lastSign: folded.lastSign, hasEmail: true }, NOW, hours),
		events: timeline,
		dismissedAt: folded.dismissedAt,
		pendingRequests: requests.map(readAppointmentRequest)
	};
}

const tried = ev('call.out', '2026-09-15T10:00:00Z', { by: 'rep', outcome: 'no_answer' });
const placed = (p: NeedsYouPerson) => needsYou([p], NOW).map((g) => [g.group, g.items[0].why]);

describe('needs you', () => {
	it.each([
		[
			'a request over everything else',
			person('p', [ev('call.missed', '2026-09-16T09:00:00Z')], [{ preferredText: 'Saturday morning', createdAt: '2026-09-16T08:00:00Z' }]),
			['appointment_requests', 'Appointment request · Saturday morning']
		],
		[
			'missed calls',
			person('p', [tried, ev('call.missed', '2026-09-16T08:00:00Z'), ev('call.missed', '2026-09-16T09:10:00Z')]),
			['missed_and_waiting', '2 missed calls, last 10:10']
		],
		[
			'a message newer than the missed call',
			person('p', [
				tried,
				ev('call.missed', '2026-09-16T08:00:00Z'),
				ev('message.in', '2026-09-16T09:00:00Z', { channel: 'email', subject: 'Re:   your quote   for the panels on our house roof please', body: 'x' })
			]),
			['missed_and_waiting', 'Emailed: "Re: your quote for the panels on our house roof…"']
		],
		[
			'an overdue call',
			person('p', [tried, ev('next_step.set', '2026-09-15T10:05:00Z', { data: { at: '2026-09-16T08:00:00Z', note: 'after school run' } })]),
			['overdue', 'Call back (was due 09:00) · after school run']
		],
		['an untouched new lead', person('p', []), ['new', 'New lead · Quick Quote · SW1A 1AA']],
		[
			'a next step later today',
			person('p', [tried, ev('next_step.set', '2026-09-15T10:05:00Z', { data: { at: '2026-09-16T15:00:00Z', how: 'text' } })]),
			['due_today', '16:00 Text']
		]
	])('%s', (_, p, expected) => expect(placed(p)).toEqual([expected]));

	it('lists people near expiry whose move it is', () => {
		// Tried a week ago less an hour: it expires within the hour.
		const p = person('p', [ev('call.out', '2026-09-09T12:00:00Z', { by: 'rep', outcome: 'no_answer' })], [], '2026-09-08T09:00:00Z');
		expect(placed(p)).toEqual([['expiring', 'Expires in 1 h · last tried phone']]);
	});

	it('leaves out closed and stopped people, and dismissed groups until something happens', () => {
		expect(needsYou([person('p', [ev('stage.set', '2026-09-15T10:00:00Z', { data: { stage: 'lost' } })])], NOW)).toEqual([]);
		expect(needsYou([person('p', [ev('message.in', '2026-09-15T10:00:00Z', { body: 'STOP' })])], NOW)).toEqual([]);
		const dismissed = person('p', [ev('item.dismissed', '2026-09-15T10:00:00Z', { data: { group: 'new' } })]);
		expect(needsYou([dismissed], NOW)).toEqual([]);
		const again = person('p', [ev('item.dismissed', '2026-09-15T10:00:00Z', { data: { group: 'new' } }), ev('note', '2026-09-15T11:00:00Z', { body: 'x' })]);
		expect(placed(again)).toEqual([['new', 'New lead · Quick Quote · SW1A 1AA']]);
	});

	it('orders groups as listed and people within them', () => {
		const waitingLong = person('long', [tried, ev('call.missed', '2026-09-15T12:00:00Z')]);
		const waitingShort = person('short', [tried, ev('call.missed', '2026-09-16T09:00:00Z')]);
		const fresh = person('fresh', []);
		const lists = needsYou([fresh, waitingShort, waitingLong], NOW);
		expect(lists.map((l) => [l.label, l.items.map((i) => i.personKey)])).toEqual([
			['Missed and waiting', ['long', 'short']],
			['New leads', ['fresh']]
		]);
	});

	it('lists the requests beside it, newest first', () => {
		const r = (id: string, createdAt: string | null, status = 'pending') => readAppointmentRequest({ id, personKey: id, createdAt, status });
		expect(
			requestsBesideNeedsYou(null, [r('a', '2026-09-14T10:00:00Z'), r('b', '2026-09-15T10:00:00Z'), r('c', '2026-09-16T10:00:00Z', 'declined')]).map(
				(x) => x.personKey
			)
		).toEqual(['b', 'a']);
		const group = [
			{ personKey: 'x', requests: [], lastEventAt: '2026-09-16T09:00:00Z' },
			{ personKey: 'y', requests: [r('y1', '2026-09-15T10:00:00Z'), r('y2', '2026-09-16T10:00:00Z')], lastEventAt: null }
		];
		expect(requestsBesideNeedsYou(group, []).map((x) => [x.personKey, x.request?.id ?? null])).toEqual([
			['y', 'y2'],
			['x', null]
		]);
	});
});
