// The actions the sample assistant suggests from a call's summary, and what
// approving each one does, as the website words it.

import { approvalProblem } from '../rules/call-actions';
import { DEFAULT_WORKING_HOURS, nextWorkingDayAt } from '../rules/working-time';
import { CLOSED_REASONS, stageLabel } from '../vocabulary';
import type { CallAction } from '../wording/call-actions';

export interface SuggestedAction extends CallAction {
	id: string;
	because: string | null;
	confidence: 'high' | 'medium' | 'low';
	decidedBy: { uid: string; name: string } | null;
	decidedAt: string | null;
	outcome: string | null;
}

const RING_BACK_MINUTE = 10 * 60;

const action = (id: string, fields: Partial<SuggestedAction> & Pick<SuggestedAction, 'kind' | 'text'>): SuggestedAction => ({
	id,
	state: null,
	whoUid: null,
	whenIso: null,
	lostReason: null,
	how: null,
	whoSaid: null,
	whenSaid: null,
	because: null,
	confidence: 'high',
	decidedBy: null,
	decidedAt: null,
	outcome: null,
	...fields
});

/**
 * The four suggestions: ring back on the next working day at 10:00 (said as
 * "tomorrow morning"), the summary as a note, a thank-you text drafted, and a
 * to-do for `colleague`.
 */
export function sampleSuggestions(
	callId: string,
	summary: string,
	firstName: string,
	company: string,
	colleague: { uid: string; name: string } | null,
	now: number
): SuggestedAction[] {
	const ringBack = new Date(nextWorkingDayAt(now, RING_BACK_MINUTE, DEFAULT_WORKING_HOURS, true)).toISOString();
	const colleagueFirst = colleague?.name.split(/\s+/)[0] ?? null;
	return [
		action(`${callId}-1`, {
			kind: 'next_step',
			how: 'call',
			whenIso: ringBack,
			whenSaid: 'tomorrow morning',
			text: 'Ring back as agreed',
			because: 'They asked to be rung back tomorrow morning'
		}),
		action(`${callId}-2`, { kind: 'note', text: summary }),
		action(`${callId}-3`, { kind: 'draft_message', how: 'sms', text: `Hi ${firstName}, thanks for your time on the phone today. ${company}` }),
		action(`${callId}-4`, {
			kind: 'staff_task',
			whoUid: colleague?.uid ?? null,
			whoSaid: colleagueFirst,
			text: 'Look over their roof photos before the survey',
			confidence: 'medium',
			because: colleagueFirst ? `${colleagueFirst} was named on the call` : null
		})
	];
}

export const isClosedReason = (reason: unknown) => CLOSED_REASONS.some((r) => r.key === reason);

/** The action with the user's edits applied, or the refusal of an edit. */
export function editedAction(a: SuggestedAction, edits: Record<string, unknown>): SuggestedAction | { refusal: string } {
	if (edits.lostReason !== undefined && !isClosedReason(edits.lostReason)) return { refusal: 'edits.lostReason: not one of the reasons' };
	const edited = { ...a };
	if (typeof edits.whoUid === 'string') edited.whoUid = edits.whoUid;
	if (typeof edits.whenIso === 'string' || edits.whenIso === null) edited.whenIso = edits.whenIso;
	if (typeof edits.text === 'string') edited.text = edits.text;
	if (typeof edits.lostReason === 'string') edited.lostReason = edits.lostReason;
	const problem = approvalProblem(edited, { ambiguous: [], confirmed: true, firstNameSaid: '', dateDoubtful: false, dateConfirmed: true });
	return problem ? { refusal: problem } : edited;
}

/** What approving says it did; `label` names a member of staff, `viewerUid` the approver. */
export function approvedOutcome(a: SuggestedAction, label: (uid: string) => string, viewerUid: string): string {
	switch (a.kind) {
		case 'next_step':
			return 'The next step is set';
		case 'note':
			return 'The note is on the enquiry';
		case 'survey_booked':
			return 'The survey is recorded as booked';
		case 'stage':
			return `The enquiry is ${stageLabel(a.how === 'won' ? 'won' : 'lost')}`;
		case 'owner':
			return `The enquiry is ${label(a.whoUid ?? '')}'s`;
		case 'draft_message':
			return 'The draft is in the composer; it has not been sent';
		default:
			return a.whoUid === viewerUid ? 'It is on your Activity as a to-do' : `It is on ${label(a.whoUid ?? '')}'s Activity as a to-do`;
	}
}
