// Short dates and "how long ago" texts of stored instants, in UK time
// whatever the machine's zone.

import { dayMonthYear } from './uk-dates';

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

/** "5 Mar 2026"; `missing` for no time, "Invalid date" for text that is no time. */
export function ukShortDate(value: string | null | undefined, missing: string): string {
	if (!value) return missing;
	const at = Date.parse(value);
	return Number.isNaN(at) ? 'Invalid date' : dayMonthYear(at);
}

export interface AgoWords {
	/** Whether times under a week read "6d ago" before `older` takes over. */
	days: boolean;
	/** How a time past the last step reads. */
	older: (at: number) => string;
}

/** "Just now", "5m ago", "3h ago", then (with `days`) "6d ago"; older times as `words.older` writes them. */
export function agoText(at: number, now: number, words: AgoWords): string {
	const ago = now - at;
	if (ago < MINUTE) return 'Just now';
	if (ago < HOUR) return `${Math.floor(ago / MINUTE)}m ago`;
	if (ago < DAY) return `${Math.floor(ago / HOUR)}h ago`;
	if (words.days && ago < 7 * DAY) return `${Math.floor(ago / DAY)}d ago`;
	return words.older(at);
}

/** "Just now", "5m ago", "3h ago", "6d ago", then the short date; empty for no time. */
export function relativeTime(value: string | null | undefined, now: number): string {
	if (!value) return '';
	const at = Date.parse(value);
	if (Number.isNaN(at)) return 'Invalid date';
	return agoText(at, now, { days: true, older: dayMonthYear });
}
