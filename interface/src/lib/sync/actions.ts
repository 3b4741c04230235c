// What the sync button does: the refreshers other screens register run
// first, then a full sync, then one report of the outcome as a toast. The
// team client registers how it re-reads and counts what waits on Team.

import { showToast } from '$lib/ui/toast';
import { reasonText, type SyncStatus } from '$lib/native';
import { syncProblem } from './problem';
import { syncStore, type SyncStore } from './store';

export const SYNC_TRIGGERED = 'syncTriggered';
export const SYNC_COMPLETE_WITH_NOTIFICATION = 'syncCompleteWithNotification';
/** How long a clean sync waits for the team count before saying so. */
export const TEAM_WAIT_MS = 1500;
export const PENDING_TOAST_MS = 6000;

type Refresher = () => unknown;
const refreshers = new Set<Refresher>();
let teamWaiting: (() => Promise<number>) | null = null;

/** Runs before every sync the button starts (sales data, hub counts); returns its removal. */
export function registerSyncRefresher(refresh: Refresher): () => void {
	refreshers.add(refresh);
	return () => refreshers.delete(refresh);
}

/** The team client's re-read, answering how many things wait on Team; returns its removal. */
export function registerTeamWaiting(count: () => Promise<number>): () => void {
	teamWaiting = count;
	return () => {
		if (teamWaiting === count) teamWaiting = null;
	};
}

function runRefreshers(): void {
	for (const refresh of refreshers) {
		try {
			Promise.resolve(refresh()).catch((error) => console.warn('Refresh before sync failed:', error));
		} catch (error) {
			console.warn('Refresh before sync failed:', error);
		}
	}
}

const plural = (count: number, one: string, many: string) => `${count} ${count === 1 ? one : many}`;

/** One toast for a sync's outcome (also for the "syncCompleteWithNotification" event). */
export async function reportSyncResult(result: SyncStatus | null, store: SyncStore = syncStore): Promise<void> {
	const problem = syncProblem(result, store.current().error);
	if (problem || !result) {
		showToast(problem ?? 'Sync failed', 'error');
		return;
	}
	if (result.pending_uploads > 0) {
		const waiting = plural(result.pending_uploads, 'item is', 'items are');
		showToast(`${waiting} still waiting to upload`, 'info', PENDING_TOAST_MS);
		return;
	}
	const counting = teamWaiting ? teamWaiting().catch(() => 0) : Promise.resolve(0);
	const [team] = await Promise.all([counting, new Promise((resolve) => setTimeout(resolve, TEAM_WAIT_MS))]);
	if (team > 0) showToast(`${plural(team, 'thing is', 'things are')} waiting for you on Team`, 'inbox');
	else showToast('All synced', 'success');
}

/** The sync button's click when there is no error to show. */
export async function syncNow(store: SyncStore = syncStore): Promise<void> {
	runRefreshers();
	let result: SyncStatus | null;
	try {
		result = await store.fullSync();
	} catch (error) {
		showToast(`Sync failed: ${reasonText(error)}`, 'error');
		return;
	}
	window.dispatchEvent(new CustomEvent(SYNC_TRIGGERED));
	await reportSyncResult(result, store);
}
