// What the customers list shows for a tab and a search, a hundred rows at a
// time; a search shows every matching customer and says where the ones
// outside the tab sit.

import {
	CUSTOMER_FILTERS,
	PIPELINE_STAGES,
	personInFilter,
	personMatches,
	vantoryJobLabel,
	vantoryJobLine,
	type CustomerFilter,
	type Person
} from '$lib/realtime/person';
import { addressLines, joinDots, ukDate, ukDateTime } from '$lib/sales-data/leads/address';
import { acrossFiltersNote, createdBadge, stageBadge, type AgeBadge, type RowCells } from './row-cells';

export const CUSTOMER_PAGE = 100;

export interface CustomersView {
	rows: Person[];
	/** Every row the tab (or search) holds, before the page limit. */
	total: number;
	searching: boolean;
	note: string;
	counts: Record<CustomerFilter, number>;
}

const placeOf = (p: Person) => (p.archived ? 'Archived' : p.pipelineStage === 'completed' ? 'Completed' : 'Active');

export function customersView(people: readonly Person[], tab: CustomerFilter, query: string, limit: number): CustomersView {
	const counts = Object.fromEntries(CUSTOMER_FILTERS.map((f) => [f.id, 0])) as Record<CustomerFilter, number>;
	for (const p of people) for (const f of CUSTOMER_FILTERS) if (personInFilter(p, f.id)) counts[f.id]++;
	const searching = query.trim() !== '';
	const all: Person[] = [];
	const places: string[] = [];
	for (const p of people) {
		if (searching ? !personMatches(p, query) : !personInFilter(p, tab)) continue;
		all.push(p);
		if (searching && !personInFilter(p, tab)) places.push(placeOf(p));
	}
	return { rows: all.slice(0, limit), total: all.length, searching, note: acrossFiltersNote(places), counts };
}

export const CUSTOMER_SEARCH_HINT = 'Searching every customer, whatever the tab.';

export const showMoreLabel = (v: Pick<CustomersView, 'rows' | 'total'>) => (v.total > v.rows.length ? `Show more (${v.total - v.rows.length} left)` : '');

const STAGE_COLOURS: Record<string, string> = { lead: 'blue', qualified: 'violet', quoted: 'amber', won: 'green', completed: 'emerald' };

export const pipelineStageLabel = (p: Person) => PIPELINE_STAGES.find((s) => s.id === p.pipelineStage)?.label ?? 'Lead';
export const pipelineStageColour = (p: Person) => STAGE_COLOURS[p.pipelineStage] ?? 'gray';

/** "Archived 2 Sep 2026 · moved away", or '' when not archived. */
export const archivedLine = (p: Person) =>
	p.archived ? `Archived${p.archivedAt ? ` ${ukDate(p.archivedAt)}` : ''}${p.archiveReason ? ` · ${p.archiveReason}` : ''}` : '';

export function customerRow(p: Person, now: number): RowCells {
	const badges = [createdBadge(p.createdAt, now), stageBadge(p.vantory?.since, p.vantory?.stage ?? null, now)].filter((b): b is AgeBadge => b !== null);
	const full = [p.address, p.city, p.postcode].filter(Boolean).join(', ');
	return {
		id: p.id,
		href: `/customers/${encodeURIComponent(p.id)}`,
		badges,
		name: p.name || 'No name',
		flag: '',
		contact: joinDots(p.phone, p.email),
		note: null,
		address: addressLines(p.address || null, p.postcode || null),
		addressTooltip: full,
		third: { chip: vantoryJobLabel(p), colour: p.vantory ? 'purple' : 'gray', detail: vantoryJobLine(p), narrowDetail: '' },
		stage: {
			chip: pipelineStageLabel(p),
			colour: pipelineStageColour(p),
			detail: archivedLine(p),
			narrowDetail: p.vantory ? joinDots(vantoryJobLabel(p), p.vantory.stage) : ''
		},
		created: ukDateTime(p.createdAt, now)
	};
}
