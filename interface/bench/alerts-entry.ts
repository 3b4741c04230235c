// What the alerts benchmark drives: the lead-index alerts and the tray count,
// with a shell that takes every notification and tray call at once.
import { writable } from 'svelte/store';
import { raiseAlerts, startAlerts } from '../src/lib/alerts/alerts';
import { useAlertsEnvironment } from '../src/lib/alerts/environment';
import { ALERT_SOURCES } from '../src/lib/alerts/sources';
import { startLeadsTray } from '../src/lib/alerts/tray';
import { indexDocToLead } from '../src/lib/realtime/subscriptions';
import type { SnapshotItem } from '../src/lib/realtime/manager';
import type { LeadRecord } from '../src/lib/sales-data/leads/record';

export { indexDocToLead };

/** Starts the alerts and the tray count over a leads store; returns how to deliver a snapshot. */
export function start(): { deliver(items: SnapshotItem[], leads: LeadRecord[]): void; trayCounts: number[] } {
	const trayCounts: number[] = [];
	const memory = new Map<string, string>();
	useAlertsEnvironment({
		platform: () => 'linux',
		notification: {
			isPermissionGranted: async () => true,
			requestPermission: async () => 'granted',
			sendNotification: async () => null,
			registerActionTypes: async () => null,
			onAction: async () => () => {}
		},
		autostart: { isEnabled: async () => true, enable: async () => null },
		showNewLeads: async (count) => void trayCounts.push(count),
		storage: () => ({ getItem: (k) => memory.get(k) ?? null, setItem: (k, v) => void memory.set(k, v) })
	});
	const leads = writable<LeadRecord[]>([]);
	startAlerts();
	startLeadsTray('u-bench', leads);
	return {
		deliver(items, list) {
			raiseAlerts(ALERT_SOURCES.leadIndex, items);
			leads.set(list);
		},
		trayCounts
	};
}
