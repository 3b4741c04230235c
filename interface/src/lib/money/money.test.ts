import { describe, expect, it } from 'vitest';
import { currencyPounds, pennies, poundsAndPence, typedAmount, wholePounds } from './money';

describe('money', () => {
	it.each([
		['whole pounds', wholePounds(7521.6), '£7,522'],
		['whole pounds of nothing', wholePounds(null), ''],
		['whole pounds of no number', wholePounds(Number.NaN), ''],
		['pounds and pence, whole', poundsAndPence(1250), '£1,250'],
		['pounds and pence', poundsAndPence(1250.5), '£1,250.50'],
		['pounds and pence, a refund', poundsAndPence(-0.04), '-£0.04'],
		['pounds and pence of no number', poundsAndPence(Number.NaN), '£0'],
		['the currency format', currencyPounds(1200.5), '£1,200.50'],
		['the currency format, whole', currencyPounds(7), '£7.00']
	])('writes %s', (_, text, expected) => expect(text).toBe(expected));

	it.each([
		['1,5', 15],
		['£1,250.50', 1250.5],
		[' 2 000 ', 2000],
		['', NaN],
		['abc', NaN],
		['1.2.3', NaN],
		['1e3', NaN]
	])('%j reads %s', (text, value) => expect(typedAmount(text)).toBe(value));

	it.each([
		[1.005, 1.01],
		[-1.005, -1.01],
		[0.1 * 0.2, 0.02],
		[2.675, 2.68],
		[1e-7, 0]
	])('%s rounds to %s pennies', (value, rounded) => expect(pennies(value)).toBe(rounded));
});
