// What the person panel does next: where a row button leads, how booking
// goes, what the user's role allows here, and how the conversation scrolls.

import { hasAllScreens, isAdminRole } from '$lib/access';
import type { AppointmentRequest, Person, StateChange } from '$lib/sales-data/records';
import type { OpenPanel } from './ActionPanels.svelte';
import type { ComposeChannel } from './composer';
import type { Appointment, PanelState } from './panel-state';
import type { RowAction } from './row-fit';

export type PanelId = 'report' | OpenPanel;

export type ActionMove = { to: 'panel'; panel: PanelId } | { to: 'compose'; channel: ComposeChannel } | { to: 'call' } | { to: 'video' };

/** Where a row button (or More) leads. */
export function actionMove(id: RowAction | 'more'): ActionMove {
	switch (id) {
		case 'call':
			return { to: 'call' };
		case 'video':
			return { to: 'video' };
		case 'sms':
		case 'whatsapp':
		case 'email':
		case 'note':
			return { to: 'compose', channel: id };
		default:
			return { to: 'panel', panel: id };
	}
}

export type BookingMove = { to: 'appointment'; appointment: Appointment } | { to: 'handover' } | { to: 'form' } | null;

/** Booking opens the standing appointment, else the hand-over, else the booking form; a locked person offers none. */
export function bookingMove(s: Pick<PanelState, 'appointment' | 'canHandOver' | 'lockOwner'>): BookingMove {
	if (s.appointment) return { to: 'appointment', appointment: s.appointment };
	if (s.canHandOver) return { to: 'handover' };
	return s.lockOwner ? null : { to: 'form' };
}

/** What the user's role allows in the panel beyond the person's own state. */
export function panelRoles(role: string | null | undefined): { allScreens: boolean; mayResend: boolean } {
	return { allScreens: hasAllScreens(role), mayResend: isAdminRole(role) };
}

/** Whether the user may record the appointment's outcome: the website's word, else whoever works the person. */
export function mayRecordOutcome(person: Pick<Person, 'appointment'>, s: Pick<PanelState, 'lockOwner' | 'surveyor'>): boolean {
	return person.appointment?.canRecordOutcome ?? (!s.lockOwner || s.surveyor);
}

/** The channel a reply to an appointment request goes on: the one it came by, texts for the rest. */
export const replyChannel = (r: Pick<AppointmentRequest, 'channel'>): ComposeChannel => (r.channel === 'whatsapp' || r.channel === 'email' ? r.channel : 'sms');

/** What is still not told after a retry: the problem when a follow-on failed again, else null. */
export function stillUntold(change: Pick<StateChange, 'followOns'>, problem: string | null | undefined): string | null {
	const failed = change.followOns?.find((f) => f.status === 'failed');
	return failed ? (problem ?? failed.text ?? null) : null;
}

/** The scroll marks a scroll position gives: at the bottom, compacted, and whether to read the earlier page. */
export function scrollMarks(fromBottom: number, scrollTop: number, wasUp: boolean, moreBefore: boolean) {
	const atBottom = fromBottom <= 48;
	// Compact well up from the bottom, full again only at the bottom, so the header's own change of height cannot flip it back.
	const scrolledUp = fromBottom > 240 ? true : atBottom ? false : wasUp;
	return { atBottom, scrolledUp, readOlder: scrollTop <= 8 && moreBefore };
}

export interface Following {
	/** The newest event the conversation showed; undefined until it first shows events. */
	shownNewest: string | null | undefined;
	newest: string | null;
	/** The tab or filter changed. */
	moved: boolean;
	atBottom: boolean;
	/** A sent message is on its way in: it is followed even when the view is scrolled up. */
	sent: boolean;
	highlighted: boolean;
}

/** What the conversation does as events come in: go to the bottom, flag new ones below, or stay. */
export function followMove(f: Following): 'bottom' | 'flag' | 'stay' {
	if (f.shownNewest === undefined) return f.highlighted ? 'stay' : 'bottom';
	// Older pages and reloads leave the newest alone, and so the reading position.
	const arrived = f.newest !== f.shownNewest;
	if (f.moved || (arrived && (f.atBottom || f.sent))) return 'bottom';
	return arrived ? 'flag' : 'stay';
}
