// Every feature that starts with a sign-in and stops with the sign-out, in
// the order they start (they stop in the reverse order). The page installs
// this list once at its start; the session runs it.
//
//   1. the message line: it stops last, so no message of this user is left for the next one
//   2. the website switch: the screen table knows the company's website before anything asks `canSee`
//   3. the first full sync of a password sign-in, beside the cloud session's set-up
//   4. the jobs feed: ready before the one jobs listener delivers
//   5. the live listeners, with what they hand on to the alerts, the calling pieces and the jobs feed
//   6. push, which sign-in does not wait for; at sign-out its token goes first

import { setWebsiteScreens } from '$lib/access/screens';
import { alertOutlets } from '$lib/alerts';
import { callingOutlets } from '$lib/calls/live';
import { jobsFeature, jobsOutlets } from '$lib/job-records/lifecycle';
import { removePushToken, setupPush } from '$lib/push/push';
import { cleanupSolvaroSubscriptions, initSolvaroSubscriptions } from '$lib/realtime/subscriptions';
import type { RealtimeOutlets } from '$lib/realtime/hooks';
import { installFeatures, type Feature } from '$lib/session';
import { clearToast } from '$lib/ui/toast';
import { syncFeature } from '$lib/sync/lifecycle';
import { websiteSwitchFor } from '$lib/website/service';

const outlets: RealtimeOutlets = { ...alertOutlets, ...callingOutlets, ...jobsOutlets };

export const SIGNED_IN_FEATURES: readonly Feature[] = [
	{ name: 'the message line', stop: clearToast },
	{
		name: 'the website switch',
		adopted: ({ context }) => setWebsiteScreens(websiteSwitchFor(context)),
		stop: () => setWebsiteScreens(true)
	},
	syncFeature,
	jobsFeature,
	{
		name: 'the real-time subscriptions',
		start: ({ context, email }) => initSolvaroSubscriptions(context.user_id, context.tenant_id, email, context.user_role, outlets),
		stop: cleanupSolvaroSubscriptions
	},
	{
		name: 'push',
		// An iOS host may take a while to write its token; sign-in does not wait for it.
		start: ({ context }) => void setupPush(context.user_id),
		stop: () =>
			removePushToken().catch(() => {
				// A token left behind only means one more push to a signed-out device.
			})
	}
];

export const installSignedInFeatures = () => installFeatures(SIGNED_IN_FEATURES);
