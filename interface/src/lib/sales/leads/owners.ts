// Who owns a lead: the owner filters, their counts and groups, the stored
// choice, the owner map of a list, and the device's own lead search.

import type { LeadRecord } from './record';

export const OWNER_FILTERS = [
	{ key: 'mine_or_open', label: 'Mine + no owner' },
	{ key: 'mine', label: 'Mine' },
	{ key: 'open', label: 'No owner yet' },
	{ key: 'all', label: 'All owners' }
] as const;
export type OwnerFilter = (typeof OWNER_FILTERS)[number]['key'];

const WORKS_LEADS = ['sales', 'admin'];

export const ownerFiltersFor = (role: string): OwnerFilter[] =>
	WORKS_LEADS.includes(role) ? OWNER_FILTERS.map((f) => f.key) : ['open', 'all'];

/** The leads list's default, and the layout's lead alerts' default. */
export const defaultOwnerFilter = (role: string, use: 'list' | 'alerts'): OwnerFilter =>
	use === 'list' ? (role === 'sales' ? 'mine_or_open' : 'all') : WORKS_LEADS.includes(role) ? 'mine_or_open' : 'open';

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

export const storeOwnerFilter = (storage: Pick<Storage, 'setItem'>, uid: string, filter: OwnerFilter) =>
	storage.setItem(ownerFilterKey(uid), filter);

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

// Records are replaced on every change, never edited, so each one's search
// text is worked out once and kept as long as the record lives. A separator
// nobody types keeps a query from matching across two fields; the phone is
// stripped only when a query first gets that far.
const searchTexts = new WeakMap<Searchable, { fields: string; phone: string | null }>();

function searchText(lead: Searchable): { fields: string; phone: string | null } {
	let text = searchTexts.get(lead);
	if (!text) {
		text = { fields: `${lead.name ?? ''}\u0000${lead.email ?? ''}\u0000${lead.postcode ?? ''}`.toLowerCase(), phone: null };
		searchTexts.set(lead, text);
	}
	return text;
}

function barePhone(lead: Searchable, text: { phone: string | null }): string {
	return (text.phone ??= lead.phone?.replace(/\s+/g, '') ?? '');
}

/** The device's search for `query`: name, e-mail or postcode contain it, or the phone without spaces does. */
export function leadMatcher(query: string): (lead: Searchable) => boolean {
	const q = query.trim().toLowerCase();
	if (!q) return () => true;
	const bare = q.replace(/\s+/g, '');
	return (lead) => {
		const text = searchText(lead);
		return text.fields.includes(q) || (!!bare && barePhone(lead, text).includes(bare));
	};
}

export const leadMatches = (lead: Searchable, query: string): boolean => leadMatcher(query)(lead);
