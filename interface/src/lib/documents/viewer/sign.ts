// The viewer's sign bar: who signed, and the date it says they did.

export interface SignBar {
	/** When the user signed, or null while unsigned. */
	signedAt: string | number | Date | null;
	signing: boolean;
	onagree: () => void;
}

/** "15 Dec 2026"; "just now" for a date that cannot be read. */
export function signedDate(value: string | number | Date): string {
	const date = new Date(value);
	if (Number.isNaN(date.getTime())) return 'just now';
	return date.toLocaleDateString('en-GB', { day: 'numeric', month: 'short', year: 'numeric' });
}
