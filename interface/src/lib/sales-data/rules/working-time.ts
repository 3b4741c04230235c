// Working time on the UK wall clock: the sales clocks count only the hours a
// company works, so a lead that arrives on Friday evening is not hours late
// by Monday morning.

import type { WorkingHours } from '../records';
import { ukFields, ukInstantOfWall } from '$lib/time/uk-time';

export const DEFAULT_WORKING_HOURS: WorkingHours = { days: [1, 2, 3, 4, 5], startMinute: 540, endMinute: 1080 };

const MAX_DAYS = 400;
const DAY_MS = 86_400_000;

/**
 * A UK calendar day: its midnight read as UTC and its weekday. Days step on
 * this calendar, so a walk over many days reads the formatter's cache only
 * for the instants of its windows.
 */
interface UkDay {
	wall: number;
	weekday: number;
}

function dayOf(at: number): UkDay {
	const f = ukFields(at);
	return { wall: Date.UTC(f.year, f.month - 1, f.day), weekday: f.weekday };
}

const nextDay = (d: UkDay): UkDay => ({ wall: d.wall + DAY_MS, weekday: (d.weekday + 1) % 7 });
const startOf = (d: UkDay) => ukInstantOfWall(d.wall);
const atMinute = (d: UkDay, minute: number) => ukInstantOfWall(d.wall + minute * 60_000);

/** The working window of a UK day, or null. */
function windowOf(d: UkDay, hours: WorkingHours): [number, number] | null {
	if (!hours.days.includes(d.weekday) || hours.endMinute <= hours.startMinute) return null;
	return [atMinute(d, hours.startMinute), atMinute(d, hours.endMinute)];
}

/**
 * The working milliseconds of a whole week, or null where a week's length
 * may vary: a window that starts before 02:00 can hold a change of the clocks.
 */
function weekMs(hours: WorkingHours): number | null {
	if (hours.startMinute < 120 || hours.endMinute > 1440) return null;
	let days = 0;
	for (let weekday = 0; weekday < 7; weekday++) if (hours.days.includes(weekday)) days++;
	return days * workingDayMs(hours);
}

/** Working milliseconds between a and b; 0 when b is not after a. */
export function workingTimeBetween(a: number, b: number, hours: WorkingHours): number {
	if (!(b > a)) return 0;
	let total = 0;
	let d = dayOf(a);
	const week = weekMs(hours);
	for (let i = 0; i < MAX_DAYS && startOf(d) < b; i++, d = nextDay(d)) {
		// A week wholly after a's day and before b counts whole, without a walk over its days.
		while (week !== null && i > 0 && i + 7 <= MAX_DAYS && ukInstantOfWall(d.wall + 7 * DAY_MS) <= b) {
			total += week;
			i += 7;
			d = { wall: d.wall + 7 * DAY_MS, weekday: d.weekday };
		}
		if (!(i < MAX_DAYS && startOf(d) < b)) break;
		const window = windowOf(d, hours);
		if (!window) continue;
		const overlap = Math.min(window[1], b) - Math.max(window[0], a);
		if (overlap > 0) total += overlap;
	}
	return total;
}

export function isWithinWorkingHours(at: number, hours: WorkingHours): boolean {
	const window = windowOf(dayOf(at), hours);
	return !!window && at >= window[0] && at < window[1];
}

/** The instant `ms` working milliseconds after `from`. */
export function addWorkingTime(from: number, ms: number, hours: WorkingHours): number {
	let rest = Math.max(0, ms);
	let d = dayOf(from);
	for (let i = 0; i < MAX_DAYS; i++, d = nextDay(d)) {
		const window = windowOf(d, hours);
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
	let d = dayOf(from);
	for (let i = 0; i <= 14; i++, d = nextDay(d)) {
		if ((i === 0 && skipToday) || !hours.days.includes(d.weekday)) continue;
		const at = atMinute(d, minute);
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
