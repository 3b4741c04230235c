// The benchmark's entry: a long conversation turned into timeline rows, and a long text's length.

import { readSalesEvent, type SalesEvent } from '$lib/sales-data/records';
import { dayGroups, eventText, rowKind } from '$lib/sales/person/timeline';
import { smsLength } from '$lib/sales/person/sms-length';

const TYPES = ['message.in', 'message.out', 'call.out', 'call.missed', 'note', 'next_step.set', 'stage.changed'];

export function conversation(count: number, now: number): SalesEvent[] {
	return Array.from({ length: count }, (_, i) =>
		readSalesEvent({
			id: `e${i}`,
			type: i === 0 ? 'lead.arrived' : TYPES[i % TYPES.length],
			occurredAt: new Date(now - (count - i) * 1_700_000).toISOString(),
			channel: i % 3 ? 'sms' : 'whatsapp',
			by: i % 2 ? { kind: 'customer' } : { kind: 'person', uid: 'me', name: 'Me' },
			outcome: 'answered',
			talkSec: 95,
			body: 'Thanks, Tuesday morning works for us',
			data: {}
		})
	);
}

/** Every row of the timeline: its day groups, kinds and texts. */
export function rows(events: SalesEvent[], now: number): number {
	let n = 0;
	const viewing = { viewerUid: 'me', now, companyName: 'Morvel' };
	for (const group of dayGroups(events, 'all', now)) for (const e of group.events) n += rowKind(e).length + eventText(e, viewing).length;
	return n;
}

export const textLength = (text: string) => smsLength(text).parts;
