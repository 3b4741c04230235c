// One table of answers from the sales rules and the UK wall clock, computed
// wherever it runs: Node and the real window must give the same answers even
// where their `Intl` differs.

import { ukDateKey, ukFields, ukFieldsByFormatter, ukInstant } from '$lib/time/uk-time';
import { ukDateTime } from '../leads/address';
import { readSalesState, type SalesEvent } from '../records';
import { callHold, dialOrder } from '../rules/dialler';
import { ev } from './fixtures';
import { foldTimeline } from '../rules/fold';
import { needsYou } from '../rules/needs-you';
import { salesView } from '../rules/view';
import { addWorkingTime, DEFAULT_WORKING_HOURS as hours, workingTimeBetween } from '../rules/working-time';
import { appointmentTime, longTime, relativeTime, tomorrowMorning } from '../wording/times';

const at = (iso: string) => Date.parse(iso);
const iso = (ms: number) => new Date(ms).toISOString();
const NOW = at('2026-03-30T10:00:00Z');

function timelines(): Record<string, SalesEvent[]> {
	const arrived = (when: string) => ev('lead.arrived', when, { channel: 'web' });
	return {
		untouched: [arrived('2026-03-27T17:30:00Z')],
		missed: [
			arrived('2026-03-20T10:00:00Z'),
			ev('call.out', '2026-03-23T10:00:00Z', { by: 'rep', outcome: 'no_answer' }),
			ev('call.missed', '2026-03-30T08:10:00Z')
		],
		spoke: [
			arrived('2026-03-20T10:00:00Z'),
			ev('call.out', '2026-03-24T10:00:00Z', { by: 'rep', outcome: 'answered', talkSec: 29 }),
			ev('call.in', '2026-03-25T10:00:00Z', { by: 'rep' })
		],
		quoted: [arrived('2026-02-20T10:00:00Z'), ev('quote.sent', '2026-03-01T12:00:00Z', { data: { price: 7521.6 } }), ev('keep_open', '2026-03-29T12:00:00Z')],
		stopped: [arrived('2026-03-20T10:00:00Z'), ev('message.in', '2026-03-21T10:00:00Z', { channel: 'sms', body: 'STOP' })],
		booked: [arrived('2026-03-20T10:00:00Z'), ev('survey.booked', '2026-03-24T10:00:00Z', { data: { kind: 'onsite', at: '2026-03-31T08:00:00Z' } })]
	};
}

/** Every answer of the table, as plain JSON. */
export function salesAnswers() {
	const instants: number[] = [];
	for (const day of ['2026-03-28T00:00:00Z', '2026-10-24T00:00:00Z', '2026-12-31T00:00:00Z']) {
		for (let h = 0; h < 72; h++) instants.push(at(day) + h * 3_600_000 + 59_000);
	}
	const folded = Object.entries(timelines()).map(([name, events]) => {
		const f = foldTimeline(events, NOW);
		const view = salesView({ sales: f.sales, lastSign: f.lastSign, hasEmail: true }, NOW, hours);
		return { name, sales: f.sales, owner: f.owner, view, events };
	});
	const rules = { ...hours, retryGapHours: 4, attemptCap: 6, hours: '' };
	return {
		ukFields: instants.map((i) => [ukFields(i), ukFieldsByFormatter(i)]),
		ukInstants: [ukInstant(2026, 3, 29, 9), ukInstant(2026, 10, 25, 1, 30), ukInstant(2026, 7, 1)].map(iso),
		dateKeys: instants.filter((_, i) => i % 7 === 0).map(ukDateKey),
		tomorrowMorning: [at('2026-03-28T21:00:00Z'), at('2026-10-24T23:30:00Z')].map((t) => iso(tomorrowMorning(t))),
		workingTime: [
			workingTimeBetween(at('2026-03-27T17:30:00Z'), at('2026-03-30T08:00:00Z'), hours),
			iso(addWorkingTime(at('2026-03-27T17:00:00Z'), 7_200_000, hours))
		],
		words: [
			relativeTime('2026-03-29T08:30:00Z', NOW),
			relativeTime('2026-03-25T08:30:00Z', NOW),
			appointmentTime('2026-09-14T08:30:00Z'),
			longTime('2026-10-25T01:30:00Z'),
			ukDateTime('2026-09-14T08:30:00Z', NOW),
			ukDateTime('2025-09-14T08:30:00Z', NOW)
		],
		folded: folded.map(({ name, sales, owner, view }) => ({ name, sales, owner, view })),
		needsYou: needsYou(
			folded.map((p) => ({
				personKey: p.name,
				sourceLabel: 'Quick Quote',
				postcode: 'SW1A 1AA',
				sales: p.sales,
				view: p.view,
				events: p.events,
				dismissedAt: {},
				pendingRequests: []
			})),
			NOW
		),
		holds: folded.map((p) =>
			callHold({ leadId: p.name, phone: '07700 900123', arrivedAt: p.sales.arrivedAt, owner: p.owner, sales: p.sales }, rules, NOW, 'rep')
		),
		dialOrder: dialOrder(folded.map((p) => ({ leadId: p.name, phone: '', arrivedAt: p.sales.arrivedAt, owner: null, sales: readSalesState(p.sales) }))).map(
			(p) => p.leadId
		)
	};
}
