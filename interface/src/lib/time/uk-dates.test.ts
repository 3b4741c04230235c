import { describe, expect, it } from 'vitest';
import { instantOf } from './uk-dates';

describe('instantOf', () => {
	it.each([
		'2026-09-14T08:30:00.000Z',
		'2026-01-01T00:00:00.000Z',
		'2026-02-28T23:59:59.999Z',
		'2024-02-28T12:00:00.000Z',
		'2024-03-01T00:00:00.001Z',
		'2000-02-15T06:07:08.009Z',
		'2000-12-28T18:00:00.000Z',
		'1970-01-01T00:00:00.000Z',
		'1969-12-28T23:00:00.000Z',
		'1600-03-01T00:00:00.000Z',
		'0001-01-01T00:00:00.000Z',
		'0000-01-15T00:00:00.000Z',
		'2026-10-31T10:00:00.000Z',
		'2026-09-14T08:30:00Z',
		'2026-09-14T09:30:00.000+01:00',
		'2026-02-30T00:00:00.000Z',
		'2026-09-14T24:00:00.000Z'
	])('reads %s as Date.parse does', (text) => expect(instantOf(text)).toBe(Date.parse(text)));

	it.each([['2026-13-01T00:00:00.000Z'], ['not a time'], ['']])('reads %s as nothing, as Date.parse does', (text) => expect(instantOf(text)).toBeNull());

	it('reads numbers and dates as they are', () => {
		expect(instantOf(1_700_000_000_000)).toBe(1_700_000_000_000);
		expect(instantOf(new Date(5))).toBe(5);
		expect(instantOf(null)).toBeNull();
	});
});
