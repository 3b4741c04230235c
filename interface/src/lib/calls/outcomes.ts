// What a call came to and the next steps it offers: one vocabulary for the
// call bars, the person screens and the automations. All times are UK wall
// clock over working hours, whatever the machine's zone.

import type { NextStep, PlannedNext, WorkingHours } from '$lib/sales-data/records';
import { addWorkingTime, DEFAULT_WORKING_HOURS, isWithinWorkingHours, nextWorkingDayAt, workingDaysAfter } from '$lib/sales-data/rules/working-time';
import { parseUkLocalStamp, ukLocalStamp } from '$lib/time/uk-time';
import { instantOf, type When } from '$lib/time/uk-dates';

export const OUTCOMES = [
	{ key: '1', outcome: 'spoke', label: 'Spoke to them' },
	{ key: '2', outcome: 'no_answer', label: 'No answer' },
	{ key: '3', outcome: 'voicemail', label: 'Voicemail' },
	{ key: '4', outcome: 'busy', label: 'Busy' },
	{ key: '5', outcome: 'failed', label: "Didn't connect" }
] as const;
export type Outcome = (typeof OUTCOMES)[number]['outcome'];

/** The outcome a key ("1"–"5") chooses, or null. */
export const outcomeForKey = (key: string): Outcome | null => OUTCOMES.find((o) => o.key === key)?.outcome ?? null;
/** The outcome's label, or empty for an unknown outcome. */
export const outcomeLabel = (outcome: string): string => OUTCOMES.find((o) => o.outcome === outcome)?.label ?? '';

/** A next step to save: `how` is "call" or "whatsapp", or a planned step's kind. */
export interface StepDraft {
	at: string;
	how: string;
	agreed: boolean;
	note?: string;
}

export type ChoiceId = 'retry' | 'tomorrow' | 'two_days' | 'next_week' | 'none';

export interface NextStepChoice {
	id: ChoiceId;
	label: string;
	step: StepDraft | null;
}

const HOUR_MS = 3_600_000;
const RETRY_MINUTE = 9 * 60 + 30;
const DEFAULT_MINUTE = 10 * 60;

const iso = (ms: number) => new Date(ms).toISOString();
const call = (at: number, agreed: boolean): StepDraft => ({ at: iso(at), how: 'call', agreed });

/**
 * The next steps after a call, the first being the one to suggest. A call
 * that reached nobody first offers a retry; one that reached them makes the
 * day choices steps agreed with them.
 */
export function nextStepChoices(outcome: string, now: number, hours: WorkingHours = DEFAULT_WORKING_HOURS): NextStepChoice[] {
	const reached = outcome === 'spoke' || outcome === 'answered';
	const choices: NextStepChoice[] = [];
	if (!reached) {
		const soon = now + 2 * HOUR_MS;
		choices.push(
			isWithinWorkingHours(soon, hours)
				? { id: 'retry', label: 'Try again in 2 h', step: call(soon, false) }
				: { id: 'retry', label: 'Try again next morning', step: call(nextWorkingDayAt(now, RETRY_MINUTE, hours), false) }
		);
	}
	choices.push(
		{ id: 'tomorrow', label: 'Tomorrow 10:00', step: call(workingDaysAfter(now, 1, DEFAULT_MINUTE, hours), reached) },
		{ id: 'two_days', label: 'In 2 days', step: call(workingDaysAfter(now, 2, DEFAULT_MINUTE, hours), reached) },
		{ id: 'next_week', label: 'Next week', step: call(workingDaysAfter(now, 5, DEFAULT_MINUTE, hours), reached) },
		{ id: 'none', label: 'No next step', step: null }
	);
	return choices;
}

/**
 * The step a message or call on `channel` proposes: 10:00 on the next working
 * day. Null for a note, and when the enquiry already has a step still ahead
 * (an unreadable time counts as past, so it is replaced).
 */
export function defaultNextStep(
	current: Pick<NextStep, 'at'> | null | undefined,
	channel: string,
	now: number,
	hours: WorkingHours = DEFAULT_WORKING_HOURS
): StepDraft | null {
	if (channel === 'note') return null;
	const currentAt = instantOf(current?.at);
	if (currentAt !== null && currentAt > now) return null;
	return {
		at: iso(workingDaysAfter(now, 1, DEFAULT_MINUTE, hours)),
		how: channel === 'whatsapp' ? 'whatsapp' : 'call',
		agreed: false
	};
}

/** "2026-03-30T09:30" in UK time for a date-time field; empty for an unreadable time. */
export function formatForTimeInput(when: When): string {
	const at = instantOf(when);
	return at === null ? '' : ukLocalStamp(at);
}

// Fields with a seconds step write them; a whole minute is what is meant.
const SECONDS = /:\d{2}(\.\d{1,3})?$/;

/**
 * The ISO time of a date-time field's UK wall-clock text; empty when the text
 * is no such time. A time skipped when the clocks go forward lands an hour on.
 */
export function parseTimeInput(text: string | null | undefined): string {
	const trimmed = (text ?? '').trim();
	const stamp = trimmed.length > 16 ? trimmed.replace(SECONDS, '') : trimmed;
	const at = parseUkLocalStamp(stamp);
	return at === null ? '' : iso(at);
}

/** One working hour after `ms`: where "Pick a time…" starts. */
export function oneWorkingHourLater(ms: number, hours: WorkingHours = DEFAULT_WORKING_HOURS): string {
	return iso(addWorkingTime(ms, HOUR_MS, hours));
}

// Labels that only restate the kind of step add nothing as a note.
const SAYS_ONLY_THE_KIND = /^\s*(call|text|email|whatsapp|the survey)\b/i;

/** A next step taken from the planned one: never in the past, not agreed. */
export function stepFromPlanned(planned: Pick<PlannedNext, 'at' | 'how' | 'label'>, now: number): StepDraft {
	const plannedAt = instantOf(planned.at);
	const step: StepDraft = {
		at: iso(plannedAt !== null && plannedAt > now ? plannedAt : now),
		how: planned.how || 'call',
		agreed: false
	};
	const label = (planned.label ?? '').trim();
	if (label && !SAYS_ONLY_THE_KIND.test(label)) step.note = label;
	return step;
}
