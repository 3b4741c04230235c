// Whether the machine's clock reads UK time, so screens can say "UK time"
// beside times only where the user's own clock would differ.

const UK_ZONE = 'Europe/London';

/** A zone's offset from UTC at an instant, in minutes east of Greenwich. */
export function zoneOffsetMinutes(timeZone: string, at: Date): number {
	const parts = new Intl.DateTimeFormat('en-GB', {
		timeZone,
		hourCycle: 'h23',
		year: 'numeric',
		month: 'numeric',
		day: 'numeric',
		hour: 'numeric',
		minute: 'numeric'
	}).formatToParts(at);
	const part = (type: string) => Number(parts.find((p) => p.type === type)?.value);
	const wallClock = Date.UTC(part('year'), part('month') - 1, part('day'), part('hour'), part('minute'));
	const instant = Math.floor(at.getTime() / 60_000) * 60_000;
	return Math.round((wallClock - instant) / 60_000);
}

export interface MachineClock {
	timeZone: string;
	/** The machine's offset from UTC at an instant, in minutes east. */
	offsetMinutes(at: Date): number;
}

/**
 * True when the machine's zone is UK time by name, or keeps the UK's offset
 * both in winter and in summer (noon UTC on 15 January and 15 July of `year`).
 */
export function isUkTime(clock: MachineClock, year: number): boolean {
	if (clock.timeZone === UK_ZONE) return true;
	return [0, 6].every((month) => {
		const at = new Date(Date.UTC(year, month, 15, 12));
		return clock.offsetMinutes(at) === zoneOffsetMinutes(UK_ZONE, at);
	});
}

export const machineClock: MachineClock = {
	timeZone: Intl.DateTimeFormat().resolvedOptions().timeZone,
	offsetMinutes: (at) => -at.getTimezoneOffset()
};

export function machineIsOnUkTime(now = new Date()): boolean {
	return isUkTime(machineClock, now.getUTCFullYear());
}

// UK wall-clock fields of instants, and instants of UK wall-clock fields.
// Every sales time is shown in UK time whatever the machine's zone, and the
// formatter is slow, so the UK offset is cached per UTC hour.

export interface UkFields {
	year: number;
	/** 1-12 */
	month: number;
	day: number;
	/** 0-23 */
	hour: number;
	minute: number;
	second: number;
	/** 0 = Sunday … 6 = Saturday */
	weekday: number;
}

const HOUR_MS = 3_600_000;
const DAY_MS = 86_400_000;
const OFFSET_CACHE_LIMIT = 10_000;

let ukFormatter: Intl.DateTimeFormat | undefined;

/** UK fields read with the en-GB formatter: the slow, authoritative form. */
export function ukFieldsByFormatter(at: Date | number): UkFields {
	ukFormatter ??= new Intl.DateTimeFormat('en-GB', {
		timeZone: UK_ZONE,
		hourCycle: 'h23',
		year: 'numeric',
		month: 'numeric',
		day: 'numeric',
		hour: 'numeric',
		minute: 'numeric',
		second: 'numeric'
	});
	const parts = ukFormatter.formatToParts(typeof at === 'number' ? at : at.getTime());
	const part = (type: string) => parts.find((p) => p.type === type)?.value ?? '';
	// Some engines still write midnight as hour 24.
	const [year, month, day] = [Number(part('year')), Number(part('month')), Number(part('day'))];
	return {
		year,
		month,
		day,
		hour: Number(part('hour')) % 24,
		minute: Number(part('minute')),
		second: Number(part('second')),
		// Read from the date, as weekday names differ between engines.
		weekday: new Date(Date.UTC(year, month - 1, day)).getUTCDay()
	};
}

const offsetByHour = new Map<number, number>();

/** The UK offset from UTC in milliseconds at an instant (0 or 3,600,000). */
export function ukOffsetMs(at: number): number {
	const hourNumber = Math.floor(at / HOUR_MS);
	const cached = offsetByHour.get(hourNumber);
	if (cached !== undefined) return cached;
	if (offsetByHour.size > OFFSET_CACHE_LIMIT) offsetByHour.clear();
	const start = hourNumber * HOUR_MS;
	const f = ukFieldsByFormatter(start);
	const offset = Date.UTC(f.year, f.month - 1, f.day, f.hour, f.minute, f.second) - start;
	offsetByHour.set(hourNumber, offset);
	return offset;
}

/** UK fields of an instant, through the cached offset. */
export function ukFields(at: Date | number): UkFields {
	const ms = typeof at === 'number' ? at : at.getTime();
	const wall = new Date(ms + ukOffsetMs(ms));
	return {
		year: wall.getUTCFullYear(),
		month: wall.getUTCMonth() + 1,
		day: wall.getUTCDate(),
		hour: wall.getUTCHours(),
		minute: wall.getUTCMinutes(),
		second: wall.getUTCSeconds(),
		weekday: wall.getUTCDay()
	};
}

/** The instant of UK wall-clock fields; month 1-12. */
export function ukInstant(year: number, month: number, day: number, hour = 0, minute = 0): number {
	return ukInstantOfWall(Date.UTC(year, month - 1, day, hour, minute));
}

/** The instant of a UK wall-clock time given as the epoch ms of those fields read as UTC. */
export function ukInstantOfWall(wall: number): number {
	return ukOffsetMs(wall - HOUR_MS) === HOUR_MS ? wall - HOUR_MS : wall;
}

export function startOfUkDay(at: number): number {
	const f = ukFields(at);
	return ukInstant(f.year, f.month, f.day);
}

/** Days are 23 or 25 hours long at the changes, so step 36 hours and round down. */
export function startOfNextUkDay(at: number): number {
	return startOfUkDay(startOfUkDay(at) + 36 * HOUR_MS);
}

const ukDateNumber = (at: number) => {
	const f = ukFields(at);
	return Date.UTC(f.year, f.month - 1, f.day) / DAY_MS;
};

/** UK calendar days from a to b, negative when b is an earlier day. */
export function ukDaysBetween(a: number, b: number): number {
	return ukDateNumber(b) - ukDateNumber(a);
}

const two = (n: number) => String(n).padStart(2, '0');

/** "2026-03-29" */
export function ukDateKey(at: number): string {
	const f = ukFields(at);
	return `${String(f.year).padStart(4, '0')}-${two(f.month)}-${two(f.day)}`;
}

/** "2026-03-29T09:00", UK wall clock. */
export function ukLocalStamp(at: number): string {
	const f = ukFields(at);
	return `${ukDateKey(at)}T${two(f.hour)}:${two(f.minute)}`;
}

const DATE_KEY = /^(\d{4})-(\d{2})-(\d{2})$/;
const LOCAL_STAMP = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})$/;

const validWallClock = (y: number, mo: number, d: number, h = 0, mi = 0) => {
	const probe = new Date(Date.UTC(y, mo - 1, d));
	return probe.getUTCMonth() === mo - 1 && probe.getUTCDate() === d && h < 24 && mi < 60;
};

/** UK midnight of a date key, or null when the text is no date key. */
export function parseUkDateKey(text: string): number | null {
	const m = DATE_KEY.exec(text);
	if (!m) return null;
	const [y, mo, d] = m.slice(1).map(Number);
	return validWallClock(y, mo, d) ? ukInstant(y, mo, d) : null;
}

/** The instant of a UK local stamp, or null when the text is no stamp. */
export function parseUkLocalStamp(text: string): number | null {
	const m = LOCAL_STAMP.exec(text);
	if (!m) return null;
	const [y, mo, d, h, mi] = m.slice(1).map(Number);
	return validWallClock(y, mo, d, h, mi) ? ukInstant(y, mo, d, h, mi) : null;
}
