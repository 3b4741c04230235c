// The dates of the posts screens.

import { dayMonthYear } from '$lib/time/uk-dates';

/** "15 Dec 2026" for an instant's text; '' when it cannot be read. */
export function updatedLabel(at: string): string {
	const time = Date.parse(at);
	return Number.isNaN(time) ? '' : dayMonthYear(time);
}

/** The day of `now` in UTC as "YYYY-MM-DD": a new post's date. */
export function todayUtc(now = new Date()): string {
	return now.toISOString().slice(0, 10);
}
