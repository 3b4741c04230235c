// What a certificate box's text means when the box is a tick or a check box,
// and what setting one writes: a value that already means the choice is kept
// ("Pass" stays "Pass"), else "yes" or "no".

export type TickMeaning = 'blank' | 'ticked' | 'not_applicable' | 'other';

const TICKED = ['yes', 'y', 'true', '1', 'x', '✓', '✔', 'ticked', 'tick', 'pass'];
const NOT_APPLICABLE = ['n/a', 'na', 'no', 'n', 'false', '0', 'unticked'];
const CHECKED = ['yes', 'true', 'y', '✓', '✔'];

export function tickMeaning(value: string | null | undefined): TickMeaning {
	const word = (value ?? '').trim().toLowerCase();
	if (word === '' || word === 'none') return 'blank';
	if (TICKED.includes(word)) return 'ticked';
	if (NOT_APPLICABLE.includes(word)) return 'not_applicable';
	return 'other';
}

export const isChecked = (value: string | null | undefined) => CHECKED.includes((value ?? '').trim().toLowerCase());

export function setTick(current: string, choice: 'ticked' | 'not_applicable'): string {
	if (tickMeaning(current) === choice) return current;
	return choice === 'ticked' ? 'yes' : 'no';
}

export function setCheck(current: string, checked: boolean): string {
	if (isChecked(current) === checked && (checked || tickMeaning(current) === 'not_applicable')) return current;
	return checked ? 'yes' : 'no';
}

/** A box's value as shown beside it. */
export function shownValue(type: string, value: string): string {
	if (type === 'tick') {
		const meaning = tickMeaning(value);
		return meaning === 'ticked' ? '✓' : meaning === 'not_applicable' ? 'N/A' : meaning === 'blank' ? '' : value;
	}
	if (type === 'check') return isChecked(value) ? '✓' : value.trim() ? 'Not ticked' : '';
	return value;
}
