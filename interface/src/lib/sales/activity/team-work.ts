// Each rep's open work now, as the team part of the needs-you answer gives
// it: who is shown in the team table and in which order.

import { isObject } from '$lib/records/read';

export interface TeamWorkRow {
	uid: string;
	name: string;
	available: boolean;
	open: number;
	waiting: number;
	overdue: number;
	contactedToday: number;
}

const count = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) && value > 0 ? Math.floor(value) : 0);

/** The team rows of a needs-you answer; rows without a uid are left out, missing counts are 0. */
export function readTeamWork(value: unknown): TeamWorkRow[] {
	if (!Array.isArray(value)) return [];
	return value.flatMap((row) => {
		if (!isObject(row) || typeof row.uid !== 'string' || row.uid === '') return [];
		return [
			{
				uid: row.uid,
				name: typeof row.name === 'string' && row.name.trim() ? row.name : row.uid,
				available: row.available === true,
				open: count(row.open),
				waiting: count(row.waiting),
				overdue: count(row.overdue),
				contactedToday: count(row.contactedToday)
			}
		];
	});
}

/** Reps who are on today or have work, most waiting first, then most open, then by name. */
export function teamWorkRows(rows: readonly TeamWorkRow[]): TeamWorkRow[] {
	return rows
		.filter((row) => row.available || row.open > 0 || row.waiting > 0 || row.contactedToday > 0)
		.sort((a, b) => b.waiting - a.waiting || b.open - a.open || a.name.localeCompare(b.name, 'en-GB'));
}
