// What the calendar benchmark drives: the days of a view laid out (items per
// day, lanes) and every card's colours worked out, as the screen does.
import { cardColours } from '../src/lib/calendar/colours';
import { daysOf } from '../src/lib/calendar/days';
import { planDays } from '../src/lib/calendar/layout';
import { readItem, type ScheduleItem } from '../src/lib/calendar/schedule';

const TYPES = ['home_survey', 'video_survey', 'solar_install', 'heat_pump_install', 'loft_install', 'site_visit', 'office_booking', 'todo'];

/** `count` items from 08:00 on `first` over `days` days, `perHour` starting each hour so they overlap. */
export function items(first: string, days: number, count: number): ScheduleItem[] {
	const start = Date.parse(`${first}T08:00:00Z`);
	return Array.from({ length: count }, (_, i) => {
		const at = start + (i % days) * 86_400_000 + ((i * 7) % 10) * 3_600_000 + (i % 4) * 900_000;
		return readItem({
			id: `c${i}`,
			source: 'install',
			type: TYPES[i % TYPES.length],
			startAt: new Date(at).toISOString(),
			endAt: new Date(at + (1 + (i % 3)) * 3_600_000).toISOString()
		})!;
	});
}

/** Lays out the view of `day` and colours every card; returns the cards placed. */
export function layout(view: 'month' | 'week', day: string, list: ScheduleItem[], dark: boolean): number {
	const plans = planDays(daysOf(view, day), list, []);
	let cards = 0;
	for (const plan of plans)
		for (const item of plan.items) {
			cardColours(item.kind.colour, dark);
			cards++;
		}
	return cards;
}
