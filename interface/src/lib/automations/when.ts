// Times the website sends, shown as UK time: medium date and short time.

import { dateAndClock } from '$lib/time/uk-dates';

/** "14 Dec 2026, 09:00" in UK time; a text that is no time shows as sent. */
export function ukWhen(iso: string): string {
	if (!iso || Number.isNaN(Date.parse(iso))) return iso;
	return dateAndClock(Date.parse(iso));
}
