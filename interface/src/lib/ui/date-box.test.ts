import { describe, expect, it } from 'vitest';
import { readDateBox, showDateBox, type DateBoxType } from './date-box';

describe('the date box text', () => {
	it.each<[DateBoxType, string, string | null]>([
		['date', '16/12/2026', '2026-12-16'],
		['date', ' 6/1/2027 ', '2027-01-06'],
		['date', '2026-12-16', '2026-12-16'],
		['date', '12/16/2026', null], // American order: there is no 16th month
		['date', '29/02/2027', null],
		['date', '29/02/2028', '2028-02-29'],
		['date', '16/12/26', null],
		['datetime-local', '16/12/2026 14:30', '2026-12-16T14:30'],
		['datetime-local', '16/12/2026, 9:05', '2026-12-16T09:05'],
		['datetime-local', '2026-12-16T14:30', '2026-12-16T14:30'],
		['datetime-local', '2026-12-16T14:30:00', '2026-12-16T14:30'],
		['datetime-local', '16/12/2026', null],
		['datetime-local', '16/12/2026 24:00', null],
		['time', '07:45', '07:45'],
		['time', '7.45', '07:45'],
		['time', '7:60', null],
		['time', '', null]
	])('reads %s %j as %j', (type, text, value) => {
		expect(readDateBox(type, text)).toBe(value);
	});

	it.each<[DateBoxType, string, string]>([
		['date', '2026-12-16', '16/12/2026'],
		['datetime-local', '2026-12-16T09:05', '16/12/2026 09:05'],
		['time', '09:05', '09:05'],
		['date', '', ''],
		['date', 'not a day', 'not a day']
	])('shows %s %j as %j', (type, value, text) => {
		expect(showDateBox(type, value)).toBe(text);
	});
});
