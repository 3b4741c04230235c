// A person's contact statuses (the people filter), read off its sales state.

import type { SalesState } from '../records';
import type { ContactStatus } from '../vocabulary';
import { instantOf } from '$lib/time/uk-dates';

export function contactStatuses(s: SalesState): ContactStatus[] {
	const response = instantOf(s.lastResponseAt);
	const arrived = instantOf(s.arrivedAt);
	const replied =
		!!s.lastSpokeAt || (response !== null && (arrived !== null ? response > arrived : !!s.lastResponseChannel && s.lastResponseChannel !== 'web'));
	if (replied) return ['replied'];
	const t = s.tries;
	const statuses: ContactStatus[] = [];
	if (t.calls === 0 && t.messages === 0 && t.automatic === 0) statuses.push('not_tried');
	if (t.calls > 0 && s.lastOutcome === 'no_answer') statuses.push('no_answer');
	if (t.calls > 0 && s.lastOutcome === 'voicemail') statuses.push('voicemail');
	if (t.messages > 0 && (s.lastOutboundChannel === 'sms' || s.lastOutboundChannel === 'whatsapp')) statuses.push('texted');
	if (t.messages > 0 && s.lastOutboundChannel === 'email') statuses.push('emailed');
	return statuses;
}
