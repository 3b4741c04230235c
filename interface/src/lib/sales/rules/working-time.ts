// Working time on the UK wall clock: the sales clocks count only the hours a
// company works, so a lead that arrives on Friday evening is not hours late
// by Monday morning.

import type { WorkingHours } from '../records';
import { startOfNextUkDay, startOfUkDay, ukFields, ukInstant } from '$lib/time/uk-time';

export const DEFAULT_WORKING_HOURS: WorkingHours = { days: [1, 2, 3, 4, 5], startMinute: 540, endMinute: 1080 };

const MAX_DAYS = 400;
const DAY_MS = 86_400_000;

/** The working window of the UK day that starts at `dayStart`, or null. */
function windowOf(dayStart: number, hours: WorkingHours): [number, number] | null {
	const f = ukFields(dayStart);
	if (!hours.days.includes(f.weekday) || hours.endMinute <= hours.startMinute) return null;
	return [ukInstant(f.year, f.month, f.day, 0, hours.startMinute), ukInstant(f.year, f.month, f.day, 0, hours.endMinute)];
}

/** Working milliseconds between a and b; 0 when b is not after a. */
export function workingTimeBetween(a: number, b: number, hours: WorkingHours): number {
	if (!(b > a)) return 0;
	let total = 0;
	let day = startOfUkDay(a);
	for (let i = 0; i < MAX_DAYS && day < b; i++, day = startOfNextUkDay(day)) {
		const window = windowOf(day, hours);
		if (!window) continue;
		const overlap = Math.min(window[1], b) - Math.max(window[0], a);
		if (overlap > 0) total += overlap;
	}
	return total;
}

export function isWithinWorkingHours(at: number, hours: WorkingHours): boolean {
	const window = windowOf(startOfUkDay(at), hours);
	return !!window && at >= window[0] && at < window[1];
}

/** The instant `ms` working milliseconds after `from`. */
export function addWorkingTime(from: number, ms: number, hours: WorkingHours): number {
	let rest = Math.max(0, ms);
	let day = startOfUkDay(from);
	for (let i = 0; i < MAX_DAYS; i++, day = startOfNextUkDay(day)) {
		const window = windowOf(day, hours);
		if (!window) continue;
		const start = Math.max(window[0], from);
		if (start >= window[1]) continue;
		if (start + rest <= window[1]) return start + rest;
		rest -= window[1] - start;
	}
	return from + Math.max(0, ms);
}

/** The first working day's minute `minute` after `from` (not today when `skipToday`). */
export function nextWorkingDayAt(from: number, minute: number, hours: WorkingHours, skipToday = false): number {
	let day = startOfUkDay(from);
	for (let i = 0; i <= 14; i++, day = startOfNextUkDay(day)) {
		if (i === 0 && skipToday) continue;
		const f = ukFields(day);
		if (!hours.days.includes(f.weekday)) continue;
		const at = ukInstant(f.year, f.month, f.day, 0, minute);
		if (at > from) return at;
	}
	return from + DAY_MS;
}

/** `count` working days after `from`, at `minute` (at least one day). */
export function workingDaysAfter(from: number, count: number, minute: number, hours: WorkingHours): number {
	let at = from;
	for (let i = 0; i < Math.max(1, count); i++) at = nextWorkingDayAt(at, minute, hours, true);
	return at;
}

/** One working day's length in milliseconds. */
export const workingDayMs = (hours: WorkingHours) => Math.max(0, hours.endMinute - hours.startMinute) * 60_000;
