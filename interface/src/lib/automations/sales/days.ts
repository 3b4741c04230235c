// The sending-hours words of the runner line: which days, and the hours.

const ABBREVIATIONS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];

/** "no days", "every day", "Mon–Fri" for a run of three or more, else "Mon, Wed, Fri". */
export function daysText(days: readonly number[]): string {
	const distinct = [...new Set(days.filter((d) => Number.isInteger(d) && d >= 0 && d <= 6))].sort((a, b) => a - b);
	if (distinct.length === 0) return 'no days';
	if (distinct.length === 7) return 'every day';
	const consecutive = distinct.every((d, i) => i === 0 || d === distinct[i - 1] + 1);
	if (distinct.length >= 3 && consecutive) return `${ABBREVIATIONS[distinct[0]]}–${ABBREVIATIONS[distinct.at(-1)!]}`;
	return distinct.map((d) => ABBREVIATIONS[d]).join(', ');
}

const pad = (n: number) => String(n).padStart(2, '0');

/** Minutes after midnight as "HH:MM". */
export const clockText = (minutes: number) => `${pad(Math.floor(minutes / 60) % 24)}:${pad(minutes % 60)}`;
