// The text of a date or time box, read and written in British order
// (16/12/2026 14:30) whatever the machine's locale. The box's value keeps the
// form a native date input gives ("2026-12-16", "2026-12-16T14:30", "14:30"),
// so screens read it as before; typed text in that form is taken too.

export type DateBoxType = 'date' | 'datetime-local' | 'time';

export const DATE_BOX_PLACEHOLDER: Record<DateBoxType, string> = {
	date: 'dd/mm/yyyy',
	'datetime-local': 'dd/mm/yyyy hh:mm',
	time: 'hh:mm'
};

const pad = (n: number, width = 2) => String(n).padStart(width, '0');

function day(year: number, month: number, date: number): string | null {
	const at = new Date(Date.UTC(year, month - 1, date));
	if (year < 1000 || at.getUTCFullYear() !== year || at.getUTCMonth() !== month - 1 || at.getUTCDate() !== date) return null;
	return `${pad(year, 4)}-${pad(month)}-${pad(date)}`;
}

function clock(hours: number, minutes: number): string | null {
	return hours <= 23 && minutes <= 59 ? `${pad(hours)}:${pad(minutes)}` : null;
}

const BRITISH_DAY = /^(\d{1,2})\/(\d{1,2})\/(\d{4})$/;
const ISO_DAY = /^(\d{4})-(\d{2})-(\d{2})$/;
const CLOCK = /^(\d{1,2})[:.](\d{2})(?::\d{2}(?:\.\d+)?)?$/;

function readDay(text: string): string | null {
	const british = BRITISH_DAY.exec(text);
	if (british) return day(Number(british[3]), Number(british[2]), Number(british[1]));
	const iso = ISO_DAY.exec(text);
	return iso ? day(Number(iso[1]), Number(iso[2]), Number(iso[3])) : null;
}

function readClock(text: string): string | null {
	const found = CLOCK.exec(text);
	return found ? clock(Number(found[1]), Number(found[2])) : null;
}

/** The value `text` stands for, or null when it reads as none. */
export function readDateBox(type: DateBoxType, text: string): string | null {
	const trimmed = text.trim();
	if (type === 'date') return readDay(trimmed);
	if (type === 'time') return readClock(trimmed);
	const parts = /^(\S+?)(?:,?\s+|T)(\S+)$/.exec(trimmed);
	if (!parts) return null;
	const [date, time] = [readDay(parts[1]), readClock(parts[2])];
	return date && time ? `${date}T${time}` : null;
}

/** The British text of a value; a value that reads as none is shown as it is. */
export function showDateBox(type: DateBoxType, value: string): string {
	const read = value ? readDateBox(type, value) : null;
	if (!read) return value;
	if (type === 'time') return read;
	const [date, time] = read.split('T');
	const [year, month, dayOfMonth] = date.split('-');
	const shown = `${dayOfMonth}/${month}/${year}`;
	return time ? `${shown} ${time}` : shown;
}
