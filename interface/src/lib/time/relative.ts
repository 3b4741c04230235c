// Short dates and "how long ago" texts of stored instants (ISO text), in UK
// time whatever the machine's zone.

import { ukTimeText } from './uk-time';

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

/** "5 Mar 2026"; `missing` for no time, "Invalid date" for text that is no time. */
export function ukShortDate(value: string | null | undefined, missing: string): string {
	if (!value) return missing;
	const at = new Date(value);
	if (Number.isNaN(at.getTime())) return 'Invalid date';
	return ukTimeText(at, { day: 'numeric', month: 'short', year: 'numeric' });
}

/** "Just now", "5m ago", "3h ago", "6d ago", then the short date; empty for no time. */
export function relativeTime(value: string | null | undefined, now: number): string {
	if (!value) return '';
	const ms = new Date(value).getTime();
	if (Number.isNaN(ms)) return 'Invalid date';
	const ago = now - ms;
	if (ago < MINUTE) return 'Just now';
	if (ago < HOUR) return `${Math.floor(ago / MINUTE)}m ago`;
	if (ago < DAY) return `${Math.floor(ago / HOUR)}h ago`;
	if (ago < 7 * DAY) return `${Math.floor(ago / DAY)}d ago`;
	return ukShortDate(value, 'Unknown');
}
