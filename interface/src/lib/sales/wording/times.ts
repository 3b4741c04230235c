// UK wall-clock times as the sales screens write them. Names come from our
// own tables: engines disagree (some write "Sept").

import { ukDaysBetween, ukFields, ukInstant } from '$lib/time/uk-time';

export const SHORT_WEEKDAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'] as const;
export const WEEKDAYS = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'] as const;
export const SHORT_MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'] as const;
export const MONTHS = [
	'January',
	'February',
	'March',
	'April',
	'May',
	'June',
	'July',
	'August',
	'September',
	'October',
	'November',
	'December'
] as const;

export type When = string | number | Date | null | undefined;

/** Milliseconds of an ISO text, a number or a date; null when unreadable. */
export function instantOf(when: When): number | null {
	if (when === null || when === undefined || when === '') return null;
	const ms =
		when instanceof Date ? when.getTime() : typeof when === 'number' ? when : (canonicalIso(when) ?? Date.parse(when));
	return Number.isFinite(ms) ? ms : null;
}

const digits = (text: string, from: number, count: number) => {
	let n = 0;
	for (let i = from; i < from + count; i++) {
		const c = text.charCodeAt(i) - 48;
		if (c < 0 || c > 9) return -1;
		n = n * 10 + c;
	}
	return n;
};

/**
 * "2026-09-14T08:30:00.000Z", the form the sales API sends, read without
 * Date.parse: timelines hold thousands. Anything else (or a day past the
 * 28th, which Date.parse judges) is left to Date.parse.
 */
function canonicalIso(text: string): number | null {
	if (text.length !== 24 || text[4] !== '-' || text[7] !== '-' || text[10] !== 'T' || text[13] !== ':' || text[16] !== ':' || text[19] !== '.' || text[23] !== 'Z') {
		return null;
	}
	const [y, mo, d, h, mi, s, ms] = [digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2), digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2), digits(text, 20, 3)];
	if (y < 0 || mo < 1 || mo > 12 || d < 1 || d > 28 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || ms < 0) return null;
	return Date.UTC(y, mo - 1, d, h, mi, s, ms);
}

const two = (n: number) => String(n).padStart(2, '0');

/** "09:30", 24-hour UK time. */
export function clock(when: When): string {
	const at = instantOf(when);
	if (at === null) return '';
	const f = ukFields(at);
	return `${two(f.hour)}:${two(f.minute)}`;
}

/** "14 Sep" */
export function dayMonth(at: number): string {
	const f = ukFields(at);
	return `${f.day} ${SHORT_MONTHS[f.month - 1]}`;
}

/** "Mon 14 Sep" */
export function weekdayDayMonth(at: number): string {
	return `${SHORT_WEEKDAYS[ukFields(at).weekday]} ${dayMonth(at)}`;
}

/** "14 Sep 2026" */
export function dayMonthYear(at: number): string {
	return `${dayMonth(at)} ${ukFields(at).year}`;
}

/** Same UK day: the clock; a day either side: "Yesterday"/"Tomorrow"; a week: the weekday; else the date. */
export function relativeTime(when: When, now: number): string {
	const at = instantOf(when);
	if (at === null) return '';
	const days = ukDaysBetween(now, at);
	const time = clock(at);
	if (days === 0) return time;
	if (days === -1) return `Yesterday ${time}`;
	if (days === 1) return `Tomorrow ${time}`;
	if (Math.abs(days) <= 6) return `${SHORT_WEEKDAYS[ukFields(at).weekday]} ${time}`;
	return `${dayMonth(at)} ${time}`;
}

export function dayHeading(when: When, now: number): string {
	const at = instantOf(when);
	if (at === null) return '';
	const days = ukDaysBetween(now, at);
	if (days === 0) return 'Today';
	if (days === -1) return 'Yesterday';
	return weekdayDayMonth(at);
}

/** "Mon 14 Sep 09:30" */
export function appointmentTime(when: When): string {
	const at = instantOf(when);
	return at === null ? '' : `${weekdayDayMonth(at)} ${clock(at)}`;
}

/** "Monday 14 September at 09:30" */
export function longTime(when: When): string {
	const at = instantOf(when);
	if (at === null) return '';
	const f = ukFields(at);
	return `${WEEKDAYS[f.weekday]} ${f.day} ${MONTHS[f.month - 1]} at ${clock(at)}`;
}

export function callLogDay(when: When, now: number): string {
	const at = instantOf(when);
	if (at === null) return '';
	const days = ukDaysBetween(now, at);
	if (days === 0) return 'Today';
	if (days === -1) return 'Yesterday';
	if (days === 1) return 'Tomorrow';
	const year = ukFields(at).year;
	return year === ukFields(now).year ? weekdayDayMonth(at) : `${weekdayDayMonth(at)} ${year}`;
}

/** 09:00 UK time on the UK day after now: the default time of a new next step. */
export function tomorrowMorning(now: number): number {
	const today = ukFields(now);
	const next = new Date(Date.UTC(today.year, today.month - 1, today.day + 1));
	return ukInstant(next.getUTCFullYear(), next.getUTCMonth() + 1, next.getUTCDate(), 9, 0);
}
