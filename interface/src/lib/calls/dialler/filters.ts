// Which leads a dialler session calls: the filters the page keeps, their
// loading from storage (old and broken values fall back, never throw) and
// the form the website is sent.

import { defaultOwnerFilter, ownerFiltersFor, type OwnerFilter } from '$lib/sales-data/leads/owners';
import { CAMPAIGN_GROUPS, type CampaignGroup } from '$lib/sales-data/leads/sources';
import { PIPELINE_STATUSES } from '$lib/sales-data/leads/statuses';
import { texts } from '$lib/records/read';

export const FILTERS_KEY = 'kowa-dialler-filters';

export const DEFAULT_STATUSES: readonly string[] = ['new', 'first_call', 'second_call', 'third_call', 'fourth_call', 'no_answer', 'left_message'];
/** The statuses the page offers as toggles, in this order. */
export const DIALLER_STATUSES: readonly string[] = PIPELINE_STATUSES;

export interface DiallerFilters {
	statuses: string[];
	sources: string[];
	postcodes: string;
	maxAgeDays: string;
	owner: OwnerFilter;
	group: CampaignGroup;
}

/** The dialler's owner default: the rep's own and unowned leads where the role works leads. */
export const defaultOwner = (role: string) => defaultOwnerFilter(role, 'alerts');

export const defaultFilters = (role: string): DiallerFilters => ({
	statuses: [...DEFAULT_STATUSES],
	sources: [],
	postcodes: '',
	maxAgeDays: '',
	owner: defaultOwner(role),
	group: 'all'
});

/** The saved filters for this role; anything unreadable gives the defaults. */
export function loadFilters(saved: string | null, role: string): DiallerFilters {
	const fallback = defaultFilters(role);
	let v: unknown;
	try {
		v = saved ? JSON.parse(saved) : null;
	} catch {
		return fallback;
	}
	if (!v || typeof v !== 'object' || Array.isArray(v)) return fallback;
	const o = v as Record<string, unknown>;
	const picked = new Set(texts(o.statuses));
	const statuses = DIALLER_STATUSES.filter((s) => picked.has(s));
	const offered = ownerFiltersFor(role);
	let owner = typeof o.owner === 'string' && (offered as string[]).includes(o.owner) ? (o.owner as OwnerFilter) : null;
	if (!owner && o.onlyMine === true && offered.includes('mine')) owner = 'mine';
	const group = CAMPAIGN_GROUPS.find((g) => g.key === o.group)?.key ?? 'all';
	return {
		statuses: statuses.length ? statuses : fallback.statuses,
		sources: [...new Set(texts(o.sources))],
		postcodes: typeof o.postcodes === 'string' ? o.postcodes : '',
		maxAgeDays: typeof o.maxAgeDays === 'string' ? o.maxAgeDays : typeof o.maxAgeDays === 'number' ? String(o.maxAgeDays) : '',
		owner: owner ?? fallback.owner,
		group
	};
}

// One or two letters, then optionally a digit and one more letter or digit.
const AREA = /^[A-Z]{1,2}(\d[A-Z0-9]?)?$/;
const MAX_AREAS = 30;

export function postcodeAreas(field: string): { valid: string[]; invalid: string[] } {
	const parts = [
		...new Set(
			field
				.split(/[\s,;]+/)
				.map((p) => p.trim().toUpperCase())
				.filter(Boolean)
		)
	];
	return { valid: parts.filter((p) => AREA.test(p)), invalid: parts.filter((p) => !AREA.test(p)) };
}

/** A whole number of days from 0 to 3650, or null ("any"). */
export function maxAgeDays(field: string): number | null {
	if (!/^\s*\d+\s*$/.test(field)) return null;
	const n = Number(field.trim());
	return n <= 3650 ? n : null;
}

export function sentFilters(f: DiallerFilters) {
	return {
		statuses: f.statuses.length ? f.statuses : [...DEFAULT_STATUSES],
		sources: f.sources,
		postcodePrefixes: postcodeAreas(f.postcodes).valid.slice(0, MAX_AREAS),
		maxAgeDays: maxAgeDays(f.maxAgeDays),
		owner: f.owner,
		group: f.group
	};
}
