// The jobs feed through a sign-in: fed by the live jobs listener when the
// role's set holds one, else by its own; one "New Job Assigned" per job added
// after the first snapshot.

import type { RealtimeOutlets } from '$lib/realtime/hooks';
import { watchesJobs } from '$lib/realtime/subscriptions';
import type { Feature } from '$lib/session';
import { applyFeedChanges, clearJobListeners, feedFailed, feedFrom, onJobChange, subscribeToJobs, unsubscribeFromJobs } from './feed';
import { notifyNewJob } from './new-job-notice';

const noticed = new Set<string>();

export const jobsOutlets = {
	jobChanges: (changes, first) =>
		applyFeedChanges(
			changes.map(({ type, item }) => ({ type, id: item.id, data: item.data })),
			first
		),
	jobsFailed: feedFailed
} satisfies Partial<RealtimeOutlets>;

export const jobsFeature: Feature = {
	name: 'the assigned-jobs feed',
	start({ context }) {
		if (watchesJobs(context.user_role)) feedFrom(context.user_id, context.tenant_id);
		else subscribeToJobs(context.user_id, context.tenant_id);
		onJobChange((change) => {
			if (change.type !== 'added' || change.initial || noticed.has(change.job.id)) return;
			noticed.add(change.job.id);
			console.log(`[Jobs] New job assigned: ${change.job.id}`);
			notifyNewJob(change.job);
		});
	},
	stop() {
		unsubscribeFromJobs();
		clearJobListeners();
		noticed.clear();
	}
};
