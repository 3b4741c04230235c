// The colleagues screen's own texts: times in UK time and the message limit.

export const MESSAGE_LIMIT = 10_000;
export const SUBJECT_LIMIT = 200;

/** "A message can be at most 10,000 characters." */
export const tooLongText = () => `A message can be at most ${MESSAGE_LIMIT.toLocaleString('en-GB')} characters.`;

const UK = 'Europe/London';
const yearOf = (time: number) => new Intl.DateTimeFormat('en-GB', { year: 'numeric', timeZone: UK }).format(time);

/** "3 Dec, 14:05" in UK time, with the year when it is not this year's; '' when unreadable. */
export function ukTime(at: string, now = Date.now()): string {
	const time = Date.parse(at);
	if (Number.isNaN(time)) return '';
	const withYear = yearOf(time) !== yearOf(now);
	const day = new Intl.DateTimeFormat('en-GB', { day: 'numeric', month: 'short', ...(withYear ? { year: 'numeric' } : {}), timeZone: UK }).format(time);
	const clock = new Intl.DateTimeFormat('en-GB', { hour: '2-digit', minute: '2-digit', hour12: false, timeZone: UK }).format(time);
	return `${day}, ${clock}`;
}
