// What each visible day holds: its items and time off, split into the
// all-day row and the timed ones, with timed items placed in lanes.

import { ukFields } from '$lib/time/uk-time';
import { dayBounds } from './days';
import { hourSpan, placeInLanes, type Placed } from './lanes';
import type { ScheduleItem, TimeOff } from './schedule';
import { clock } from '$lib/time/uk-dates';

export interface DayPlan {
	day: string;
	allDay: ScheduleItem[];
	timed: Placed<ScheduleItem>[];
	off: TimeOff[];
	/** Every item of the day, by start. */
	items: ScheduleItem[];
}

const overlaps = (a: { start: number; end: number }, from: number, to: number) => a.start < to && a.end > from;

export function planDays(days: readonly string[], items: readonly ScheduleItem[], blocks: readonly TimeOff[]): DayPlan[] {
	const sorted = [...items].sort((a, b) => a.start - b.start || (a.id < b.id ? -1 : 1));
	return days.map((day) => {
		const [from, to] = dayBounds(day);
		const own = sorted.filter((i) => overlaps(i, from, to));
		// A timed item sits on the day it starts; all-day items and spans over midnight on every day they cover.
		const timed = own.filter((i) => !i.allDay && i.start >= from);
		return {
			day,
			items: own,
			allDay: own.filter((i) => i.allDay || i.start < from),
			timed: placeInLanes(timed),
			off: blocks.filter((b) => overlaps(b, from, to))
		};
	});
}

const minuteOfDay = (at: number) => {
	const f = ukFields(at);
	return f.hour * 60 + f.minute;
};

/** The grid's hours over all the days shown. */
export function gridHours(plans: readonly DayPlan[]) {
	return hourSpan(
		plans.flatMap((p) =>
			p.timed.map((t) => {
				const [from] = dayBounds(p.day);
				return { startMinute: minuteOfDay(t.item.start), endMinute: (t.shownEnd - from) / 60_000 };
			})
		)
	);
}

export { minuteOfDay };

/** The month view's line of an item: "All day" or its start. */
export const monthTime = (item: ScheduleItem) => (item.allDay ? 'All day' : clock(item.start));
