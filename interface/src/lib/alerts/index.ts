// The alerts, put into the live data's hooks when this module loads.

import { get } from 'svelte/store';
import { setRealtimeHooks } from '$lib/realtime/hooks';
import { currentUserId, leadIndex } from '$lib/realtime/stores';
import { notificationBanner, raiseAlerts, startAlerts, stopAlerts } from './alerts';
import { startNotificationClicks } from './clicks';
import { ALERT_SOURCES } from './sources';
import { markLeadsSeen, startLeadsTray, stopLeadsTray } from './tray';

export { notificationBanner, startNotificationClicks, markLeadsSeen };
export * from './routing';

setRealtimeHooks({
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
});
