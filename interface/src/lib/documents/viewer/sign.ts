// The viewer's sign bar: who signed, and the date it says they did.

import { dayMonthYear, instantOf } from '$lib/time/uk-dates';

export interface SignBar {
	/** When the user signed, or null while unsigned. */
	signedAt: string | number | Date | null;
	signing: boolean;
	onagree: () => void;
}

/** "15 Dec 2026"; "just now" for a date that cannot be read. */
export function signedDate(value: string | number | Date): string {
	const at = instantOf(value);
	return at === null ? 'just now' : dayMonthYear(at);
}
