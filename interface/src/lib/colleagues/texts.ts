// The colleagues screen's own texts: times in UK time and the message limit.

import { clock, dayMonthInYear } from '$lib/time/uk-dates';

export const MESSAGE_LIMIT = 10_000;
export const SUBJECT_LIMIT = 200;

/** "A message can be at most 10,000 characters." */
export const tooLongText = () => `A message can be at most ${MESSAGE_LIMIT.toLocaleString('en-GB')} characters.`;

/** "3 Dec, 14:05" in UK time, with the year when it is not this year's; '' when unreadable. */
export function ukTime(at: string, now = Date.now()): string {
	const time = Date.parse(at);
	if (Number.isNaN(time)) return '';
	return `${dayMonthInYear(time, now)}, ${clock(time)}`;
}
