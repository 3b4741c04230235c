// What both older lists (leads and customers) draw in their rows: age
// badges, the address and status cells, and the note that says why a search
// shows records the filters would hide.

import { daysSince, ukDate } from '$lib/sales-data/leads/address';
import { type When } from '$lib/time/uk-dates';

export interface AgeBadge {
	text: string;
	tooltip: string;
	tone: 'amber' | 'green';
}

/** "<n>d" since the record arrived, or null without a readable date. */
export function createdBadge(createdAt: When, now: number): AgeBadge | null {
	const days = daysSince(createdAt, now);
	return days === null ? null : { text: `${days}d`, tooltip: `In the system since ${ukDate(createdAt)}`, tone: 'amber' };
}

/** "<n>d at stage" (or "<n>d" when drawn inline) since the stage began; null without a readable date. */
export function stageBadge(since: When, stage: string | null, now: number, inline = false): AgeBadge | null {
	const days = daysSince(since, now);
	if (days === null) return null;
	return { text: inline ? `${days}d` : `${days}d at stage`, tooltip: `${stage || 'At this stage'} since ${ukDate(since)}`, tone: 'green' };
}

export interface StatusCell {
	chip: string;
	colour: string;
	detail: string;
	/** Shown only when the list is narrow. */
	narrowDetail: string;
}

export const statusTooltip = (cell: StatusCell) => [cell.chip, cell.detail, cell.narrowDetail].filter(Boolean).join(' · ');

/**
 * Counts matches by where they sit outside the filters, in the order the
 * places first occur: "2 matches in No owner yet and 1 in Lost, shown because
 * you searched". Empty when every match is inside the filters.
 */
export function acrossFiltersNote(places: readonly string[]): string {
	const counts = new Map<string, number>();
	for (const place of places) counts.set(place, (counts.get(place) ?? 0) + 1);
	const parts = [...counts].map(([place, n], i) => (i === 0 ? `${n} ${n === 1 ? 'match' : 'matches'} in ${place}` : `${n} in ${place}`));
	if (parts.length === 0) return '';
	const list = parts.length === 1 ? parts[0] : `${parts.slice(0, -1).join(', ')} and ${parts.at(-1)}`;
	return `${list}, shown because you searched`;
}

/** "<n> match across every <what>" or "<n> matches …". */
export const matchesAcross = (n: number, what: string) => `${n} ${n === 1 ? 'match' : 'matches'} across every ${what}`;

export type Tone = 'neutral' | 'success' | 'warning' | 'danger' | 'info';

const TONES: Record<string, Tone> = {
	red: 'danger',
	green: 'success',
	emerald: 'success',
	lime: 'success',
	amber: 'warning',
	orange: 'warning',
	yellow: 'warning'
};

/** The kit's badge tone for a vocabulary colour: greys neutral, the cool colours info. */
export const toneOf = (colour: string): Tone => TONES[colour] ?? (['gray', 'stone', 'slate'].includes(colour) ? 'neutral' : 'info');

/** One row of either list, ready to draw. */
export interface RowCells {
	id: string;
	href: string;
	badges: AgeBadge[];
	name: string;
	flag: string;
	contact: string;
	note: { text: string; strong: boolean } | null;
	address: [string, string];
	addressTooltip: string;
	third: StatusCell;
	stage: StatusCell;
	created: string;
}
