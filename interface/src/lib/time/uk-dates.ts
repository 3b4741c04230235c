// Dates and clock times as every screen writes them, in UK time whatever the
// machine's zone. Names come from our own tables: engines disagree (some
// write "Sept").

import { ukFields } from './uk-time';

export const SHORT_WEEKDAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'] as const;
export const WEEKDAYS = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'] as const;
export const SHORT_MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'] as const;
export const MONTHS = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December'] as const;

export type When = string | number | Date | null | undefined;

/** Milliseconds of an ISO text, a number or a date; null when unreadable. */
export function instantOf(when: When): number | null {
	if (when === null || when === undefined || when === '') return null;
	const ms = when instanceof Date ? when.getTime() : typeof when === 'number' ? when : (canonicalIso(when) ?? Date.parse(when));
	return Number.isFinite(ms) ? ms : null;
}

const [DASH, T, COLON, DOT, Z] = ['-', 'T', ':', '.', 'Z'].map((c) => c.charCodeAt(0));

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
	if (
		text.length !== 24 ||
		text.charCodeAt(4) !== DASH ||
		text.charCodeAt(7) !== DASH ||
		text.charCodeAt(10) !== T ||
		text.charCodeAt(13) !== COLON ||
		text.charCodeAt(16) !== COLON ||
		text.charCodeAt(19) !== DOT ||
		text.charCodeAt(23) !== Z
	) {
		return null;
	}
	// Each part on its own: a list of them would be made anew for every text.
	const y = digits(text, 0, 4);
	const mo = digits(text, 5, 2);
	const d = digits(text, 8, 2);
	const h = digits(text, 11, 2);
	const mi = digits(text, 14, 2);
	const s = digits(text, 17, 2);
	const ms = digits(text, 20, 3);
	if (y < 0 || mo < 1 || mo > 12 || d < 1 || d > 28 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || ms < 0) return null;
	return daysFromCivil(y, mo, d) * 86_400_000 + h * 3_600_000 + mi * 60_000 + s * 1000 + ms;
}

/**
 * Days from 1970-01-01 to a date of the proleptic Gregorian calendar, in
 * whole-number arithmetic (H. Hinnant's days_from_civil): cheaper than
 * Date.UTC, which the timelines' thousands of times would each call.
 */
function daysFromCivil(y: number, m: number, d: number): number {
	const year = m <= 2 ? y - 1 : y;
	const era = Math.floor(year / 400);
	const yearOfEra = year - era * 400;
	const dayOfYear = Math.floor((153 * (m > 2 ? m - 3 : m + 9) + 2) / 5) + d - 1;
	const dayOfEra = yearOfEra * 365 + Math.floor(yearOfEra / 4) - Math.floor(yearOfEra / 100) + dayOfYear;
	return era * 146_097 + dayOfEra - 719_468;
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

/** "14 Sep", or "14 Sep 2025" when it is not the current UK year. */
export function dayMonthInYear(at: number, now: number): string {
	return ukFields(at).year === ukFields(now).year ? dayMonth(at) : dayMonthYear(at);
}

/** "14 Sep, 09:30" */
export function dayMonthClock(at: number): string {
	return `${dayMonth(at)}, ${clock(at)}`;
}

/** "14 Sep 2026, 09:30" */
export function dateAndClock(at: number): string {
	return `${dayMonthYear(at)}, ${clock(at)}`;
}

/** "09:30:05" */
export function clockWithSeconds(at: number): string {
	const f = ukFields(at);
	return `${two(f.hour)}:${two(f.minute)}:${two(f.second)}`;
}

/** "3 March 2025" */
export function dayFullMonthYear(at: number): string {
	const f = ukFields(at);
	return `${f.day} ${MONTHS[f.month - 1]} ${f.year}`;
}
