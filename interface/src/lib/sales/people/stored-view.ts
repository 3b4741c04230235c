// Which people the page shows and how: the stored view and owner, the
// address keys that win over them, and the stage choice's rule that closed
// stages only list under Everyone.

import { isOpenStage, STAGE_FILTER_ORDER, type PeopleQuery } from '$lib/sales-data/vocabulary';

export const VIEWS = ['list', 'board', 'dialler'] as const;
export type PeopleView = (typeof VIEWS)[number];
export const WHICH = ['open', 'customers', 'everyone'] as const;
export type Which = (typeof WHICH)[number];
export const WHOSE = ['mine', 'none', 'all'] as const;
export type Whose = (typeof WHOSE)[number];

export const VIEW_KEY = 'kowa-people-view';
export const ownerKey = (uid: string) => `kowa-people-owner:${uid}`;

export interface StoredView {
	view: PeopleView;
	filter: Which;
}

const oneOf = <T extends string>(table: readonly T[], value: unknown): T | null =>
	typeof value === 'string' && (table as readonly string[]).includes(value) ? (value as T) : null;

/** Unreadable content, or a word this app does not know, counts as the default. */
export function readStoredView(raw: string | null): StoredView {
	let parsed: unknown;
	try {
		parsed = raw ? JSON.parse(raw) : null;
	} catch {
		parsed = null;
	}
	const v = parsed && typeof parsed === 'object' ? (parsed as Record<string, unknown>) : {};
	return { view: oneOf(VIEWS, v.view) ?? 'list', filter: oneOf(WHICH, v.filter) ?? 'open' };
}

export const readStoredOwner = (raw: string | null, allScreens: boolean): Whose => oneOf(WHOSE, raw) ?? (allScreens ? 'all' : 'mine');

/** Only known stage keys count, once each, in the stage order. */
export function readStages(raw: string | null): string[] {
	if (!raw) return [];
	const asked = new Set(raw.split(',').map((s) => s.trim()));
	return STAGE_FILTER_ORDER.filter((s) => asked.has(s));
}

/**
 * The stages chosen under a which-people choice: a closed stage chosen under
 * Leads moves the page to Everyone; back under Leads, closed stages drop.
 */
export function withStages(which: Which, stages: readonly string[], movedTo: 'chosen' | 'which'): { which: Which; stages: string[] } {
	const closed = stages.some((s) => !isOpenStage(s));
	if (which === 'open' && closed) {
		return movedTo === 'chosen' ? { which: 'everyone', stages: [...stages] } : { which, stages: stages.filter(isOpenStage) };
	}
	return { which, stages: [...stages] };
}

export interface Opening extends StoredView {
	owner: Whose;
	stages: string[];
	lead: string | null;
	/** The stages key leaves the pool tab. */
	leavePool: boolean;
}

/** What the page opens on: the address keys win over what is stored. */
export function openingState(params: URLSearchParams, stored: StoredView, storedOwner: Whose): Opening {
	const view = oneOf(VIEWS, params.get('view')) ?? stored.view;
	const owner = oneOf(WHOSE, params.get('owner')) ?? storedOwner;
	const stages = readStages(params.get('stages'));
	const chosen = stages.length ? withStages(stored.filter, stages, 'chosen') : { which: stored.filter, stages };
	return { view, filter: chosen.which, owner, stages: chosen.stages, lead: params.get('lead') || null, leavePool: stages.length > 0 };
}

export interface Filters {
	source: string;
	stages: string[];
	contact: string[];
	enquired: string;
	nextStep: string;
	contactStopped: boolean;
	includeArchived: boolean;
}

export const noFilters = (): Filters => ({ source: '', stages: [], contact: [], enquired: '', nextStep: '', contactStopped: false, includeArchived: false });

/** The filters that narrow by more than stage: the list warns when more pages hold matches. */
export const narrowsDeep = (f: Filters) => f.contact.length > 0 || !!f.enquired || !!f.nextStep || f.contactStopped;

export interface QueryInput {
	which: Which;
	whose: Whose;
	q: string;
	filters: Filters;
	/** From `enquiredBound`: the arrival bound of the enquired filter. */
	arrived: { arrivedOnOrAfter?: string; arrivedOnOrBefore?: string };
}

export function peopleQuery({ which, whose, q, filters: f, arrived }: QueryInput): PeopleQuery {
	const query: PeopleQuery = { filter: which === 'everyone' ? 'all' : which, owner: whose, limit: 100, ...arrived };
	if (q.trim()) query.q = q.trim();
	if (f.source) query.source = f.source;
	if (f.stages.length) query.stages = [...f.stages];
	if (f.contact.length) query.contact = [...f.contact];
	if (f.nextStep) query.nextStep = f.nextStep;
	if (f.contactStopped) query.contactStopped = true;
	if (f.includeArchived) query.includeArchived = true;
	return query;
}
