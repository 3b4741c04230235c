// What the live listeners hand on to the desktop alerts, the tray count, the
// dialler, the phone check and the jobs feed. Given whole at sign-in by the
// page's lifecycle, so a feature left out is a type error, not a silent no-op.

import type { CloudError } from '$lib/cloud/port';
import type { ItemChange, SnapshotItem } from './manager';

export interface RealtimeOutlets {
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
	/** Each snapshot of the listener that holds the jobs assigned to the user; `first` for its first. */
	jobChanges(changes: ItemChange[], first: boolean): void;
	jobsFailed(error: CloudError): void;
}
