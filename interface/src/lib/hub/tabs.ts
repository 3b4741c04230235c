// The communication tabs of the activity page and what each shows of the hub
// counts: its badge, and the stamp that tells whether it changed since the
// tab was last opened.

import { canSee } from '$lib/access/screens';
import type { HubComms } from './counts';

export type ActivityTab = 'conversations' | 'calls' | 'email-inbox';

export interface ActivityTabInfo {
	id: ActivityTab;
	label: string;
	screen: string;
}

export const ACTIVITY_TABS: readonly ActivityTabInfo[] = [
	{ id: 'conversations', label: 'Conversations', screen: 'activity' },
	{ id: 'calls', label: 'Calls', screen: 'calls' },
	{ id: 'email-inbox', label: 'Email inbox', screen: 'email_inbox' }
];

export function tabsFor(role: string | null | undefined): ActivityTab[] {
	return ACTIVITY_TABS.filter((tab) => canSee(role, tab.screen)).map((tab) => tab.id);
}

export function currentTab(url: URL, tabs: readonly ActivityTab[]): ActivityTab {
	const asked = url.searchParams.get('tab');
	const named = tabs.find((tab) => tab === asked);
	return named ?? tabs[0] ?? 'conversations';
}

/** "/activity?" with the page's query and `tab` set. */
export function tabHref(url: URL, tab: ActivityTab): string {
	const query = new URLSearchParams(url.searchParams);
	query.set('tab', tab);
	return `/activity?${query}`;
}

export function tabCount(tab: ActivityTab, comms: HubComms | null): number | null {
	if (!comms) return null;
	if (tab === 'conversations') return comms.conversations;
	if (tab === 'calls') return comms.calls ?? null;
	return comms.emailInbox;
}

export function tabStamp(tab: ActivityTab, comms: HubComms | null): string {
	if (!comms) return JSON.stringify(null);
	if (tab === 'conversations') return JSON.stringify([comms.conversations, comms.chips, comms.stamps.conversations]);
	if (tab === 'calls') return JSON.stringify([comms.calls ?? null, comms.stamps.calls ?? null]);
	return JSON.stringify([comms.emailInbox, comms.stamps.emailInbox]);
}

/** The known counts of the tabs, calls left out; null when none is known. */
export function unreadSum(tabs: readonly ActivityTab[], comms: HubComms | null): number | null {
	const known = tabs
		.filter((tab) => tab !== 'calls')
		.map((tab) => tabCount(tab, comms))
		.filter((count): count is number => count !== null);
	return known.length === 0 ? null : known.reduce((sum, count) => sum + count, 0);
}
