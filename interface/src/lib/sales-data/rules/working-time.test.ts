import { describe, expect, it } from 'vitest';
import { addWorkingTime, DEFAULT_WORKING_HOURS as hours, isWithinWorkingHours, nextWorkingDayAt, workingDaysAfter, workingTimeBetween } from './working-time';

const at = (iso: string) => Date.parse(iso);
const iso = (ms: number) => new Date(ms).toISOString();
const MIN = 60_000;

describe('working time', () => {
	it.each([
		// Friday 17:30 GMT to Monday 09:00: half an hour on Friday only.
		['2026-01-16T17:30:00Z', '2026-01-19T09:00:00Z', 30 * MIN],
		['2026-01-17T08:00:00Z', '2026-01-18T20:00:00Z', 0],
		['2026-01-19T10:00:00Z', '2026-01-19T09:00:00Z', 0],
		// Across the spring change: Friday 17:00 GMT to Monday 10:00 BST (09:00Z).
		['2026-03-27T17:00:00Z', '2026-03-30T09:00:00Z', 120 * MIN],
		['2026-01-19T00:00:00Z', '2026-01-21T00:00:00Z', 18 * 60 * MIN],
		// Five weeks and a half-day across the spring change, Wednesday 12:00 GMT to Wednesday 13:00 BST.
		['2026-03-04T12:00:00Z', '2026-04-08T12:00:00Z', (6 + 24 * 9 + 4) * 60 * MIN],
		// Past the 400 days counted: 57 weeks and a Monday.
		['2026-01-19T00:00:00Z', '2030-01-01T00:00:00Z', (57 * 5 + 1) * 9 * 60 * MIN]
	])('from %s to %s is %d ms', (a, b, ms) => expect(workingTimeBetween(at(a), at(b), hours)).toBe(ms));

	it('counts a window that holds a change of the clocks by the clock', () => {
		// 00:30 to 03:30 every day: on Sunday 25 October 2026 the window is an hour longer, the clocks having gone back in it.
		const night = { days: [0, 1, 2, 3, 4, 5, 6], startMinute: 30, endMinute: 210 };
		expect(workingTimeBetween(at('2026-10-18T12:00:00Z'), at('2026-11-01T12:00:00Z'), night)).toBe((14 * 180 + 60) * MIN);
	});

	it.each([
		['2026-03-27T17:00:00Z', 120 * MIN, '2026-03-30T09:00:00.000Z'],
		['2026-01-17T12:00:00Z', 30 * MIN, '2026-01-19T09:30:00.000Z'],
		['2026-01-19T10:00:00Z', -5 * MIN, '2026-01-19T10:00:00.000Z'],
		['2026-01-19T17:30:00Z', 30 * MIN, '2026-01-19T18:00:00.000Z']
	])('%s plus %d working ms is %s', (from, ms, result) => expect(iso(addWorkingTime(at(from), ms, hours))).toBe(result));

	it('has no windows when the hours are empty or the days are none', () => {
		expect(workingTimeBetween(at('2026-01-19T00:00:00Z'), at('2026-01-26T00:00:00Z'), { days: [1], startMinute: 600, endMinute: 600 })).toBe(0);
		expect(addWorkingTime(at('2026-01-19T10:00:00Z'), MIN, { days: [], startMinute: 540, endMinute: 1080 })).toBe(at('2026-01-19T10:01:00Z'));
	});

	it('counts the window start in and its end out', () => {
		expect(isWithinWorkingHours(at('2026-07-15T08:00:00Z'), hours)).toBe(true); // 09:00 BST
		expect(isWithinWorkingHours(at('2026-07-15T17:00:00Z'), hours)).toBe(false); // 18:00 BST
		expect(isWithinWorkingHours(at('2026-07-18T10:00:00Z'), hours)).toBe(false); // Saturday
	});

	it('finds working days at a minute', () => {
		const friday = at('2026-03-27T08:00:00Z');
		expect(iso(nextWorkingDayAt(friday, 540, hours))).toBe('2026-03-27T09:00:00.000Z');
		expect(iso(nextWorkingDayAt(friday, 540, hours, true))).toBe('2026-03-30T08:00:00.000Z');
		expect(iso(workingDaysAfter(friday, 2, 540, hours))).toBe('2026-03-31T08:00:00.000Z');
		expect(iso(workingDaysAfter(friday, 0, 540, hours))).toBe('2026-03-30T08:00:00.000Z');
		expect(iso(nextWorkingDayAt(friday, 540, { ...hours, days: [] }))).toBe('2026-03-28T08:00:00.000Z');
	});
});
