import { describe, expect, it } from 'vitest';
import {
	isUkTime,
	parseUkDateKey,
	parseUkLocalStamp,
	startOfNextUkDay,
	startOfUkDay,
	ukDateKey,
	ukDaysBetween,
	ukFields,
	ukFieldsByFormatter,
	ukInstant,
	ukLocalStamp,
	zoneOffsetMinutes,
	type MachineClock
} from './uk-time';
import { dateAndClock, dayMonthClock, dayMonthInYear, dayMonthYear } from './uk-dates';

/** A machine whose clock runs in `timeZone`, as the browser would report it. */
const machineIn = (timeZone: string): MachineClock => ({
	timeZone,
	offsetMinutes: (at) => zoneOffsetMinutes(timeZone, at)
});

describe('UK time', () => {
	it.each([
		['Europe/London', true],
		['Europe/Dublin', true], // same clock all year, other name
		['Europe/Lisbon', true],
		['UTC', false], // right in winter, wrong in summer
		['Etc/GMT-1', false], // right in summer, wrong in winter
		['Europe/Paris', false],
		['America/New_York', false],
		['Australia/Sydney', false]
	])('a machine in %s counts as UK time: %s', (zone, expected) => {
		expect(isUkTime(machineIn(zone), 2026)).toBe(expected);
	});

	it('trusts the zone name over the offsets', () => {
		expect(isUkTime({ timeZone: 'Europe/London', offsetMinutes: () => 600 }, 2026)).toBe(true);
	});

	it.each([
		['Europe/London', '2026-01-15T12:00:00Z', 0],
		['Europe/London', '2026-07-15T12:00:00Z', 60],
		['Asia/Kolkata', '2026-07-15T12:00:30Z', 330],
		['America/St_Johns', '2026-01-15T02:00:00Z', -210]
	])('%s is %d minutes from UTC at %s', (zone, at, minutes) => {
		expect(zoneOffsetMinutes(zone, new Date(at))).toBe(minutes);
	});
});

describe('UK wall clock', () => {
	it('reads the same fields through the cached offset as through the formatter, every hour of 2026', () => {
		const start = Date.UTC(2026, 0, 1);
		for (let at = start; at < Date.UTC(2027, 0, 1); at += 3_600_000) {
			// A quarter past and some seconds, so minutes and seconds are checked too.
			const probe = at + 15 * 60_000 + 7_000;
			expect(ukFields(probe)).toEqual(ukFieldsByFormatter(probe));
		}
	});

	it.each([
		// A winter day, the 23-hour spring day and the 25-hour autumn day.
		['2026-01-15T12:00:00Z', '2026-01-15T00:00:00.000Z', '2026-01-16T00:00:00.000Z'],
		['2026-03-29T12:00:00Z', '2026-03-29T00:00:00.000Z', '2026-03-29T23:00:00.000Z'],
		['2026-10-25T12:00:00Z', '2026-10-24T23:00:00.000Z', '2026-10-26T00:00:00.000Z'],
		['2026-07-01T23:30:00Z', '2026-07-01T23:00:00.000Z', '2026-07-02T23:00:00.000Z']
	])('the UK day of %s starts at %s and the next at %s', (at, start, next) => {
		expect(new Date(startOfUkDay(Date.parse(at))).toISOString()).toBe(start);
		expect(new Date(startOfNextUkDay(Date.parse(at))).toISOString()).toBe(next);
	});

	it.each([
		[2026, 3, 29, 9, 0, '2026-03-29T08:00:00.000Z'],
		[2026, 3, 29, 0, 30, '2026-03-29T00:30:00.000Z'],
		[2026, 10, 25, 9, 0, '2026-10-25T09:00:00.000Z'],
		// The hour the October change repeats reads as its first, summer-time pass.
		[2026, 10, 25, 1, 0, '2026-10-25T00:00:00.000Z'],
		[2026, 10, 25, 1, 30, '2026-10-25T00:30:00.000Z'],
		[2026, 7, 1, 0, 0, '2026-06-30T23:00:00.000Z']
	])('UK %i-%i-%i %i:%i is %s', (y, mo, d, h, mi, iso) => {
		expect(new Date(ukInstant(y, mo, d, h, mi)).toISOString()).toBe(iso);
	});

	it('counts calendar days across a clock change and back', () => {
		const a = Date.parse('2026-03-28T23:30:00Z');
		expect(ukDaysBetween(a, Date.parse('2026-03-29T22:59:00Z'))).toBe(1);
		expect(ukDaysBetween(a, Date.parse('2026-03-29T23:00:00Z'))).toBe(2);
		expect(ukDaysBetween(Date.parse('2026-03-30T10:00:00Z'), a)).toBe(-2);
	});

	it('writes and reads date keys and local stamps in UK time', () => {
		const at = Date.parse('2026-06-30T23:15:00Z');
		expect(ukDateKey(at)).toBe('2026-07-01');
		expect(ukLocalStamp(at)).toBe('2026-07-01T00:15');
		expect(parseUkLocalStamp('2026-07-01T00:15')).toBe(at);
		expect(parseUkDateKey('2026-07-01')).toBe(Date.parse('2026-06-30T23:00:00Z'));
	});

	it('writes dates on the UK day, with one month spelling', () => {
		const at = Date.parse('2026-06-30T23:15:00Z');
		expect([dayMonthYear(at), dayMonthClock(at), dateAndClock(at)]).toEqual(['1 Jul 2026', '1 Jul, 00:15', '1 Jul 2026, 00:15']);
		const september = Date.parse('2025-09-05T08:00:00Z');
		expect([dayMonthInYear(september, at), dayMonthInYear(september, september)]).toEqual(['5 Sep 2025', '5 Sep']);
	});

	it.each(['2026-7-01', '2026-02-30', '2026-07-01T24:00', '2026-07-01 00:15', '', 'yesterday'])('parses %j to nothing', (text) => {
		expect(parseUkDateKey(text)).toBeNull();
		expect(parseUkLocalStamp(text)).toBeNull();
	});
});
