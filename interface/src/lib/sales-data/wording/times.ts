// UK wall-clock times as the sales screens word them.

import { ukDaysBetween, ukFields, ukInstant } from '$lib/time/uk-time';
import { clock, dayMonth, instantOf, MONTHS, SHORT_WEEKDAYS, weekdayDayMonth, WEEKDAYS, type When } from '$lib/time/uk-dates';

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
