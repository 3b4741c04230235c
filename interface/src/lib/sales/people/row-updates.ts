// A person's change announced while the list is shown: their row takes the
// new state in place, the stage counts move with them, and the row leaves
// when it no longer belongs to the list's choice.

import type { Owner, PersonRow, SalesState, SalesView } from '$lib/sales-data/records';
import { isOpenStage } from '$lib/sales-data/vocabulary';
import type { Which, Whose } from './stored-view';

export interface ShownList {
	rows: PersonRow[];
	counts: Record<string, number>;
}

export interface Change {
	personKey: string;
	state: { sales: SalesState; view: SalesView; owner: Owner | null };
}

export interface Choice {
	which: Which;
	whose: Whose;
	uid: string;
}

export function belongs(row: Pick<PersonRow, 'sales' | 'isCustomer' | 'owner'>, { which, whose, uid }: Choice): boolean {
	if (which === 'open' && !isOpenStage(row.sales.stage)) return false;
	if (which === 'customers' && !row.isCustomer) return false;
	if (whose === 'mine' && row.owner?.uid !== uid) return false;
	if (whose === 'none' && row.owner) return false;
	return true;
}

/** The list after the change; the same object when the person is not listed. */
export function applyChange(list: ShownList, change: Change, choice: Choice): ShownList {
	const at = list.rows.findIndex((r) => r.personKey === change.personKey);
	if (at < 0) return list;
	const was = list.rows[at];
	const row: PersonRow = { ...was, sales: change.state.sales, view: change.state.view, owner: change.state.owner };
	const counts = { ...list.counts };
	const keep = belongs(row, choice);
	if (was.sales.stage !== row.sales.stage || !keep) counts[was.sales.stage] = Math.max(0, (counts[was.sales.stage] ?? 0) - 1);
	if (was.sales.stage !== row.sales.stage && keep) counts[row.sales.stage] = (counts[row.sales.stage] ?? 0) + 1;
	const rows = keep ? list.rows.map((r, i) => (i === at ? row : r)) : list.rows.filter((_, i) => i !== at);
	return { rows, counts };
}

/** A silent refresh's first page merged into what is shown: fresh rows replace theirs, rows read further down stay after them. */
export function mergeFirstPage(shown: readonly PersonRow[], fresh: readonly PersonRow[]): PersonRow[] {
	const seen = new Set(fresh.map((r) => r.personKey));
	return [...fresh, ...shown.slice(fresh.length).filter((r) => !seen.has(r.personKey))];
}
