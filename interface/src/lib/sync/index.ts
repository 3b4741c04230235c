// The sync store, its button's actions and the texts they show.

export { syncStore, createSyncStore, type SyncState, type SyncStore, type AnalysisQueue } from './store';
export { syncProblem, type SyncOutcome } from './problem';
export { lastSyncText, badgeCount } from './last-sync';
export { registerSyncRefresher, registerTeamWaiting, reportSyncResult, syncNow, SYNC_TRIGGERED, SYNC_COMPLETE_WITH_NOTIFICATION } from './actions';
