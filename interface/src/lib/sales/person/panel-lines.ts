// The person panel's row buttons and its intent and archive lines, worked out
// from the person and what the panel has open.

import type { Person } from '$lib/sales-data/records';
import { INTENTS } from '$lib/sales-data/vocabulary';
import { dayMonthYear, instantOf } from '$lib/time/uk-dates';
import type { ComposeChannel } from './composer';
import type { PanelState } from './panel-state';
import type { ActionState, RowAction } from './row-fit';

/** What the panel shows that the row's buttons reflect. */
export interface PanelShowing {
	tab: string;
	channel: ComposeChannel;
	panel: string | null;
	videoOpen: boolean;
	/** No call on the bar and none being placed through GoTo. */
	callFree: boolean;
}

/** Each row button's state; all off until the person and their state are in. */
export function rowActions(s: PanelState | null, person: Person | null, showing: PanelShowing): Record<RowAction, ActionState> {
	const off = { disabled: true, pressed: false };
	if (!s || !person) return { call: off, sms: off, whatsapp: off, email: off, report: off, video: off, quote: off, docs: off, note: off };
	const locked = !!s.lockOwner;
	const composing = (c: ComposeChannel) => showing.tab === 'chat' && showing.channel === c;
	return {
		call: { disabled: !person.phone || !s.canCallNow || !s.canMessage || !showing.callFree, pressed: false },
		sms: { disabled: !s.canMessage, pressed: composing('sms') },
		whatsapp: { disabled: !s.canMessage, pressed: composing('whatsapp') },
		email: { disabled: !s.canMessage, pressed: composing('email') },
		report: { disabled: locked && !s.canMessage && !s.surveyor, pressed: showing.panel === 'report' },
		video: { disabled: locked || !person.leadId, pressed: showing.videoOpen },
		quote: { disabled: locked, pressed: showing.panel === 'quote' },
		docs: { disabled: locked, pressed: showing.panel === 'docs' },
		note: { disabled: false, pressed: composing('note') }
	};
}

/** The intent pill: its label, or the reason when the reason already starts with it. */
export function intentLabel(person: Pick<Person, 'view'>): string {
	const label = INTENTS.find((i) => i.key === person.view.intent)?.label ?? '';
	const reason = person.view.intentReason;
	if (!reason) return label;
	return reason.startsWith(label) ? reason : `${label}: ${reason}`;
}

/** Who archived this enquiry or an earlier one, when and why; empty when neither was. */
export function archiveLine(person: Pick<Person, 'archive'>): string {
	const a = person.archive;
	if (!a) return '';
	const at = instantOf(a.at);
	return `${a.self ? 'Archived' : 'An earlier enquiry from them was archived'}${at === null ? '' : ` on ${dayMonthYear(at)}`}${a.by ? ` by ${a.by}` : ''}${a.reason ? `: ${a.reason}` : ''}.`;
}
