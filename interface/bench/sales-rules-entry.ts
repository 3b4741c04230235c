// The benchmark's entry: a made-up book of people, their fold and view, and
// the UK fields of many instants read both ways.

import { ukFields, ukFieldsByFormatter } from '$lib/time/uk-time';
import { readSalesEvent, type SalesEvent } from '$lib/sales-data/records';
import { foldTimeline } from '$lib/sales-data/rules/fold';
import { salesView } from '$lib/sales-data/rules/view';
import { DEFAULT_WORKING_HOURS } from '$lib/sales-data/rules/working-time';

const TYPES = ['call.out', 'message.out', 'message.in', 'call.missed', 'note', 'next_step.set', 'call.in'];

/** `people` timelines of `events` events each, an hour or so apart from a spring arrival. */
export function makeBook(people: number, events: number): SalesEvent[][] {
	const start = Date.UTC(2026, 2, 2, 9);
	return Array.from({ length: people }, (_, p) =>
		Array.from({ length: events }, (_, e) => {
			const type = e === 0 ? 'lead.arrived' : TYPES[(p + e) % TYPES.length];
			const at = new Date(start + p * 60_000 + e * 3_700_000).toISOString();
			return readSalesEvent({
				id: `${p}-${e}`,
				type,
				occurredAt: at,
				channel: e % 3 ? 'sms' : 'whatsapp',
				by: { kind: type === 'message.in' || type === 'call.missed' ? 'customer' : 'person', uid: `rep${p % 5}` },
				outcome: e % 4 ? 'no_answer' : 'answered',
				talkSec: 45,
				body: 'Thanks, that works',
				data: type === 'next_step.set' ? { at: new Date(start + e * 86_400_000).toISOString() } : {}
			});
		})
	);
}

/** Folds and views the whole book once; answers how many are hot, so nothing is optimised away. */
export function foldAndView(book: SalesEvent[][], now: number): number {
	let hot = 0;
	for (const events of book) {
		const f = foldTimeline(events, now);
		if (salesView({ sales: f.sales, lastSign: f.lastSign, hasEmail: true }, now, DEFAULT_WORKING_HOURS).intent === 'hot') hot++;
	}
	return hot;
}

export function readFields(instants: number[], cached: boolean): number {
	let sum = 0;
	const read = cached ? ukFields : ukFieldsByFormatter;
	for (const at of instants) sum += read(at).hour;
	return sum;
}
