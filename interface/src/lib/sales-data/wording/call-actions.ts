// The actions the assistant suggests from a call's summary, in words.

import { closedReasonLabel, nextStepKindLabel } from '../vocabulary';
import { clock, instantOf, weekdayDayMonth, type When } from '$lib/time/uk-dates';

export const CALL_ACTION_KINDS = ['next_step', 'note', 'survey_booked', 'stage', 'owner', 'draft_message', 'staff_task'] as const;
export type CallActionKind = (typeof CALL_ACTION_KINDS)[number];
/** The kinds that change the enquiry itself (the rest are drafts and staff to-dos). */
export const ENQUIRY_CHANGING_KINDS: readonly string[] = ['next_step', 'note', 'survey_booked', 'stage', 'owner'];

export const CALL_ACTION_STATES = [
	{ key: 'approved', label: 'Approved' },
	{ key: 'rejected', label: 'Rejected' },
	{ key: 'failed', label: 'Not done' },
	{ key: 'already', label: 'Already so' }
] as const;
export const callActionStateLabel = (state: string) => CALL_ACTION_STATES.find((s) => s.key === state)?.label ?? state;

export interface CallAction {
	kind: CallActionKind | string;
	state: string | null;
	whoUid: string | null;
	whenIso: string | null;
	text: string;
	lostReason: string | null;
	/** The next step's kind, the survey's kind, the stage or the draft's channel. */
	how?: string | null;
	/** What was said on the call about who and when. */
	whoSaid?: string | null;
	whenSaid?: string | null;
}

/** "Mon 14 Sep, 09:30" */
export const chosenTime = (when: When) => {
	const at = instantOf(when);
	return at === null ? '' : `${weekdayDayMonth(at)}, ${clock(at)}`;
};

export function whenText(action: Pick<CallAction, 'whenIso' | 'whenSaid'>): string {
	if (instantOf(action.whenIso) !== null) return chosenTime(action.whenIso);
	if (action.whenSaid) return `${action.whenSaid} (no date set yet)`;
	return 'no time set yet';
}

export function whoText(action: Pick<CallAction, 'whoUid' | 'whoSaid'>, staffLabel: (uid: string) => string | null): string {
	const label = action.whoUid ? staffLabel(action.whoUid) : null;
	if (label) return label;
	if (action.whoSaid) return `${action.whoSaid} (not matched to a login)`;
	return 'nobody chosen yet';
}

function whoseText(action: CallAction, staffLabel: (uid: string) => string | null): string {
	const label = action.whoUid ? staffLabel(action.whoUid) : null;
	if (label) return `${label}'s`;
	if (action.whoSaid) return `${action.whoSaid} (not matched to a login)'s`;
	return "someone's";
}

const DRAFT_WHAT: Record<string, string> = { sms: 'a text', whatsapp: 'a WhatsApp', email: 'an email' };

export function callActionSentence(action: CallAction, staffLabel: (uid: string) => string | null): string {
	switch (action.kind) {
		case 'next_step': {
			const kind = action.how === 'whatsapp' ? 'WhatsApp' : nextStepKindLabel(action.how ?? 'call').toLowerCase();
			const line = `Set the next step: ${kind}, ${whenText(action)}.`;
			return action.text ? `${line} ${action.text}` : line;
		}
		case 'note':
			return `Add a note: ${action.text}`;
		case 'survey_booked':
			return `Record a survey booked: ${action.how === 'virtual' ? 'virtual' : 'on site'}, ${whenText(action)}, with ${whoText(action, staffLabel)}`;
		case 'stage':
			if (action.how === 'won') return 'Mark the enquiry Won';
			return `Mark the enquiry Lost${action.lostReason ? ` (${closedReasonLabel(action.lostReason)})` : ''}`;
		case 'owner':
			return `Give the enquiry to ${whoText(action, staffLabel)}`;
		case 'draft_message':
			return `Draft ${DRAFT_WHAT[action.how ?? ''] ?? 'a message'} to the customer (placed in the composer, not sent)`;
		case 'staff_task': {
			const due = instantOf(action.whenIso) !== null || action.whenSaid ? ` (due ${whenText(action)})` : '';
			return `Put a to-do on ${whoseText(action, staffLabel)} Activity: ${action.text}${due}`;
		}
		default:
			return action.text;
	}
}

/** The notes under a suggested action about the time that was said. */
export const saidAsTaken = (said: string, when: When) => `Said as "${said}", taken as ${chosenTime(when)}`;
export const saidAsUnreadable = (said: string) => `Said as "${said}", which could not be turned into a date`;
export const saidDayClash = (daySaid: string, dayMonth: string, weekday: string) =>
	`Said ${daySaid}, but ${dayMonth} is a ${weekday}: check the day before approving.`;
export const beforeTheCall = (dayMonth: string) => `${dayMonth} is before the call: check the date before approving.`;

export function decidedText(state: string, by: string, at?: When, outcome?: string | null): string {
	const time = instantOf(at) === null ? '' : `, ${chosenTime(at)}`;
	return `${callActionStateLabel(state)} by ${by}${time}${outcome ? `: ${outcome}` : ''}`;
}

export function suggestionsFooter(askedBy: string, costUsd: number | null, customersCall: boolean): string {
	const cost = costUsd === null ? '' : ` · $${costUsd.toFixed(4)}`;
	const staffOnly = customersCall ? '' : " · not a customer's call, so only to-dos for staff";
	return `Suggested for ${askedBy}${cost}${staffOnly}`;
}
