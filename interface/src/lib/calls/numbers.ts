// Numbers typed into the keypad or the linking form: read into "+…" form,
// checked against what the company line may ring, and shown in UK grouping.

import { callLogNumber } from '$lib/sales-data/wording/phones';

/**
 * The "+…" number of typed text, or null. "(0)" and spacing are dropped,
 * "00" and a leading 0 (UK) become "+"; 8 to 15 digits, not starting with 0.
 */
export function numberFromText(typed: string | null | undefined): string | null {
	let s = (typeof typed === 'string' ? typed : '')
		.trim()
		.replaceAll('(0)', '')
		.replace(/[\s\-().]/g, '');
	if (!s) return null;
	if (s.startsWith('00')) s = '+' + s.slice(2);
	let digits: string;
	if (s.startsWith('+')) digits = s.slice(1);
	else if (s.startsWith('0')) digits = '44' + s.slice(1);
	else digits = s;
	if (!/^\d{8,15}$/.test(digits) || digits.startsWith('0')) return null;
	return '+' + digits;
}

// UK landlines (01, 02, 03) and mobiles (07); 06 and the rest are not rung.
const COMPANY_CALLABLE = /^\+44(1\d{8,9}|[23]\d{9}|7\d{9})$/;

export const companyLineCalls = (number: string) => COMPANY_CALLABLE.test(number);

/** "020 7946 0018" for a UK number; any other number as it is. */
export function numberDisplay(number: string): string {
	if (!number.startsWith('+44')) return number;
	const national = '0' + number.slice(3);
	if (national.length === 11) return callLogNumber(national);
	return national.length > 5 ? `${national.slice(0, 5)} ${national.slice(5)}` : national;
}

export type KeypadNumber = { ok: true; number: string; display: string } | { ok: false; problem: string };

/** The keypad's reading of its field. */
export function keypadNumber(typed: string): KeypadNumber {
	if (!typed.trim()) return { ok: false, problem: 'Type or paste a UK number' };
	const number = numberFromText(typed);
	if (!number) return { ok: false, problem: 'Not a phone number yet' };
	if (!companyLineCalls(number)) return { ok: false, problem: 'The company line only calls UK landlines and mobiles' };
	return { ok: true, number, display: numberDisplay(number) };
}
