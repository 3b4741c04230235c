// The Calls tab's list: what a fresh first page does to the rows already
// shown, and the figure strip of the answer.

import type { CallLogRow } from '$lib/sales-data/records';
import type { CallLogFigures } from '$lib/sales-data/rules/call-log';
import { instantOf } from '$lib/time/uk-dates';
import { isObject } from '$lib/records/read';

export const FIRST_PAGE = 50;

/**
 * The first page replaces the first 50 rows shown; the rest are merged by id;
 * newest first. A row of the old first 50 older than all of a full fresh page
 * was pushed down by newer calls, not taken away, so it stays.
 */
export function mergeFirstPage(shown: readonly CallLogRow[], first: readonly CallLogRow[]): CallLogRow[] {
	const at = (row: CallLogRow) => instantOf(row.at) ?? 0;
	const oldest = first.length >= FIRST_PAGE ? Math.min(...first.map(at)) : -Infinity;
	const byId = new Map<string, CallLogRow>();
	shown.forEach((row, i) => {
		if (i >= FIRST_PAGE || at(row) < oldest) byId.set(row.id, row);
	});
	for (const row of first) byId.set(row.id, row);
	return [...byId.values()].sort((a, b) => at(b) - at(a));
}

/** Adds a further page, keeping the first copy of any row already shown. */
export function appendPage(shown: readonly CallLogRow[], page: readonly CallLogRow[]): CallLogRow[] {
	const ids = new Set(shown.map((row) => row.id));
	return [...shown, ...page.filter((row) => !ids.has(row.id))];
}

export interface StripWindow {
	from: number;
	to: number;
	figures: CallLogFigures;
}

const whole = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) && value >= 0 ? value : 0);

function readWindow(value: unknown): StripWindow | null {
	if (!isObject(value)) return null;
	const from = instantOf(typeof value.from === 'string' ? value.from : null);
	const to = instantOf(typeof value.to === 'string' ? value.to : null);
	const f = isObject(value.figures) ? value.figures : value;
	if (from === null || to === null) return null;
	return {
		from,
		to,
		figures: {
			callsIn: whole(f.callsIn),
			callsOut: whole(f.callsOut),
			answeredIn: whole(f.answeredIn),
			missedIn: whole(f.missedIn),
			waiting: whole(f.waiting),
			rungBack: whole(f.rungBack),
			talkSeconds: whole(f.talkSeconds),
			medianRingBackSeconds: typeof f.medianRingBackSeconds === 'number' ? f.medianRingBackSeconds : null
		}
	};
}

/** The day and week windows of an answer's strip, and the team members it lists. */
export function readStrip(value: unknown): { day: StripWindow | null; week: StripWindow | null; team: { key: string; name: string }[] } {
	if (!isObject(value)) return { day: null, week: null, team: [] };
	const team = (Array.isArray(value.team) ? value.team : []).flatMap((m) =>
		isObject(m) && typeof m.key === 'string' && typeof m.name === 'string' ? [{ key: m.key, name: m.name }] : []
	);
	return { day: readWindow(value.day), week: readWindow(value.week), team };
}
