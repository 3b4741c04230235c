import { describe, expect, it } from 'vitest';
import { isUkTime, zoneOffsetMinutes, type MachineClock } from './uk-time';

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
