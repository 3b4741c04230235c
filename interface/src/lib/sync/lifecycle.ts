// The sync store through a sign-in: a password sign-in runs the first full
// sync at once, beside the cloud session's set-up; sign-out drops it all.

import type { Feature } from '$lib/session';
import { syncStore } from './store';

export const syncFeature: Feature = {
	name: 'the sync store',
	adopted({ byPassword }) {
		if (!byPassword) return;
		syncStore
			.fullSync()
			.then((result) => {
				if (!result) return;
				console.log(`[Login] Initial sync: ${result.pending_uploads} pending uploads, ${result.pending_downloads} pending downloads`);
				window.dispatchEvent(new CustomEvent('syncTriggered'));
			})
			.catch((error) => console.warn('[Login] Initial sync failed (non-blocking):', error));
	},
	stop: () => syncStore.reset()
};
