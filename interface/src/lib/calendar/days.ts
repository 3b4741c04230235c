// The days a calendar view shows, how it moves, and how its period reads.
// Days are UK date keys ("2026-10-05"); the arithmetic runs on the calendar
// date alone, so clock changes never shift a day.

import { parseUkDateKey, ukDateKey, ukInstant } from '$lib/time/uk-time';
import { MONTHS, SHORT_MONTHS, SHORT_WEEKDAYS } from '$lib/time/uk-dates';

export const VIEWS = ['month', 'week', 'day'] as const;
export type View = (typeof VIEWS)[number];
export const VIEW_KEY = 'kowa.calendar.view';

export const readView = (stored: string | null | undefined): View => ((VIEWS as readonly unknown[]).includes(stored) ? (stored as View) : 'week');

const DAY_MS = 86_400_000;
const fields = (key: string) => key.split('-').map(Number) as [number, number, number];
/** Calendar days as a count, for arithmetic only. */
const ordinal = (key: string) => {
	const [y, m, d] = fields(key);
	return Date.UTC(y, m - 1, d) / DAY_MS;
};
const keyOfOrdinal = (n: number) => new Date(n * DAY_MS).toISOString().slice(0, 10);

export const addDays = (key: string, n: number) => keyOfOrdinal(ordinal(key) + n);
/** 0 for Monday … 6 for Sunday. */
export const weekdayFromMonday = (key: string) => (new Date(ordinal(key) * DAY_MS).getUTCDay() + 6) % 7;
const firstOfMonth = (key: string) => `${key.slice(0, 8)}01`;
const lastOfMonth = (key: string) => {
	const [y, m] = fields(key);
	return keyOfOrdinal(Date.UTC(y, m, 0) / DAY_MS);
};

/** The days of the view around `day`, first to last. */
export function daysOf(view: View, day: string): string[] {
	let first = day;
	let last = day;
	if (view === 'week') {
		first = addDays(day, -weekdayFromMonday(day));
		last = addDays(first, 6);
	} else if (view === 'month') {
		const start = firstOfMonth(day);
		const end = lastOfMonth(day);
		first = addDays(start, -weekdayFromMonday(start));
		last = addDays(end, 6 - weekdayFromMonday(end));
	}
	const days: string[] = [];
	for (let n = ordinal(first); n <= ordinal(last); n++) days.push(keyOfOrdinal(n));
	return days;
}

/** The day "Before" (-1) or "After" (+1) moves to. */
export function move(view: View, day: string, step: -1 | 1): string {
	if (view === 'day') return addDays(day, step);
	if (view === 'week') return addDays(day, 7 * step);
	const [y, m] = fields(day);
	return keyOfOrdinal(Date.UTC(y, m - 1 + step, 1) / DAY_MS);
}

/** The picked date when it is a real one, else null. */
export const pickedDay = (text: string): string | null => (parseUkDateKey(text) === null ? null : text);

const short = (key: string) => {
	const [, m, d] = fields(key);
	return { day: d, month: SHORT_MONTHS[m - 1] };
};
const weekday = (key: string) => SHORT_WEEKDAYS[new Date(ordinal(key) * DAY_MS).getUTCDay()];

/** "Mon 5 Oct 2026", "October 2026", "5 - 11 Oct 2026" or "28 Sep - 4 Oct 2026". */
export function periodLabel(view: View, day: string): string {
	const [y, m] = fields(day);
	if (view === 'month') return `${MONTHS[m - 1]} ${y}`;
	if (view === 'day') return `${weekday(day)} ${short(day).day} ${short(day).month} ${y}`;
	const days = daysOf('week', day);
	const a = short(days[0]);
	const b = short(days[6]);
	const year = fields(days[6])[0];
	if (days[0].slice(0, 7) === days[6].slice(0, 7)) return `${a.day} - ${b.day} ${b.month} ${year}`;
	return `${a.day} ${a.month} - ${b.day} ${b.month} ${year}`;
}

/** "Mon 5 Oct" */
export const shortDay = (key: string) => `${weekday(key)} ${short(key).day} ${short(key).month}`;

/** The days the count counts: in month view only the month's own. */
export const countedDays = (view: View, day: string) =>
	view === 'month' ? daysOf('month', day).filter((d) => d.slice(0, 7) === day.slice(0, 7)) : daysOf(view, day);

/** "3 this week", "1 this month", "2 today" or "0 on Tue 6 Oct". */
export function countLabel(count: number, view: View, day: string, today: string): string {
	if (view === 'week') return `${count} this week`;
	if (view === 'month') return `${count} this month`;
	return day === today ? `${count} today` : `${count} on ${shortDay(day)}`;
}

/** UK midnight at the start of `key` and of the day after, in ms. */
export function dayBounds(key: string): [number, number] {
	const [y, m, d] = fields(key);
	const next = addDays(key, 1);
	const [ny, nm, nd] = fields(next);
	return [ukInstant(y, m, d), ukInstant(ny, nm, nd)];
}

export const todayKey = (now: number) => ukDateKey(now);
