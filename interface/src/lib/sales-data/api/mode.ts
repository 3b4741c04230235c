// Which sales back end the screens talk to, and the one API object they get.
// Live mode: one cache and change feed per signed-in user, dropped when the
// user changes or live mode ends. Sample mode: one sample back end per user,
// built fresh on first use and kept until reset.

import { derived, get, writable } from 'svelte/store';
import { hasAllScreens, normaliseRole } from '$lib/access';
import { tenant } from '$lib/session';
import { tenantService, companyName } from '$lib/website/service';
import { SampleSalesBackend } from '../sample/backend';
import type { SampleViewer } from '../sample/data';
import { CachedSalesApi } from './cached-api';
import { ChangeFeed } from './feed';
import { LiveSalesBackend } from './live';
import { tellPersonChanged } from './state';
import type { SalesBackend } from './types';

export type SalesMode = 'live' | 'fixtures';
export const SALES_OVERRIDE_KEY = 'kowa-sales-api';

function storedOverride(): SalesMode | null {
	try {
		const value = localStorage.getItem(SALES_OVERRIDE_KEY);
		return value === 'fixtures' || value === 'live' ? value : null;
	} catch {
		return null;
	}
}

/** This device's choice, or null; anything unreadable under the key counts as none and is left as it is. */
export const salesOverride = writable<SalesMode | null>(storedOverride());

export function setSalesOverride(mode: SalesMode | null): void {
	try {
		if (mode) localStorage.setItem(SALES_OVERRIDE_KEY, mode);
		else localStorage.removeItem(SALES_OVERRIDE_KEY);
	} catch (error) {
		console.warn('[sales] Could not store the sales-data choice:', error);
	}
	salesOverride.set(mode);
}

/** What this company's service says without any override. */
export const defaultSalesMode = derived(tenantService, ($service): SalesMode => ($service.salesData === 'sample' ? 'fixtures' : 'live'));

export const salesMode = derived([defaultSalesMode, salesOverride, tenant], ([$default, $override, $tenant]): SalesMode => {
	if ($default === 'fixtures') return 'fixtures';
	if ($override && hasAllScreens($tenant?.user_role)) return $override;
	return 'live';
});

/** Whether the sales screens read the company's website; the hub poller asks this. */
export const salesDataIsLive = () => get(salesMode) === 'live';

const nameFromEmail = (email: string) => {
	const local = email.split('@')[0] ?? '';
	const words = local.split(/[._-]+/).filter(Boolean);
	return words.length ? words.map((w) => w[0].toUpperCase() + w.slice(1)).join(' ') : email;
};

/** The signed-in user as the sales rules see him; his role with its alias read ("owner" is an admin). */
export function salesViewer(): SampleViewer {
	const t = get(tenant);
	if (!t) return { uid: 'signed-out', email: '', role: '', name: 'You' };
	return { uid: t.user_id, email: t.user_email, role: normaliseRole(t.user_role), name: nameFromEmail(t.user_email) || t.user_email };
}

let live: { uid: string; api: CachedSalesApi; feed: ChangeFeed } | null = null;
let sample: { uid: string; backend: SampleSalesBackend } | null = null;
let watching = false;

function stopLive() {
	if (!live) return;
	live.feed.stop();
	live.api.cache.clear();
	live = null;
}

/** Drops the live cache as soon as the user or the mode changes, not only at the next use. */
function watch() {
	if (watching) return;
	watching = true;
	derived([salesMode, tenant], ([$mode, $tenant]) => ({ $mode, uid: $tenant?.user_id ?? 'signed-out' })).subscribe(({ $mode, uid }) => {
		if (live && ($mode !== 'live' || live.uid !== uid)) stopLive();
	});
}

/** The API every sales screen reads and writes through. */
export function salesApi(): SalesBackend {
	watch();
	const viewer = salesViewer();
	if (get(salesMode) === 'live') {
		if (!live || live.uid !== viewer.uid) {
			stopLive();
			const api = new CachedSalesApi(new LiveSalesBackend());
			live = { uid: viewer.uid, api, feed: new ChangeFeed(api) };
			if (viewer.uid !== 'signed-out') live.feed.start();
		}
		return live.api;
	}
	stopLive();
	if (!sample || sample.uid !== viewer.uid) sample = { uid: viewer.uid, backend: new SampleSalesBackend({ viewer, company: companyName() }) };
	return sample.backend;
}

/** The live cache in force, if any (for screens that follow keys). */
export const liveSalesApi = () => live?.api ?? null;

export async function refreshSales(): Promise<void> {
	if (live) await Promise.all([live.api.cache.refreshAll(), live.feed.poll()]);
	tellPersonChanged();
}

export async function revalidateSalesLists(): Promise<void> {
	if (live) {
		live.api.markListsStale();
		live.api.revalidateFollowedLists();
		await live.feed.poll();
	}
	tellPersonChanged();
}

export function resetSampleSales(): void {
	sample = null;
	tellPersonChanged();
}
