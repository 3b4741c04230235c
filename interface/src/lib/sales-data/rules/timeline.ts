// The order of a timeline: by time, equal times as received. An event whose
// time cannot be read stays just after the event received before it.

import { instantOf } from '$lib/time/uk-dates';

export interface Ordered<T> {
	events: readonly T[];
	/** Each event's time; an unreadable one borrows the time of the event before. */
	at: number[];
	/** Whether the time is the event's own. */
	own: boolean[];
}

export function timelineOrder<T extends { occurredAt: string }>(events: readonly T[]): Ordered<T> {
	const at: number[] = new Array(events.length);
	const own: boolean[] = new Array(events.length);
	let previous = -Infinity;
	let sorted = true;
	for (let i = 0; i < events.length; i++) {
		const read = instantOf(events[i].occurredAt);
		own[i] = read !== null;
		at[i] = read ?? previous;
		if (at[i] < previous) sorted = false;
		previous = at[i];
	}
	// Timelines mostly arrive in order; the sort below is stable for the rest.
	if (sorted) return { events, at, own };
	const order = events.map((_, i) => i).sort((a, b) => at[a] - at[b] || a - b);
	return { events: order.map((i) => events[i]), at: order.map((i) => at[i]), own: order.map((i) => own[i]) };
}
