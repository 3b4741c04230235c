// What the subscriptions hand to the desktop alerts, the tray count, the
// dialler and the phone check. Those modules put their functions in here
// when they load; until then each hook does nothing.

import type { SnapshotItem } from './manager';

export interface RealtimeHooks {
	startAlerts(): void;
	stopAlerts(): void;
	pushFeedItems(items: unknown[]): void;
	leadIndexItems(items: SnapshotItem[]): void;
	applicationItems(items: SnapshotItem[]): void;
	startLeadTrayCount(): void;
	stopLeadTrayCount(): void;
	followDiallerSession(): void;
	stopDiallerSession(): void;
	startPhoneCheck(): void;
	stopPhoneCheck(): void;
}

const nothing = () => {};

export const realtimeHooks: RealtimeHooks = {
	startAlerts: nothing,
	stopAlerts: nothing,
	pushFeedItems: nothing,
	leadIndexItems: nothing,
	applicationItems: nothing,
	startLeadTrayCount: nothing,
	stopLeadTrayCount: nothing,
	followDiallerSession: nothing,
	stopDiallerSession: nothing,
	startPhoneCheck: nothing,
	stopPhoneCheck: nothing
};

export function setRealtimeHooks(hooks: Partial<RealtimeHooks>): void {
	Object.assign(realtimeHooks, hooks);
}
