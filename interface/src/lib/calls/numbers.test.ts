import { describe, expect, it } from 'vitest';
import { keypadNumber, numberDisplay, numberFromText } from './numbers';

describe('typed numbers', () => {
	it.each([
		['0044 (0)20 7946 0018', '+442079460018', '020 7946 0018'],
		['020-7946-0018', '+442079460018', '020 7946 0018'],
		['+44 7700 900123', '+447700900123', '07700 900123'],
		['0345 123 4567', '+443451234567', '0345 123 4567'],
		['0800.123.4567', '+448001234567', '0800 123 4567'],
		['01632 96071', '+44163296071', '01632 96071'],
		['+1 718 555 0134', '+17185550134', '+17185550134']
	])('%s reads as %s and shows as %s', (typed, number, display) => {
		expect(numberFromText(typed)).toBe(number);
		expect(numberDisplay(number)).toBe(display);
	});

	it.each(['', '   ', '+44 20 abc', '+0123456789', '12345', '+1234567890123456', '++44207946'])('%j is no number', (typed) => {
		expect(numberFromText(typed)).toBeNull();
	});

	it.each([
		['', 'Type or paste a UK number'],
		['07700 9', 'Not a phone number yet'],
		['0612 345 678', 'The company line only calls UK landlines and mobiles'],
		['06123 456789', 'The company line only calls UK landlines and mobiles'],
		['0800 123 4567', 'The company line only calls UK landlines and mobiles'],
		['+1 718 555 0134', 'The company line only calls UK landlines and mobiles']
	])('the keypad refuses %j: %s', (typed, problem) => {
		expect(keypadNumber(typed)).toEqual({ ok: false, problem });
	});

	it('the keypad takes a UK mobile and landline', () => {
		expect(keypadNumber(' 07700 900123 ')).toEqual({ ok: true, number: '+447700900123', display: '07700 900123' });
		expect(keypadNumber('0044 (0)20 7946 0018')).toEqual({ ok: true, number: '+442079460018', display: '020 7946 0018' });
	});
});
