import { describe, expect, it } from 'vitest';
import type { WorkingHours } from '../records';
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

describe('working time over whole weeks', () => {
	const HOUR = 60 * MIN;
	const DAY = 24 * HOUR;

	/** The last Sunday of a month, as UTC midnight of its date. */
	const lastSunday = (year: number, month: number) => {
		const last = new Date(Date.UTC(year, month + 1, 0));
		return last.getTime() - last.getUTCDay() * DAY;
	};

	/**
	 * Day by day on the UK wall clock: a date from the last Sunday of March up to the last Sunday
	 * of October is an hour ahead of UTC from 02:00 to its midnight, which covers every window here.
	 */
	function walked(a: number, b: number, { days, startMinute, endMinute }: WorkingHours) {
		let total = 0;
		for (let date = a - (a % DAY) - DAY; date < b; date += DAY) {
			if (!days.includes(new Date(date).getUTCDay())) continue;
			const year = new Date(date).getUTCFullYear();
			const ahead = date >= lastSunday(year, 2) && date < lastSunday(year, 9) ? HOUR : 0;
			const open = date + startMinute * MIN - ahead;
			const close = date + endMinute * MIN - ahead;
			total += Math.max(0, Math.min(close, b) - Math.max(open, a));
		}
		return total;
	}

	const weekdays: [string, number[]][] = [
		['every day', [0, 1, 2, 3, 4, 5, 6]],
		['Monday to Friday', [1, 2, 3, 4, 5]],
		['Sunday to Thursday', [0, 1, 2, 3, 4]],
		['weekends only', [6, 0]],
		['Sunday only', [0]],
		['Saturday only', [6]],
		['Monday, Wednesday and Friday', [1, 3, 5]]
	];
	const windows: [string, number, number][] = [
		['09:00–17:00', 540, 1020],
		['02:00–24:00', 120, 1440]
	];
	const spans: [string, string, string][] = [
		['under a week, Wednesday to Sunday midday', '2026-01-14T10:00:00Z', '2026-01-18T12:00:00Z'],
		['exactly two weeks from Monday midnight', '2026-01-19T00:00:00Z', '2026-02-02T00:00:00Z'],
		['exactly two weeks from Sunday midday', '2026-02-01T12:00:00Z', '2026-02-15T12:00:00Z'],
		['several weeks and some days', '2026-01-08T15:30:00Z', '2026-02-24T10:15:00Z'],
		['three weeks across the March change', '2026-03-21T11:00:00Z', '2026-04-11T11:00:00Z'],
		['three weeks across the October change', '2026-10-16T13:00:00Z', '2026-11-06T13:00:00Z'],
		['two weeks from the March change Sunday', '2026-03-29T00:30:00Z', '2026-04-12T00:30:00Z'],
		['most of a year across both changes', '2026-01-05T12:00:00Z', '2026-12-28T16:45:00Z']
	];
	const cases = weekdays.flatMap(([days, list]) =>
		windows.flatMap(([window, startMinute, endMinute]) =>
			spans.map(([span, a, b]): [string, WorkingHours, number, number] => [`${days} ${window}, ${span}`, { days: list, startMinute, endMinute }, at(a), at(b)])
		)
	);

	it('counts a fortnight of every day by hand', () => {
		const everyDay = { days: [0, 1, 2, 3, 4, 5, 6], startMinute: 540, endMinute: 1020 };
		expect(workingTimeBetween(at('2026-01-19T00:00:00Z'), at('2026-02-02T00:00:00Z'), everyDay)).toBe(112 * HOUR);
		expect(walked(at('2026-01-19T00:00:00Z'), at('2026-02-02T00:00:00Z'), everyDay)).toBe(112 * HOUR);
	});

	it.each(cases)('%s', (_name, hours, a, b) => expect(workingTimeBetween(a, b, hours) / HOUR).toBe(walked(a, b, hours) / HOUR));
});
