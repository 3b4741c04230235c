// What the appointment dialog sends, and what it asks for first.

import type { AppointmentOutcome } from '$lib/sales-data/wording/appointments';

export interface AppointmentForm {
	outcome: AppointmentOutcome | null;
	by: 'customer' | 'us';
	/** The new time of a moved appointment, as an instant, or '' when it does not read. */
	newAt: string;
	newKind: 'virtual' | 'onsite';
	reason: string;
	note: string;
	setNextStep: boolean;
	/** The time to ring them to rebook, or '' when it does not read. */
	nextAt: string;
}

/** The hint under the form while something is missing. */
export function appointmentHint(f: AppointmentForm): string {
	if (!f.outcome) return 'Pick what happened.';
	if (f.outcome === 'rescheduled' && !f.newAt) return 'Give the new date and time.';
	return '';
}

/** The first reason the form cannot be sent, or null. */
export function appointmentProblem(f: AppointmentForm): string | null {
	if (!f.outcome) return 'Pick what happened';
	if (f.outcome === 'rescheduled' && !f.newAt) return 'Give the new date and time';
	if (f.outcome !== 'rescheduled' && f.setNextStep && !f.nextAt) return 'Give the time to ring them, or untick the next step';
	return null;
}

/** The body of `appointmentOutcome`; a moved appointment is its own next step, so it carries none. */
export function appointmentBody(f: AppointmentForm & { outcome: AppointmentOutcome }, appointmentId: string): Record<string, unknown> {
	const body: Record<string, unknown> = { outcome: f.outcome, appointmentId };
	if (f.reason.trim()) body.reason = f.reason.trim();
	if (f.note.trim()) body.note = f.note.trim();
	if (f.outcome === 'rescheduled') {
		body.newAt = f.newAt;
		body.newKind = f.newKind;
		return body;
	}
	if (f.outcome === 'cancelled') body.by = f.by;
	if (f.setNextStep) body.nextStep = { at: f.nextAt, how: 'call', note: 'Ring to rebook', agreed: false };
	return body;
}
