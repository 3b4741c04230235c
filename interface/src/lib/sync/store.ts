// The page's view of the native sync machinery: the last sync status, the
// admin tasks, coalesced pushes and full syncs, with the media store's
// queued AI analyses sent first. Command failures never reject: they leave
// their text in `error` and answer null (or an empty task list).
// At sign-out `reset` drops everything and answers of the earlier session
// are ignored, so the next user never sees another company's tasks.

import { derived, get, writable, type Readable } from 'svelte/store';
import { invoke, reasonText, type AdminTask, type SyncStatus } from '$lib/native';
import { mediaStore } from '$lib/media/media-store.svelte';
import type { PushOutcome } from '$lib/media/analysis-cache';
import { coalesced } from './coalesce';
import { isOpenTask, isUrgentTask, readAdminTask, readFullSyncPush, readSyncStatus } from './status';

export interface SyncState {
	status: SyncStatus | null;
	adminTasks: AdminTask[];
	isSyncing: boolean;
	isPulling: boolean;
	lastRefresh: string | null;
	error: string | null;
}

/** The page-held AI analyses that must reach the native store before a push. */
export interface AnalysisQueue {
	pending(): number;
	push(): Promise<PushOutcome>;
}

export interface SyncStoreDeps {
	queue: AnalysisQueue;
	now?: () => Date;
}

const initialState = (): SyncState => ({
	status: null,
	adminTasks: [],
	isSyncing: false,
	isPulling: false,
	lastRefresh: null,
	error: null
});

export function createSyncStore({ queue, now = () => new Date() }: SyncStoreDeps) {
	const state = writable<SyncState>(initialState());
	let session = 0;
	let pushes = 0;
	let fulls = 0;
	const patch = (changes: Partial<SyncState>) => state.update((current) => ({ ...current, ...changes }));
	const syncing = () => pushes + fulls > 0;

	async function sendAnalyses(reportCounts: boolean): Promise<void> {
		const pending = queue.pending();
		if (pending === 0) return;
		console.log(`Syncing ${pending} pending AI analysis results...`);
		try {
			const sent = await queue.push();
			if (reportCounts) console.log(`AI analysis sync: ${sent.succeeded} success, ${sent.failed} failed`);
		} catch (error) {
			console.error('AI analysis sync failed:', error);
		}
	}

	/** `asked` is the session the tasks are for; a sync passes the one it started in. */
	async function fetchAdminTasks(asked = session): Promise<AdminTask[]> {
		try {
			const answer: unknown = await invoke('list_admin_tasks', {});
			if (!Array.isArray(answer)) throw new Error('the answer is not a list');
			const tasks = answer.map(readAdminTask);
			if (asked === session) patch({ adminTasks: tasks });
			return tasks;
		} catch (error) {
			console.error('Failed to fetch admin tasks:', error);
			return [];
		}
	}

	async function refreshStatus(): Promise<void> {
		const asked = session;
		try {
			const status = readSyncStatus(await invoke('get_sync_status'));
			if (asked === session) patch({ status, lastRefresh: now().toISOString(), error: null });
		} catch (error) {
			if (asked === session) patch({ error: reasonText(error) });
		}
	}

	/** Runs one push or full sync, keeping the flags right while the other kind runs too. */
	async function run(kind: 'push' | 'full'): Promise<SyncStatus | null> {
		const asked = session;
		const full = kind === 'full';
		if (full) fulls += 1;
		else pushes += 1;
		patch({ isSyncing: true, error: null, ...(full ? { isPulling: true } : {}) });
		const finish = (changes: Partial<SyncState>) => {
			if (full) fulls -= 1;
			else pushes -= 1;
			const flags = { isSyncing: syncing(), ...(full ? { isPulling: fulls > 0 } : {}) };
			patch(asked === session ? { ...changes, ...flags } : flags);
		};
		try {
			await sendAnalyses(full);
			const status = full ? readFullSyncPush(await invoke('full_sync')) : readSyncStatus(await invoke('sync_to_cloud'));
			if (full) await fetchAdminTasks(asked);
			finish({ status, lastRefresh: now().toISOString(), error: status.last_error });
			return asked === session ? status : null;
		} catch (error) {
			finish({ error: reasonText(error) });
			return null;
		}
	}

	const pushSync = coalesced(() => run('push'));
	const fullSync = coalesced(() => run('full'));

	const select = <T>(pick: (value: SyncState) => T): Readable<T> => derived(state, pick);
	const pendingTasks = select((value) => value.adminTasks.filter(isOpenTask));

	return {
		subscribe: state.subscribe,
		refreshStatus,
		pushSync,
		triggerSync: pushSync,
		fullSync,
		fetchAdminTasks: (): Promise<AdminTask[]> => fetchAdminTasks(),
		/** Sign-out: forget the session's status, tasks and error. */
		reset(): void {
			session += 1;
			state.set({ ...initialState(), isSyncing: syncing(), isPulling: fulls > 0 });
		},
		current: () => get(state),
		pendingCount: select((value) => value.status?.pending_uploads ?? 0),
		isSyncing: select((value) => value.isSyncing),
		isAnySyncActive: select((value) => value.isSyncing || value.isPulling),
		lastSyncTime: select((value) => value.status?.last_sync_at ?? null),
		syncError: select((value) => value.status?.last_error || value.error || null),
		pendingTasks,
		pendingTaskCount: derived(pendingTasks, (tasks) => tasks.length),
		urgentTaskCount: derived(pendingTasks, (tasks) => tasks.filter(isUrgentTask).length)
	};
}

export type SyncStore = ReturnType<typeof createSyncStore>;

export const syncStore = createSyncStore({
	queue: { pending: () => mediaStore.cache.readQueue().length, push: () => mediaStore.pushQueue() }
});
