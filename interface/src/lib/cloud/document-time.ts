// Times as documents hold them: the store's own timestamps, objects with
// `seconds` (a timestamp that went through JSON), epoch milliseconds, dates
// and date texts. Every reader of a document's time goes through here.

/** Epoch milliseconds of a document time, or null when it is none of the forms above. */
export function documentMillis(value: unknown): number | null {
	let ms: number | undefined;
	if (value instanceof Date) ms = value.getTime();
	else if (typeof value === 'string') ms = value.trim() ? Date.parse(value) : NaN;
	else if (typeof value === 'number') ms = value;
	else if (value && typeof value === 'object') {
		const stamp = value as { toMillis?: unknown; toDate?: unknown; seconds?: unknown; nanoseconds?: unknown };
		if (typeof stamp.toMillis === 'function') ms = Number(stamp.toMillis());
		else if (typeof stamp.toDate === 'function') {
			const date = stamp.toDate();
			ms = date instanceof Date ? date.getTime() : NaN;
		} else if (typeof stamp.seconds === 'number') {
			ms = stamp.seconds * 1000 + (typeof stamp.nanoseconds === 'number' ? stamp.nanoseconds / 1e6 : 0);
		}
	}
	// Outside ±8.64e15 ms a date cannot be written as ISO text.
	return ms !== undefined && Number.isFinite(ms) && Math.abs(ms) <= 8.64e15 ? ms : null;
}

const LAST_FOUR_DIGIT_YEAR_MS = 253402300800000;
const ZERO = 48;

// Times in one list mostly share their day, so the last day's digits are kept.
let lastDay = NaN;
let year = 0;
let month = 0;
let day = 0;

function setDay(days: number): void {
	if (days === lastDay) return;
	// Days since 1970 to a civil date (the proleptic Gregorian calendar in eras of 400 years).
	const z = days + 719_468;
	const era = Math.floor(z / 146_097);
	const dayOfEra = z - era * 146_097;
	const yearOfEra = Math.floor((dayOfEra - Math.floor(dayOfEra / 1460) + Math.floor(dayOfEra / 36_524) - Math.floor(dayOfEra / 146_096)) / 365);
	const dayOfYear = dayOfEra - (365 * yearOfEra + Math.floor(yearOfEra / 4) - Math.floor(yearOfEra / 100));
	const shifted = Math.floor((5 * dayOfYear + 2) / 153);
	day = dayOfYear - Math.floor((153 * shifted + 2) / 5) + 1;
	month = shifted < 10 ? shifted + 3 : shifted - 9;
	year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
	lastDay = days;
}

/**
 * `new Date(ms).toISOString()` for years 1970 to 9999, by arithmetic: the
 * live lists turn tens of thousands of times into text per snapshot, and the
 * date object's own formatting is several times slower. The text is made in
 * one piece, because joined pieces stay in memory as a chain of parts.
 */
export function isoOfMillis(ms: number): string {
	if (!(ms >= 0 && ms < LAST_FOUR_DIGIT_YEAR_MS)) return new Date(ms).toISOString();
	const whole = Math.floor(ms);
	const days = Math.floor(whole / 86_400_000);
	let rest = whole - days * 86_400_000;
	setDay(days);
	const hours = Math.floor(rest / 3_600_000);
	rest -= hours * 3_600_000;
	const minutes = Math.floor(rest / 60_000);
	rest -= minutes * 60_000;
	const seconds = Math.floor(rest / 1000);
	rest -= seconds * 1000;
	return String.fromCharCode(
		ZERO + Math.floor(year / 1000),
		ZERO + (Math.floor(year / 100) % 10),
		ZERO + (Math.floor(year / 10) % 10),
		ZERO + (year % 10),
		45,
		ZERO + Math.floor(month / 10),
		ZERO + (month % 10),
		45,
		ZERO + Math.floor(day / 10),
		ZERO + (day % 10),
		84,
		ZERO + Math.floor(hours / 10),
		ZERO + (hours % 10),
		58,
		ZERO + Math.floor(minutes / 10),
		ZERO + (minutes % 10),
		58,
		ZERO + Math.floor(seconds / 10),
		ZERO + (seconds % 10),
		46,
		ZERO + Math.floor(rest / 100),
		ZERO + (Math.floor(rest / 10) % 10),
		ZERO + (rest % 10),
		90
	);
}

/** The ISO text of a document time; empty when unreadable. */
export function documentIso(value: unknown): string {
	const ms = documentMillis(value);
	return ms === null ? '' : isoOfMillis(ms);
}
