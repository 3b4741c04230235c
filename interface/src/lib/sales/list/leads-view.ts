// What the leads list shows for the chosen owner, campaign group, stage and
// type, with the counts of each choice; a search shows every matching lead
// on the device, whatever is chosen, and says where the others sit.

import { canManageLeads } from '$lib/access/roles';
import { readLeadDialler } from '$lib/calls/dialler/readers';
import { addressLines, attribution, joinDots, ukDateTime } from '$lib/sales-data/leads/address';
import { matchesOwner, searchLeads, ownerGroupLabel, OWNER_FILTERS, type OwnerFilter } from '$lib/sales-data/leads/owners';
import type { LeadRecord } from '$lib/sales-data/leads/record';
import { CAMPAIGN_GROUPS, inCampaignGroup, listSourceType, sourceColour, sourceCounts, sourceLabel, type CampaignGroup } from '$lib/sales-data/leads/sources';
import { LEGACY_STATUSES, legacyStatusLabel, PIPELINE_STATUSES } from '$lib/sales-data/leads/statuses';
import { acrossFiltersNote, createdBadge, stageBadge, type AgeBadge, type RowCells, type StatusCell } from './row-cells';

export const STAGE_CHIPS = [
	{ key: 'pipeline', label: 'Pipeline' },
	{ key: 'new', label: 'New' },
	{ key: 'in_talks', label: 'In Talks' },
	{ key: 'sent_to_office', label: 'Sent to Office' },
	{ key: 'converted', label: 'Won' },
	{ key: 'lost', label: 'Lost' },
	{ key: 'cancelled', label: 'Cancelled' }
] as const;
export type StageChip = (typeof STAGE_CHIPS)[number]['key'];

export const inStageChip = (status: string, chip: StageChip) => (chip === 'pipeline' ? PIPELINE_STATUSES.includes(status as never) : status === chip);

export interface LeadsChoice {
	uid: string;
	owner: OwnerFilter;
	group: CampaignGroup;
	stage: StageChip;
	/** A source key, or "all". */
	type: string;
	query: string;
}

export interface LeadsView {
	rows: LeadRecord[];
	searching: boolean;
	/** The across-filters note while searching, else ''. */
	note: string;
	/** Leads within the owner filter and group. */
	inOwnerAndGroup: number;
	ownerCounts: Record<OwnerFilter, number>;
	groupCounts: Record<CampaignGroup, number>;
	stageCounts: Record<StageChip, number>;
	/** Source types within owner, group and stage, most first. */
	types: { key: string; count: number }[];
}

const zeroes = <K extends string>(keys: readonly { key: K }[]) => Object.fromEntries(keys.map((k) => [k.key, 0])) as Record<K, number>;

type Counted = Omit<LeadsView, 'rows' | 'searching' | 'note' | 'types'> & { staged: LeadRecord[] };

// A search keystroke changes only the query: the counts of one list under one
// owner, group and stage are kept while that list (replaced on any change) lives.
const countedLists = new WeakMap<readonly LeadRecord[], Map<string, Counted>>();

function counted(leads: readonly LeadRecord[], c: LeadsChoice): Counted {
	let byChoice = countedLists.get(leads);
	if (!byChoice) countedLists.set(leads, (byChoice = new Map()));
	const key = `${c.uid}\u0000${c.owner}\u0000${c.group}\u0000${c.stage}`;
	let result = byChoice.get(key);
	if (!result) byChoice.set(key, (result = count(leads, c)));
	return result;
}

function count(leads: readonly LeadRecord[], c: LeadsChoice): Counted {
	const ownerCounts = zeroes(OWNER_FILTERS);
	const groupCounts = zeroes(CAMPAIGN_GROUPS);
	const stageCounts = zeroes(STAGE_CHIPS);
	const staged: LeadRecord[] = [];
	let inOwnerAndGroup = 0;
	for (const lead of leads) {
		const ownerOk = matchesOwner(lead, c.owner, c.uid);
		const groupOk = inCampaignGroup(lead, c.group);
		if (groupOk) for (const f of OWNER_FILTERS) if (matchesOwner(lead, f.key, c.uid)) ownerCounts[f.key]++;
		if (ownerOk) for (const g of CAMPAIGN_GROUPS) if (inCampaignGroup(lead, g.key)) groupCounts[g.key]++;
		if (!ownerOk || !groupOk) continue;
		inOwnerAndGroup++;
		for (const s of STAGE_CHIPS) if (inStageChip(lead.status, s.key)) stageCounts[s.key]++;
		if (inStageChip(lead.status, c.stage)) staged.push(lead);
	}
	return { ownerCounts, groupCounts, stageCounts, inOwnerAndGroup, staged };
}

const typeCounts = new WeakMap<LeadRecord[], { key: string; count: number }[]>();

export function leadsView(leads: readonly LeadRecord[], c: LeadsChoice): LeadsView {
	const { staged, ...counts } = counted(leads, c);
	let types = typeCounts.get(staged);
	if (!types) typeCounts.set(staged, (types = sourceCounts(staged)));
	const type = c.type === 'all' || types.some((t) => t.key === c.type) ? c.type : 'all';
	const searching = c.query.trim() !== '';
	if (!searching) {
		const rows = type === 'all' ? staged : staged.filter((l) => listSourceType(l) === type);
		return { rows, searching, note: '', types, ...counts };
	}
	const rows = searchLeads(leads, c.query);
	const places: string[] = [];
	for (const lead of rows) {
		const place = placeOutside(lead, c, type);
		if (place) places.push(place);
	}
	return { rows, searching, note: acrossFiltersNote(places), types, ...counts };
}

/** Where a match sits that the filters would hide, or null when they show it. */
function placeOutside(lead: LeadRecord, c: LeadsChoice, type: string): string | null {
	if (!matchesOwner(lead, c.owner, c.uid)) return ownerGroupLabel(lead, c.uid);
	if (!inCampaignGroup(lead, c.group)) return CAMPAIGN_GROUPS.find((g) => g.key !== 'all' && inCampaignGroup(lead, g.key))?.label ?? 'All leads';
	if (!inStageChip(lead.status, c.stage)) return legacyStatusLabel(lead.status);
	if (type !== 'all' && listSourceType(lead) !== type) return sourceLabel(listSourceType(lead));
	return null;
}

export const SEARCH_HINT = 'Searching every lead on this device, whatever owner, group or stage is picked.';

/** The line under the header. */
export function leadsSubtitle(view: 'list' | 'board', v: Pick<LeadsView, 'rows' | 'searching' | 'inOwnerAndGroup'>, narrow: boolean): string {
	if (view === 'board') return narrow ? 'Swipe between stages · chevrons move a lead' : 'Every stage at once · chevrons move a lead';
	if (v.searching) return `${v.rows.length} ${v.rows.length === 1 ? 'match' : 'matches'} across every lead`;
	return `Live pipeline — newest first · ${v.rows.length} of ${v.inOwnerAndGroup}`;
}

/** The stage cell of a row. */
export function leadStageCell(lead: LeadRecord, role: string): StatusCell {
	const status = LEGACY_STATUSES.find((s) => s.key === lead.status);
	const attempts = readLeadDialler(lead.dialler).attempts;
	const vantory = canManageLeads(role) && lead.vantoryStage ? `Vantory: ${lead.vantoryStage.stage}` : '';
	return {
		chip: status?.label ?? lead.status,
		colour: status?.colour ?? 'gray',
		detail: joinDots(vantory, attempts > 0 ? `${attempts}× called` : ''),
		narrowDetail: ''
	};
}

/** The source cell: label, colour and where the lead came from. */
export function leadSourceCell(lead: LeadRecord, ownDomain: string | null): StatusCell {
	const key = listSourceType(lead);
	return { chip: sourceLabel(key), colour: sourceColour(key), detail: attribution(lead, ownDomain) ?? '', narrowDetail: '' };
}

/** The owner note of a row, and whether it is the strong "No owner yet". */
export function ownerNote(lead: LeadRecord, uid: string, brand: string): { text: string; strong: boolean } {
	if (!lead.owner) return { text: 'No owner yet', strong: true };
	const who = lead.owner.uid === uid ? 'You' : lead.owner.name || `A ${brand} login`;
	return { text: `Owner: ${who}`, strong: false };
}

/** The next and previous pipeline statuses: where a card's chevrons move it. */
export function neighbours(status: string): { previous: string | null; next: string | null } {
	const i = PIPELINE_STATUSES.indexOf(status as never);
	if (i < 0) return { previous: null, next: null };
	return { previous: i > 0 ? PIPELINE_STATUSES[i - 1] : null, next: i < PIPELINE_STATUSES.length - 1 ? PIPELINE_STATUSES[i + 1] : null };
}

/** The board's columns: every pipeline status in order, with its leads. */
export function boardColumns(leads: readonly LeadRecord[]): { status: string; label: string; leads: LeadRecord[] }[] {
	const columns = PIPELINE_STATUSES.map((status) => ({ status, label: legacyStatusLabel(status), leads: [] as LeadRecord[] }));
	const at = new Map(columns.map((c) => [c.status, c]));
	for (const lead of leads) at.get(lead.status)?.leads.push(lead);
	return columns;
}

export const GROUP_KEY = 'kowa-leads-group';

/** The stored campaign group; anything unreadable counts as all. */
export function storedGroup(storage: Pick<Storage, 'getItem'>): CampaignGroup {
	let stored: string | null = null;
	try {
		stored = storage.getItem(GROUP_KEY);
	} catch {
		stored = null;
	}
	return CAMPAIGN_GROUPS.find((g) => g.key === stored)?.key ?? 'all';
}

/** One lead as a row of the list. */
export function leadRow(lead: LeadRecord, o: { uid: string; role: string; brand: string; ownDomain: string | null; href: string; now: number }): RowCells {
	const vantory = canManageLeads(o.role) ? lead.vantoryStage : null;
	const badges = [createdBadge(lead.createdAt, o.now), vantory ? stageBadge(vantory.since, vantory.stage, o.now) : null].filter(
		(b): b is AgeBadge => b !== null
	);
	const dialler = readLeadDialler(lead.dialler);
	return {
		id: lead.id,
		href: o.href,
		badges,
		name: lead.name || 'No name',
		flag: dialler.doNotCall ? 'Do not call' : '',
		contact: joinDots(lead.phone, lead.email),
		note: ownerNote(lead, o.uid, o.brand),
		address: addressLines(lead.address, lead.postcode),
		addressTooltip: [lead.address, lead.postcode].filter(Boolean).join(', '),
		third: leadSourceCell(lead, o.ownDomain),
		stage: leadStageCell(lead, o.role),
		created: ukDateTime(lead.createdAt, o.now)
	};
}
