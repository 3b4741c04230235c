import { describe, expect, it } from 'vitest';
import { convertLengthText, formatLength, parseLength, pressKey, type KeypadKey } from './lengths';

describe('lengths', () => {
	it.each([
		[2400, 'm', '2.4'],
		[2000, 'm', '2'],
		[838, 'm', '0.838'],
		[838, 'mm', '838'],
		[1, 'm', '0.001'],
		[12345, 'm', '12.345']
	] as const)('shows %i mm in %s as "%s"', (mm, unit, shown) => {
		expect(formatLength(mm, unit)).toBe(shown);
	});

	it.each([
		['2.4', 'm', 2400],
		[' 2.4 ', 'm', 2400],
		['0.838', 'm', 838],
		['.5', 'm', 500],
		['3.', 'm', 3000],
		['0.0005', 'm', 1],
		['2.0005', 'm', 2001],
		['0.0004', 'm', null],
		['0', 'm', null],
		['', 'm', null],
		['.', 'm', null],
		['1e3', 'm', null],
		['0x10', 'm', null],
		['+1', 'm', null],
		['-1', 'm', null],
		['1,5', 'm', null],
		['9007199254740.991', 'm', Number.MAX_SAFE_INTEGER],
		['9007199254740.992', 'm', null],
		['1500', 'mm', 1500],
		['1.5', 'mm', null],
		['0', 'mm', null],
		['9007199254740991', 'mm', Number.MAX_SAFE_INTEGER],
		['9007199254740992', 'mm', null],
		['1e3', 'mm', null]
	] as const)('reads "%s" in %s as %s', (text, unit, mm) => {
		expect(parseLength(text, unit)).toBe(mm);
	});

	it('carries typed lengths into the other unit, leaving what does not read', () => {
		expect(convertLengthText('2.4', 'm', 'mm')).toBe('2400');
		expect(convertLengthText('838', 'mm', 'm')).toBe('0.838');
		expect(convertLengthText('2.', 'mm', 'm')).toBe('2.');
		expect(convertLengthText('', 'm', 'mm')).toBe('');
	});

	const typed = (keys: string) => [...keys].reduce((text, key) => pressKey(text, (key === '<' ? 'delete' : key) as KeypadKey), '');

	it.each([
		['.', '0.'],
		['05', '5'],
		['00', '0'],
		['1.2345', '1.234'],
		['12345678', '1234567'],
		['1..5', '1.5'],
		['2.4<<', '2'],
		['<', ''],
		['123.4567', '123.456'],
		['1234567<8', '1234568']
	])('keys "%s" give "%s"', (keys, text) => {
		expect(typed(keys)).toBe(text);
	});
});
