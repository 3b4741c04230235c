// Opening a lead from outside its list (a notification, a push, the dialler):
// nothing, the open list's side pane, or the lead's own link. The people and
// leads lists read the pane request and take it when it names their list.

import { get, writable } from 'svelte/store';
import { leadLink } from '$lib/access/screens';
import { WIDE_WINDOW } from '$lib/alerts/routing';

export type LeadList = '/people' | '/leads';
export type LeadOpening = { kind: 'nothing' } | { kind: 'pane'; list: LeadList; leadId: string } | { kind: 'link'; href: string };

const under = (path: string, root: string) => path === root || path.startsWith(root + '/');

/** Under "/dialler" or already on that lead: nothing; a wide open list: its pane; else the lead link. */
export function leadOpening(path: string, width: number, role: string | null | undefined, leadId: string): LeadOpening {
	if (under(path, '/dialler') || path === `/leads/${encodeURIComponent(leadId)}`) return { kind: 'nothing' };
	if ((path === '/people' || path === '/leads') && width >= WIDE_WINDOW) return { kind: 'pane', list: path, leadId };
	return { kind: 'link', href: leadLink(role, leadId) };
}

export interface PaneRequest {
	list: LeadList;
	leadId: string;
}

/** The lead a list should show in its side pane, until that list takes it. */
export const leadPaneRequest = writable<PaneRequest | null>(null);

export function requestLeadPane(list: LeadList, leadId: string): void {
	leadPaneRequest.set({ list, leadId });
}

/** The lead id asked of `list`, consumed; null when the request is another list's or there is none. */
export function takeLeadPaneRequest(list: LeadList): string | null {
	const request = get(leadPaneRequest);
	if (!request || request.list !== list) return null;
	leadPaneRequest.set(null);
	return request.leadId;
}
