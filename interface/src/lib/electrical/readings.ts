// Readings as electricians write them: kept as typed, read here. Shared by
// the test-results check and the forms engine's reading fields.

export type Reading = { kind: 'blank' } | { kind: 'na' } | { kind: 'number'; value: number } | { kind: 'moreThan'; value: number } | { kind: 'invalid' };

const NOT_APPLICABLE = new Set(['n/a', 'na', '-', 'lim', 'no rcd']);
const NUMBER = /^\d+(?:\.\d+)?$/;
const MORE_THAN = /^(?:>|more than|over)\s*(\d+(?:\.\d+)?)$/;

export function parseReading(text: string): Reading {
	const t = text.trim().toLowerCase();
	if (t === '') return { kind: 'blank' };
	if (NOT_APPLICABLE.has(t)) return { kind: 'na' };
	if (NUMBER.test(t)) return { kind: 'number', value: Number(t) };
	const more = MORE_THAN.exec(t);
	if (more) return { kind: 'moreThan', value: Number(more[1]) };
	return { kind: 'invalid' };
}

/** The number of a plain-number reading, else null ("more than" has none). */
export function readingNumber(text: string): number | null {
	const r = parseReading(text);
	return r.kind === 'number' ? r.value : null;
}
