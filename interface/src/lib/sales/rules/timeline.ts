// The order of a timeline: by time, equal times as received. An event whose
// time cannot be read stays just after the event received before it.

import { instantOf } from '../wording/times';

export function timelineOrder<T extends { occurredAt: string }>(events: readonly T[]): { event: T; at: number }[] {
	let previous = -Infinity;
	const timed = events.map((event, index) => {
		const at = instantOf(event.occurredAt);
		if (at !== null) previous = at;
		return { event, at: at ?? previous, index };
	});
	timed.sort((a, b) => a.at - b.at || a.index - b.index);
	return timed.map(({ event, at }) => ({ event, at }));
}
