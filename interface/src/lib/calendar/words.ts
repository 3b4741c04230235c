// How an item reads on a card, in a list and to a screen reader.

import { ukDateKey, ukFields } from '$lib/time/uk-time';
import { STATUSES, type Person, type ScheduleItem, type TimeOff } from './schedule';
import { clock, SHORT_MONTHS, SHORT_WEEKDAYS } from '$lib/time/uk-dates';

/** "Unassigned", "Ann", "Ann and Bo", "Ann, Bo and Cy". */
export function peopleText(people: readonly Person[]): string {
	const names = people.map((p) => p.name || p.uid || '').filter(Boolean);
	if (!names.length) return 'Unassigned';
	if (names.length === 1) return names[0];
	return `${names.slice(0, -1).join(', ')} and ${names.at(-1)}`;
}

const squash = (s: string) => s.replace(/\s+/g, '').toLowerCase();

/** The address up to its first comma and the postcode unless the address holds it. */
export function placeText(address: string, postcode: string): string {
	const code = postcode.trim().toUpperCase();
	const street = address.trim();
	if (!street) return code;
	const first = street.split(',')[0].trim();
	if (!code || squash(street).includes(squash(code))) return first;
	return `${first}, ${code}`;
}

/** "Mon 5 Oct" of an instant, in UK time. */
export function shortDate(at: number): string {
	const f = ukFields(at);
	return `${SHORT_WEEKDAYS[f.weekday]} ${f.day} ${SHORT_MONTHS[f.month - 1]}`;
}

/** The last day an all-day span covers (its end is the next midnight). */
const lastAllDay = (start: number, end: number) => Math.max(start, end - 1);

export function timeText(item: { start: number; end: number; allDay: boolean }): string {
	if (item.allDay) {
		const last = lastAllDay(item.start, item.end);
		return ukDateKey(item.start) === ukDateKey(last) ? 'All day' : `${shortDate(item.start)} - ${shortDate(last)}`;
	}
	if (ukDateKey(item.start) === ukDateKey(item.end - 1)) return `${clock(item.start)} - ${clock(item.end)}`;
	return `${shortDate(item.start)} ${clock(item.start)} - ${shortDate(item.end)} ${clock(item.end)}`;
}

export const statusLabel = (item: Pick<ScheduleItem, 'status'>) => STATUSES[item.status].label;

export const cardTitle = (item: ScheduleItem) => item.title || item.kind.label;

export const withText = (item: ScheduleItem) => (item.withPeople.length ? `With ${peopleText(item.withPeople)}` : 'Unassigned');

/** The card's accessible label: time, kind, people, title, place, status and warnings. */
export function cardLabel(item: ScheduleItem): string {
	const parts = [
		timeText(item),
		item.kind.label,
		`with ${peopleText(item.withPeople)}`,
		cardTitle(item),
		placeText(item.address, item.postcode),
		statusLabel(item),
		...item.warnings
	];
	return parts.filter(Boolean).join(', ');
}

/** "Ann off all day: Holiday" or "Ann off 09:00 - 12:00". */
export function timeOffText(block: TimeOff): string {
	const when = block.allDay ? 'all day' : `${clock(block.start)} - ${clock(block.end)}`;
	return `${block.name || 'Someone'} off ${when}${block.reason ? `: ${block.reason}` : ''}`;
}
