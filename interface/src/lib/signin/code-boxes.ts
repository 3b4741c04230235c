// The six one-digit boxes of code sign-in: what a typed or pasted text does.

/**
 * The boxes after `text` arrived in box `index`, and the box to focus; null
 * when the text holds anything but digits (the box keeps what it had).
 * Several digits spread from the first box; one fills its own box.
 */
export function spreadDigits(boxes: string[], index: number, text: string): { boxes: string[]; focus: number } | null {
	if (text === '') {
		const next = [...boxes];
		next[index] = '';
		return { boxes: next, focus: index };
	}
	if (!/^\d+$/.test(text)) return null;
	const next = [...boxes];
	if (text.length === 1) {
		next[index] = text;
		return { boxes: next, focus: Math.min(index + 1, boxes.length - 1) };
	}
	const digits = text.slice(0, boxes.length).split('');
	digits.forEach((digit, i) => (next[i] = digit));
	return { boxes: next, focus: Math.min(digits.length, boxes.length - 1) };
}
