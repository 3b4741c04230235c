// The alerts: what the live listeners hand them, and the tray count of new leads.

import { get } from 'svelte/store';
import { currentUserId, leadIndex } from '$lib/realtime/stores';
import type { RealtimeOutlets } from '$lib/realtime/hooks';
import { notificationBanner, raiseAlerts, startAlerts, stopAlerts } from './alerts';
import { startNotificationClicks } from './clicks';
import { ALERT_SOURCES } from './sources';
import { markLeadsSeen, startLeadsTray, stopLeadsTray } from './tray';

export { notificationBanner, startNotificationClicks, markLeadsSeen };
export * from './routing';

/** The alerts' part of what the live listeners hand on. */
export const alertOutlets = {
	startAlerts,
	stopAlerts,
	pushFeedItems: (items) => raiseAlerts(ALERT_SOURCES.pushFeed, items),
	leadIndexItems: (items) => raiseAlerts(ALERT_SOURCES.leadIndex, items),
	applicationItems: (items) => raiseAlerts(ALERT_SOURCES.applications, items),
	startLeadTrayCount: () => {
		const uid = get(currentUserId);
		if (uid) startLeadsTray(uid, leadIndex);
	},
	stopLeadTrayCount: stopLeadsTray
} satisfies Partial<RealtimeOutlets>;
