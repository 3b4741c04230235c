// The older hub's rules: which tab the address asks for, and the user's
// leads whose last e-mail in has had no e-mail back.

import type { LeadRecord } from '$lib/sales-data/leads/record';
import { instantOf } from '$lib/time/uk-dates';

export type OlderTab = 'foryou' | 'activity' | 'team' | 'messages' | 'stats';

/** The tab `show` asks for; Team only for users who see every screen. */
export function olderTab(show: string | null, allScreens: boolean): { tab: OlderTab; everything: boolean } {
	if (show === 'activity' || show === 'messages') return { tab: show, everything: false };
	if (show === 'team' || show === 'all') return { tab: 'team', everything: show === 'all' };
	if (show === 'stats' && allScreens) return { tab: 'stats', everything: false };
	return { tab: 'foryou', everything: false };
}

export const AWAITING_WINDOW_MS = 2_592_000_000;

/** The user's leads e-mailed within 30 days with no e-mail sent at or after it, newest first. */
export function emailsAwaitingReply(leads: readonly Pick<LeadRecord, 'id' | 'name' | 'email' | 'owner' | 'emailContact'>[], uid: string, now: number) {
	return leads
		.flatMap((lead) => {
			if (lead.owner?.uid !== uid) return [];
			const received = instantOf(lead.emailContact.lastReceived?.at);
			if (received === null || now - received > AWAITING_WINDOW_MS) return [];
			const sent = instantOf(lead.emailContact.lastSent?.at);
			if (sent !== null && sent >= received) return [];
			return [{ lead, at: received, mailbox: lead.emailContact.lastReceived?.mailbox ?? null }];
		})
		.sort((a, b) => b.at - a.at);
}
