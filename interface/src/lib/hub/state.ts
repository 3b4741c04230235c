// The hub counts the page shows: one poller for the signed-in staff user of a
// company with a live website, replaced whenever that user changes, and kept
// alive only while something on the page listens.

import { derived, readable, type Readable } from 'svelte/store';
import { isStaffRole } from '$lib/access/roles';
import { announceNews, onNews, tenant } from '$lib/session';
import { salesMode } from '$lib/sales-data/api/mode';
import { registerSyncRefresher } from '$lib/sync/actions';
import { tenantService } from '$lib/website/service';
import { readHubCounts, type HubComms, type HubCounts, type HubCountsFailure } from './counts';
import { HubCountsPoller } from './poller';

export type HubStatus = 'off' | 'waiting' | 'live' | 'failing';

export interface HubCountsState {
	counts: HubCounts | null;
	status: HubStatus;
}

/** "<user_id>:<user_role>" while counts should be read, else null. */
export const hubPollerKey: Readable<string | null> = derived([tenant, tenantService, salesMode], ([$tenant, $service, $mode]) =>
	$tenant && isStaffRole($tenant.user_role) && $mode === 'live' && $service.websiteUrl !== null ? `${$tenant.user_id}:${$tenant.user_role}` : null
);

export interface HubEnvironment {
	key: Readable<string | null>;
	read: () => Promise<HubCounts | HubCountsFailure>;
	visible: () => boolean;
	/** Calls `wake` on focus and news; `visibility` when the page is shown or hidden. Returns its removal. */
	listen: (wake: () => void, visibility: () => void) => () => void;
}

function pageListeners(wake: () => void, visibility: () => void): () => void {
	window.addEventListener('focus', wake);
	document.addEventListener('visibilitychange', visibility);
	const stopNews = onNews(wake);
	const stopSync = registerSyncRefresher(refreshHubCounts);
	return () => {
		window.removeEventListener('focus', wake);
		document.removeEventListener('visibilitychange', visibility);
		stopNews();
		stopSync();
	};
}

const OFF: HubCountsState = { counts: null, status: 'off' };

export function createHubCountsState(environment: HubEnvironment): Readable<HubCountsState> {
	return readable<HubCountsState>(OFF, (set) => {
		let poller: HubCountsPoller | null = null;
		let current: HubCountsState = OFF;
		const show = (next: HubCountsState) => set((current = next));
		const stopKey = environment.key.subscribe((key) => {
			poller?.stop();
			poller = null;
			if (!key) return show(OFF);
			show({ counts: null, status: 'waiting' });
			const mine: HubCountsPoller = new HubCountsPoller({
				read: environment.read,
				visible: environment.visible,
				onCounts: (counts) => poller === mine && show({ counts, status: 'live' }),
				onFailure: () => poller === mine && show({ counts: current.counts, status: 'failing' })
			});
			poller = mine;
			mine.start();
		});
		const stopListening = environment.listen(
			() => void poller?.now(),
			() => poller?.visibilityChanged()
		);
		return () => {
			stopListening();
			stopKey();
			poller?.stop();
			poller = null;
		};
	});
}

export const hubCountsState = createHubCountsState({
	key: hubPollerKey,
	read: () => readHubCounts(),
	visible: () => typeof document === 'undefined' || document.visibilityState !== 'hidden',
	listen: pageListeners
});

export const hubComms: Readable<HubComms | null> = derived(hubCountsState, ($state) => $state.counts?.comms ?? null);

/** Asks every poller on the page, the hub's among them, to look again now. */
export function refreshHubCounts(): void {
	announceNews();
}
