// Who does an appointment, and recording what became of one.

import type { Handover } from '../records';
import { appointmentTime } from '../wording/times';
import { appointmentTimeProblem, ownershipPassesAt } from './handover';
import { instantOf } from '$lib/time/uk-dates';

/** A survey waits for a closer while its handover keeps the owner, before ownership passed and the appointment ended. */
export const surveyPendingForCloser = (h: Handover) => !!h.ownerStays && !h.ownerPassedAt && !h.appointmentEnded;

/** The one who does it: the recipient, else whoever took it from the pool, else nobody. */
export const surveyDoer = (h: Handover) => h.to ?? h.claimedBy ?? null;

/** The handover of an appointment at a given time (optionally one not ended). */
export function handoverFor(handovers: readonly Handover[], at: string, notEnded = false): Handover | null {
	const when = instantOf(at);
	return handovers.find((h) => instantOf(h.appointment?.at) === when && (!notEnded || !h.appointmentEnded)) ?? null;
}

export interface Doer {
	uid: string | null;
	name: string | null;
	pooled: boolean;
}

export function whoDoesAppointment(h: Handover | null, owner: { uid: string; name: string | null } | null): Doer {
	if (!h) return { uid: owner?.uid ?? null, name: owner?.name ?? null, pooled: false };
	const doer = surveyDoer(h);
	if (h.ownerStays) return { uid: doer?.uid ?? null, name: doer?.name ?? null, pooled: !doer && h.pool };
	const recipient = h.to;
	if (!owner || owner.uid === recipient?.uid || owner.uid === h.from?.uid) {
		return { uid: recipient?.uid ?? null, name: recipient?.name ?? null, pooled: !recipient && h.pool };
	}
	return { uid: owner.uid, name: owner.name, pooled: false };
}

export function doerText(doer: Doer, viewerUid: string): string {
	if (doer.pooled) return 'Waiting in the pool for a closer';
	if (!doer.uid) return 'Nobody yet';
	if (doer.uid === viewerUid) return 'With you';
	return `With ${doer.name || 'someone unnamed'}`;
}

/** The survey a closer is to do, as the person record carries it. */
export function closerSurvey(
	h: Handover,
	owner: { uid: string } | null
): { at: string; kind: 'home' | 'video'; with: string | null; ownerPassesAt: string | null } | null {
	if (!h.appointment) return null;
	const doer = surveyDoer(h);
	return {
		at: h.appointment.at,
		kind: h.appointment.kind === 'virtual' ? 'video' : 'home',
		with: doer?.name ?? null,
		ownerPassesAt: !doer || owner?.uid === doer.uid ? null : ownershipPassesAt(h.appointment.at)
	};
}

export interface OutcomeForm {
	outcome: 'cancelled' | 'no_show' | 'rescheduled';
	newAt?: string | null;
	nextStep?: unknown;
	reason?: string | null;
	note?: string | null;
}

/** The first problem of an outcome form for an appointment at `at`, or null. */
export function outcomeFormProblem(form: OutcomeForm, at: string | null, now: number): string | null {
	if (form.outcome === 'rescheduled') {
		if (!form.newAt) return 'newAt: Give the new date and time';
		if (form.nextStep) return 'nextStep: A moved appointment is the next step already';
	}
	if ((form.reason ?? '').length > 200) return 'reason: Too big: expected string to have <=200 characters';
	if ((form.note ?? '').length > 2000) return 'note: Too big: expected string to have <=2000 characters';
	if (form.outcome === 'rescheduled') {
		const problem = appointmentTimeProblem(form.newAt, now);
		if (problem) return problem;
		if (instantOf(form.newAt) === instantOf(at)) return 'That is the time it already has';
	}
	if (form.outcome === 'no_show') {
		const when = instantOf(at);
		if (when !== null && when > now) {
			return `Their appointment is not until ${appointmentTime(when)}, so it has not been missed. Record it as cancelled or moved.`;
		}
	}
	return null;
}

export const NO_APPOINTMENT = 'No appointment is booked for them';
export const APPOINTMENT_CHANGED = 'Their appointment has changed since this was opened; look again';
export const NOTHING_TO_RETRY = 'No cancelled, missed or moved appointment to tell anyone about';

const TRIGGER_BY_OUTCOME = {
	cancelled: 'An appointment is cancelled',
	no_show: 'They missed an appointment',
	rescheduled: 'An appointment is moved to a new time'
} as const;

export interface Told {
	name: string;
	/** Why they were told, e.g. " (nobody owns this enquiry, …)". */
	why?: string;
	reached: boolean;
	problem?: string;
}

export const OFFICE_WHY = ' (nobody owns this enquiry, and general enquiries go to them)';

/** The follow-on lines of a recorded outcome. */
export function outcomeFollowOns(
	outcome: OutcomeForm['outcome'],
	sentence: string,
	told: readonly Told[],
	recordedByTold: boolean,
	appointmentAt: string | null
): string[] {
	const lines: string[] = [];
	if (recordedByTold) lines.push('You recorded it, so you were not sent an alert about it');
	for (const t of told) {
		lines.push(
			t.reached
				? `${t.name} was told${t.why ?? ''}: ${sentence}. On their bell; push sent.`
				: `${t.name} was not reached${t.why ?? ''}: ${sentence}. ${t.problem ?? 'No phone registered for push'}. Tell them yourself, or try again.`
		);
	}
	lines.push(`No reminder will go for ${appointmentTime(appointmentAt)}`);
	lines.push(`Nothing was sent to the customer (a sales rule on “${TRIGGER_BY_OUTCOME[outcome]}” can send one)`);
	return lines;
}
