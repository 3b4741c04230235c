// Who owns a lead: the owner filters, their counts and groups, the stored
// choice, the owner map of a list, and the device's own lead search.

import { isRole } from '$lib/access/roles';
import type { LeadRecord } from './record';

export const OWNER_FILTERS = [
	{ key: 'mine_or_open', label: 'Mine + no owner' },
	{ key: 'mine', label: 'Mine' },
	{ key: 'open', label: 'No owner yet' },
	{ key: 'all', label: 'All owners' }
] as const;
export type OwnerFilter = (typeof OWNER_FILTERS)[number]['key'];

/** Sales and admins work leads themselves; the rest see who has them. */
const worksLeads = (role: string) => isRole(role, 'sales') || isRole(role, 'admin');

export const ownerFiltersFor = (role: string): OwnerFilter[] => (worksLeads(role) ? OWNER_FILTERS.map((f) => f.key) : ['open', 'all']);

/** The leads list's default, and the layout's lead alerts' default. */
export const defaultOwnerFilter = (role: string, use: 'list' | 'alerts'): OwnerFilter =>
	use === 'list' ? (isRole(role, 'sales') ? 'mine_or_open' : 'all') : worksLeads(role) ? 'mine_or_open' : 'open';

type Owned = Pick<LeadRecord, 'owner'>;

export function matchesOwner(lead: Owned, filter: OwnerFilter, uid: string): boolean {
	const mine = lead.owner?.uid === uid;
	switch (filter) {
		case 'all':
			return true;
		case 'open':
			return !lead.owner;
		case 'mine':
			return mine;
		case 'mine_or_open':
			return mine || !lead.owner;
	}
}

export function ownerCounts(leads: readonly Owned[], uid: string): Record<OwnerFilter, number> {
	const counts = { mine_or_open: 0, mine: 0, open: 0, all: 0 };
	for (const lead of leads) for (const f of OWNER_FILTERS) if (matchesOwner(lead, f.key, uid)) counts[f.key]++;
	return counts;
}

export function ownerGroupLabel(lead: Owned, uid: string): string {
	if (!lead.owner) return 'No owner yet';
	if (lead.owner.uid === uid) return 'Mine';
	return lead.owner.name ? `${lead.owner.name}’s leads` : 'Another owner’s leads';
}

export const ownerFilterKey = (uid: string) => `kowa-leads-owner.${uid}`;

/** The user's stored owner filter, when it is one the role may use. */
export function storedOwnerFilter(storage: Pick<Storage, 'getItem'>, uid: string, role: string): OwnerFilter | null {
	const stored = storage.getItem(ownerFilterKey(uid));
	return ownerFiltersFor(role).find((f) => f === stored) ?? null;
}

export const storeOwnerFilter = (storage: Pick<Storage, 'setItem'>, uid: string, filter: OwnerFilter) => storage.setItem(ownerFilterKey(uid), filter);

/** Lead id → owner uid, for the owned leads of a list. */
export function ownerMap(leads: readonly Pick<LeadRecord, 'id' | 'owner'>[]): Map<string, string> {
	return new Map(leads.filter((l) => l.owner).map((l) => [l.id, (l.owner as { uid: string }).uid]));
}

/** Whether an inbox item is the user's, or nobody's (no matched lead, or an unowned one). */
export function inboxOwnership(matchedLeadId: string | null, owners: Map<string, string>, uid: string): 'mine' | 'unowned' | 'other' {
	const owner = matchedLeadId ? owners.get(matchedLeadId) : undefined;
	if (!owner) return 'unowned';
	return owner === uid ? 'mine' : 'other';
}

type Searchable = Pick<LeadRecord, 'name' | 'email' | 'postcode' | 'phone'>;

// Lists are replaced on every change, never edited, so each list's search
// text is built once and kept as long as the list lives: every lead's name,
// e-mail and postcode in one long text, and every bare phone in another, so
// that a keystroke is a few native searches through them rather than a test
// of each lead. Separators nobody types keep a query from matching across two
// fields or two leads.
interface SearchIndex {
	fields: string;
	fieldStarts: Int32Array;
	phones: string;
	phoneStarts: Int32Array;
}
const LEAD_GAP = '\u0001';
const searchIndexes = new WeakMap<readonly Searchable[], SearchIndex>();

function joinedWithStarts(texts: string[]): [string, Int32Array] {
	const starts = new Int32Array(texts.length + 1);
	let at = 0;
	texts.forEach((text, i) => {
		starts[i] = at;
		at += text.length + LEAD_GAP.length;
	});
	starts[texts.length] = at;
	return [texts.join(LEAD_GAP), starts];
}

function searchIndex(leads: readonly Searchable[]): SearchIndex {
	let index = searchIndexes.get(leads);
	if (!index) {
		const [fields, fieldStarts] = joinedWithStarts(leads.map((l) => `${l.name ?? ''}\u0000${l.email ?? ''}\u0000${l.postcode ?? ''}`.toLowerCase()));
		const [phones, phoneStarts] = joinedWithStarts(leads.map((l) => l.phone?.replace(/\s+/g, '') ?? ''));
		searchIndexes.set(leads, (index = { fields, fieldStarts, phones, phoneStarts }));
	}
	return index;
}

/** Marks every lead whose text holds `needle`; a lead found once is skipped past. */
function markFound(text: string, starts: Int32Array, needle: string, found: Uint8Array) {
	for (let at = text.indexOf(needle); at >= 0;) {
		let low = 0;
		let high = starts.length - 2;
		while (low < high) {
			const mid = (low + high + 1) >> 1;
			if (starts[mid] <= at) low = mid;
			else high = mid - 1;
		}
		found[low] = 1;
		at = text.indexOf(needle, starts[low + 1]);
	}
}

/** The device's search for `query`, in list order: name, e-mail or postcode contain it, or the phone without spaces does. */
export function searchLeads<T extends Searchable>(leads: readonly T[], query: string): T[] {
	const q = query.trim().toLowerCase();
	if (!q) return [...leads];
	const index = searchIndex(leads);
	const found = new Uint8Array(leads.length);
	markFound(index.fields, index.fieldStarts, q, found);
	const bare = q.replace(/\s+/g, '');
	if (bare) markFound(index.phones, index.phoneStarts, bare, found);
	return leads.filter((_, i) => found[i] === 1);
}

export const leadMatches = (lead: Searchable, query: string): boolean => searchLeads([lead], query).length > 0;
