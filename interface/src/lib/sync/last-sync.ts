// "Last: " line of the sync button's tip: how long ago the last sync ran.

import { agoText } from '$lib/time/relative';
import { dayMonthYear } from '$lib/time/uk-dates';

/** "Never", "Just now", "5m ago", "3h ago", then the UK date. */
export function lastSyncText(at: string | null, now: Date): string {
	const when = at ? Date.parse(at) : Number.NaN;
	if (Number.isNaN(when)) return 'Never';
	return agoText(when, now.getTime(), { days: false, older: dayMonthYear });
}

/** A count as a badge shows it. */
export const badgeCount = (count: number) => (count > 99 ? '99+' : String(count));
