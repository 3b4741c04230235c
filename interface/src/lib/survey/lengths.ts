// Lengths on screen: held in whole millimetres, shown and typed in the
// editor's unit. Typed text reads strictly: plain decimals only, so "1e3",
// "0x10" or "+1" are not lengths, and nothing above 2^53 − 1 mm reads.

export type LengthUnit = 'm' | 'mm';

/** A length held in mm as the unit shows it: 2400 is "2.4" in metres, "2400" in mm. */
export function formatLength(mm: number, unit: LengthUnit): string {
	if (unit === 'mm') return String(Math.round(mm));
	return (mm / 1000).toFixed(3).replace(/0+$/, '').replace(/\.$/, '');
}

const METRES = /^(\d+)?(?:\.(\d*))?$/;
const MILLIMETRES = /^\d+$/;
const LARGEST = BigInt(Number.MAX_SAFE_INTEGER);

/**
 * Whole mm above 0 from typed text, or null. Metres round half up on the
 * decimal digits themselves, so "0.0005" is 1 mm and "0.0004" is nothing.
 */
export function parseLength(text: string, unit: LengthUnit): number | null {
	const trimmed = text.trim();
	let mm: bigint;
	if (unit === 'mm') {
		if (!MILLIMETRES.test(trimmed)) return null;
		mm = BigInt(trimmed);
	} else {
		const match = METRES.exec(trimmed);
		if (!match || (match[1] === undefined && !match[2])) return null;
		const fraction = (match[2] ?? '').padEnd(4, '0');
		mm = BigInt(match[1] ?? '0') * 1000n + BigInt(fraction.slice(0, 3));
		if (fraction[3] >= '5') mm += 1n;
	}
	if (mm <= 0n || mm > LARGEST) return null;
	return Number(mm);
}

/** A length being typed, carried into the other unit; text that is no length stays as it is. */
export function convertLengthText(text: string, from: LengthUnit, to: LengthUnit): string {
	if (from === to) return text;
	const mm = parseLength(text, from);
	return mm === null ? text : formatLength(mm, to);
}

export type KeypadKey = '0' | '1' | '2' | '3' | '4' | '5' | '6' | '7' | '8' | '9' | '.' | 'delete';

export const KEYPAD_MAX_CHARS = 7;

/** The keypad's text after one key. */
export function pressKey(text: string, key: KeypadKey): string {
	if (key === 'delete') return text.slice(0, -1);
	if (text.length >= KEYPAD_MAX_CHARS) return text;
	if (key === '.') {
		if (text.includes('.')) return text;
		return text === '' ? '0.' : text + '.';
	}
	const point = text.indexOf('.');
	if (point >= 0 && text.length - point - 1 >= 3) return text;
	return text === '0' ? key : text + key;
}
