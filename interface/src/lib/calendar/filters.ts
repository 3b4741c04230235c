// Which items and time off a calendar shows: whose calendar and whether
// cancelled items show, and the choices of "Whose calendar".

import type { ScheduleItem, ScheduleRange, TimeOff } from './schedule';

export type Whose = { kind: 'everyone' } | { kind: 'me' } | { kind: 'unassigned' } | { kind: 'person'; uid: string };

export interface WhoseOption {
	value: string;
	label: string;
}

export const whoseValue = (w: Whose) => (w.kind === 'person' ? `person:${w.uid}` : w.kind);
export function readWhose(value: string): Whose {
	if (value.startsWith('person:')) return { kind: 'person', uid: value.slice('person:'.length) };
	return value === 'me' || value === 'unassigned' ? { kind: value } : { kind: 'everyone' };
}

const unassigned = (item: ScheduleItem) => !item.withPeople.some((p) => p.uid);

/** "Everyone", "Me" (when the range names the user), "Unassigned (n)", then everyone else named, by name. */
export function whoseOptions(range: ScheduleRange): WhoseOption[] {
	const me = range.caps.me;
	const names = new Map<string, string>();
	const note = (uid: string | null, name: string | null) => {
		if (uid && uid !== me && !names.has(uid)) names.set(uid, name || uid);
	};
	for (const item of range.items) for (const p of item.withPeople) note(p.uid, p.name);
	for (const b of range.blocks) note(b.uid, b.name);
	const options: WhoseOption[] = [{ value: 'everyone', label: 'Everyone' }];
	if (me) options.push({ value: 'me', label: 'Me' });
	options.push({ value: 'unassigned', label: `Unassigned (${range.items.filter(unassigned).length})` });
	const people = [...names].sort((a, b) => a[1].localeCompare(b[1]));
	for (const [uid, name] of people) options.push({ value: `person:${uid}`, label: name });
	return options;
}

export function filterRange(range: ScheduleRange, whose: Whose, showCancelled: boolean): { items: ScheduleItem[]; blocks: TimeOff[] } {
	const uid = whose.kind === 'me' ? range.caps.me : whose.kind === 'person' ? whose.uid : null;
	const items = range.items.filter((item) => {
		if (!showCancelled && item.status === 'cancelled') return false;
		if (whose.kind === 'unassigned') return unassigned(item);
		return uid === null || item.withPeople.some((p) => p.uid === uid);
	});
	const blocks = whose.kind === 'unassigned' ? [] : range.blocks.filter((b) => uid === null || b.uid === uid);
	return { items, blocks };
}

/** Items overlapping [from, to) in ms. */
export const countOverlapping = (items: readonly { start: number; end: number }[], from: number, to: number) =>
	items.reduce((n, item) => (item.start < to && item.end > from ? n + 1 : n), 0);
