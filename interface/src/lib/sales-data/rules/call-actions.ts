// What a suggested call action still needs before it may be approved.

import type { CallAction } from '../wording/call-actions';
import { callActionStateLabel } from '../wording/call-actions';
import { instantOf } from '$lib/time/uk-dates';

export interface ApprovalContext {
	/** Staff who match what was said, when more than one does. */
	ambiguous: { uid: string; label: string }[];
	/** Whether the chosen person was confirmed among the ambiguous ones. */
	confirmed: boolean;
	/** The first name said, for "More than one Ann here". */
	firstNameSaid: string;
	/** The day said clashes with the date, or the date lies before the call. */
	dateDoubtful: boolean;
	dateConfirmed: boolean;
}

const NEEDS_WHEN = ['next_step', 'survey_booked'];
const NEEDS_WHO = ['owner', 'staff_task', 'survey_booked'];
const NEEDS_WORDS = ['note', 'draft_message', 'staff_task'];

/** The first thing to settle before approving, or null. */
export function approvalProblem(action: CallAction, c: ApprovalContext): string | null {
	if (NEEDS_WHEN.includes(action.kind) && instantOf(action.whenIso) === null) return 'Before approving, set a date and time';
	if (NEEDS_WHO.includes(action.kind)) {
		if (!action.whoUid && !c.ambiguous.length) return 'Before approving, choose who';
		if (c.ambiguous.length > 1) {
			if (!action.whoUid) return `More than one ${c.firstNameSaid} here: choose who`;
			if (!c.confirmed) {
				const label = c.ambiguous.find((a) => a.uid === action.whoUid)?.label ?? '';
				return `More than one ${c.firstNameSaid} here: check it is ${label}`;
			}
		}
	}
	if (NEEDS_WORDS.includes(action.kind) && !action.text.trim()) return 'Before approving, write the text';
	if (action.kind === 'stage' && action.how !== 'won' && !action.lostReason) return 'Before approving, choose a reason';
	if (c.dateDoubtful && !c.dateConfirmed) return 'Check the date before approving';
	return null;
}

export const SHORT_PROMPTS = ['set a date and time', 'choose who', 'write the text', 'choose a reason'] as const;

export const alreadyDecided = (state: string, by: string) => `This was already ${callActionStateLabel(state).toLowerCase()} by ${by}`;

/** The people to choose from, the ambiguous ones first. */
export function choiceOrder<T extends { uid: string }>(staff: readonly T[], ambiguous: readonly { uid: string }[]): T[] {
	const first = new Set(ambiguous.map((a) => a.uid));
	return [...staff.filter((s) => first.has(s.uid)), ...staff.filter((s) => !first.has(s.uid))];
}
