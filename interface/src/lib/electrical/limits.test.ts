import { describe, expect, it } from 'vitest';
import table from './testing/zs-limits.json';
import { appliedZsLimit, formatFixed2, maxZs, minInsulation, rcdTimeWithin, round2, typicalMaxZe } from './limits';
import { parseReading, readingNumber } from './readings';

describe('readings', () => {
	it.each([
		['>999', { kind: 'moreThan', value: 999 }],
		['more than 5', { kind: 'moreThan', value: 5 }],
		['Over2', { kind: 'moreThan', value: 2 }],
		['> 0.5', { kind: 'moreThan', value: 0.5 }],
		[' N/A ', { kind: 'na' }],
		['na', { kind: 'na' }],
		['-', { kind: 'na' }],
		['LIM', { kind: 'na' }],
		['no rcd', { kind: 'na' }],
		['0.29', { kind: 'number', value: 0.29 }],
		['  ', { kind: 'blank' }],
		['1e3', { kind: 'invalid' }],
		['-1', { kind: 'invalid' }],
		['0x10', { kind: 'invalid' }],
		['.5', { kind: 'invalid' }],
		['5.', { kind: 'invalid' }],
		['0.29 0.3', { kind: 'invalid' }],
		['Infinity', { kind: 'invalid' }]
	])('%j reads as %j', (text, reading) => expect(parseReading(text)).toEqual(reading));

	it('gives a number only for a plain number', () => {
		expect(readingNumber('0.29')).toBe(0.29);
		expect(readingNumber('>999')).toBeNull();
	});
});

describe('limits', () => {
	it.each(table as [string, number, string, string][])('%s%i: %s Ω, applied %s Ω', (curve, rating, tabulated, applied) => {
		for (const standard of ['60898', '61009']) {
			expect(maxZs(standard, curve, rating)?.toFixed(2)).toBe(tabulated);
			expect(appliedZsLimit(standard, curve, rating)?.toFixed(2)).toBe(applied);
		}
	});

	it.each([
		['3036', 'B', 32],
		['88-2', 'C', 32],
		['60898', 'E', 32],
		['60898', 'B', 35],
		['60898', 'constructor', 32]
	])('has no tabulated limit for %s %s%i', (standard, curve, rating) => {
		expect(maxZs(standard, curve, rating)).toBeNull();
		expect(appliedZsLimit(standard, curve, rating)).toBeNull();
	});

	it.each([
		[250, 0.5],
		[500, 1],
		[1000, 1],
		[100, null]
	])('Table 64 at %i V: %s MΩ', (volts, min) => expect(minInsulation(volts)).toBe(min));

	it.each([
		['TN-S', 0.8],
		['TN-C-S', 0.35],
		['TT', null]
	])('typical Ze for %s: %s', (earthing, ze) => expect(typicalMaxZe(earthing)).toBe(ze));

	it.each([
		[120, 'S', false],
		[130, 'S', true],
		[500, 'S', true],
		[501, 'S', false],
		[300, 'A', true],
		[301, 'A', false]
	])('RCD at %i ms, type %s, within: %s', (ms, type, ok) => expect(rcdTimeWithin(ms, type)).toBe(ok));

	it('rounds half up on the written decimal', () => {
		expect(round2(1.005)).toBe(1.01);
		expect(round2(1.096)).toBe(1.1);
		expect(formatFixed2(1.1)).toBe('1.10');
		expect(formatFixed2(-0.004)).toBe('0.00');
	});
});
