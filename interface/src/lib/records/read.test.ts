import { describe, expect, it } from 'vitest';
import { fields, hasText, isFiniteNumber, isObject, items, nonBlank, nonEmpty, num, numOrNull, text, textOrNull, texts, trimmed, written } from './read';

// Values of every kind a record from outside can hold in a field.
const odd = [undefined, null, 0, 42, Number.NaN, Number.POSITIVE_INFINITY, true, false, [], ['a'], {}, { a: 1 }] as const;

describe('reading records from outside', () => {
	it.each<[string, (value: unknown) => unknown, Record<string, unknown>, unknown]>([
		['text', text, { '': '', ' a ': ' a ' }, ''],
		['trimmed', trimmed, { '': '', ' a \n': 'a' }, ''],
		['textOrNull', textOrNull, { '': '', ' ': ' ' }, null],
		['nonEmpty', nonEmpty, { '': null, ' ': ' ', a: 'a' }, null],
		['nonBlank', nonBlank, { '': null, ' \t': null, ' a ': ' a ' }, null],
		['hasText', hasText, { '': false, ' ': false, a: true }, false]
	])('%s reads texts and nothing else', (_, read, readings, otherwise) => {
		for (const [value, expected] of Object.entries(readings)) expect(read(value)).toEqual(expected);
		for (const value of odd) expect(read(value)).toEqual(otherwise);
	});

	it('writes text, finite numbers and true/false as written, and nothing else', () => {
		expect([written('a'), written(42), written(-0.5), written(true), written(false)]).toEqual(['a', '42', '-0.5', 'true', 'false']);
		for (const value of [undefined, null, Number.NaN, Number.POSITIVE_INFINITY, [], {}, ['1']]) expect(written(value)).toBe('');
	});

	it('reads finite numbers only', () => {
		expect([num(0), num(-2.5), numOrNull(0), numOrNull(7)]).toEqual([0, -2.5, 0, 7]);
		for (const value of [undefined, null, Number.NaN, Number.NEGATIVE_INFINITY, '3', true, [1], {}]) {
			expect([num(value), numOrNull(value), isFiniteNumber(value)]).toEqual([0, null, false]);
		}
	});

	it('takes only a plain object as a record, and only an array as a list', () => {
		expect([isObject({}), isObject({ a: 1 }), isObject([]), isObject(null), isObject('a')]).toEqual([true, true, false, false, false]);
		const record = { a: 1 };
		expect(fields(record)).toBe(record);
		for (const value of [undefined, null, [1], 'a', 3]) expect(fields(value)).toEqual({});
		const list = [1, 'a', null, 'b'];
		expect(items(list)).toBe(list);
		expect(texts(list)).toEqual(['a', 'b']);
		for (const value of [undefined, null, { 0: 'a', length: 1 }, 'ab', 3]) expect([items(value), texts(value)]).toEqual([[], []]);
	});
});
