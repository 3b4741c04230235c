// Where timed items sit on an hour grid: side by side in lanes when they
// overlap, and which hours the grid spans.

import { DEFAULT_LENGTH_MS } from './schedule';

export interface Timed {
	id: string;
	start: number;
	end: number;
}

export interface Placed<T extends Timed> {
	item: T;
	/** The item's lane and how many lanes its group has. */
	lane: number;
	lanes: number;
	/** The end drawn: at least 30 minutes after the start. */
	shownEnd: number;
}

export const shownEnd = (item: Timed) => Math.max(item.end, item.start + DEFAULT_LENGTH_MS);

/**
 * Items by start, longer first, then id; each takes the first lane free at
 * its start; a group of lanes ends when an item starts after every item of
 * the group has ended, and every item of a group shares its lane count.
 */
export function placeInLanes<T extends Timed>(items: readonly T[]): Placed<T>[] {
	const sorted = items
		.map((item) => ({ item, end: shownEnd(item) }))
		.sort(
			(a, b) => a.item.start - b.item.start || b.end - b.item.start - (a.end - a.item.start) || (a.item.id < b.item.id ? -1 : a.item.id > b.item.id ? 1 : 0)
		);
	const placed: Placed<T>[] = [];
	let group: Placed<T>[] = [];
	let laneEnds: number[] = [];
	let groupEnd = -Infinity;
	const close = () => {
		for (const p of group) p.lanes = laneEnds.length;
		group = [];
		laneEnds = [];
	};
	for (const { item, end } of sorted) {
		if (item.start >= groupEnd) close();
		let lane = laneEnds.findIndex((e) => e <= item.start);
		if (lane < 0) lane = laneEnds.push(end) - 1;
		else laneEnds[lane] = end;
		const p = { item, lane, lanes: 0, shownEnd: end };
		group.push(p);
		placed.push(p);
		groupEnd = Math.max(groupEnd, end);
	}
	close();
	return placed;
}

/**
 * The grid's first and last hour: from the earlier of 08:00 and the first
 * start to the later of 18:00 and the last end, at most 24:00. Times are
 * minutes into their UK day; an end past midnight counts as 24:00.
 */
export function hourSpan(spans: readonly { startMinute: number; endMinute: number }[]): { first: number; last: number } {
	let first = 8;
	let last = 18;
	for (const s of spans) {
		first = Math.min(first, Math.floor(s.startMinute / 60));
		last = Math.max(last, Math.ceil(Math.min(s.endMinute, 24 * 60) / 60));
	}
	return { first: Math.max(0, first), last: Math.min(24, last) };
}
