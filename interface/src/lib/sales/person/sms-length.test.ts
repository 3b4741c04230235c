import { describe, expect, it } from 'vitest';
import { smsLength, smsLengthText } from './sms-length';

const plain = (n: number) => 'a'.repeat(n);

describe('smsLength', () => {
	it.each([
		['empty', '', 'gsm', 0, 0, 160],
		['160 plain', plain(160), 'gsm', 160, 1, 0],
		['161 plain', plain(161), 'gsm', 161, 2, 145],
		['306 plain fills two parts', plain(306), 'gsm', 306, 2, 0],
		['"€" costs two units', plain(159) + '€', 'gsm', 161, 2, 145],
		['line breaks and "£" are in the alphabet', 'Hi\r\nit is £5', 'gsm', 12, 1, 148],
		['one emoji makes it UCS-2, two units', plain(10) + '😀', 'ucs2', 12, 1, 58],
		['"ç" is not in the alphabet (only "Ç" is)', 'ç', 'ucs2', 1, 1, 69],
		['71 UCS-2 units take two parts', 'é'.repeat(70) + 'ç', 'ucs2', 71, 2, 63]
	])('%s', (_, text, encoding, units, parts, left) => {
		expect(smsLength(text)).toEqual({ encoding, units, parts, left });
	});

	it('words the count for the target line', () => {
		expect(smsLengthText(smsLength(plain(161)))).toBe(' · 2 parts · 145 left');
		expect(smsLengthText(smsLength('😀'))).toBe(' · 1 part · 68 left (special characters)');
	});
});
