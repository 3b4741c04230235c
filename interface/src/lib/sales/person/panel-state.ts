// What the person panel derives from a person and the signed-in user: who
// holds a lock on them, what the user may do, and the texts that go with it.

import { canOwnEnquiries } from '$lib/access';
import type { Person } from '$lib/sales-data/records';
import { handoverRefusal, isWaitingInPool, takeLabel } from '$lib/sales-data/rules/handover';
import { isOpenStage } from '$lib/sales-data/vocabulary';
import { isContactStopped, mayMessageOn } from '$lib/sales-data/wording/contact-stop';
import { surveyorNotice } from '$lib/sales-data/wording/handover';
import { instantOf } from '$lib/time/uk-dates';

export interface Viewer {
	uid: string;
	role: string;
}

export interface Appointment {
	id: string;
	kind: string;
	at: string | null;
}

export interface PanelState {
	lockOwner: { uid: string; name: string } | null;
	lockMessage: string | null;
	surveyor: boolean;
	canMessage: boolean;
	contactStopped: boolean;
	canCallNow: boolean;
	archivedHere: boolean;
	workItemGroup: 'missed_and_waiting' | 'overdue' | 'due_today' | null;
	appointment: Appointment | null;
	canHandOver: boolean;
	pooled: boolean;
	poolTake: 'Take it' | 'Take it back' | null;
	booking: 'handover' | 'form' | null;
	/** The hint under the action row, or null. */
	lockHint: string | null;
}

const sameDeviceDay = (a: number, b: number) => new Date(a).toDateString() === new Date(b).toDateString();

export function currentAppointment(person: Pick<Person, 'appointment' | 'sales'>): Appointment | null {
	if (person.appointment) return { id: person.appointment.id, kind: person.appointment.kind, at: person.appointment.at };
	const s = person.sales;
	if (s.stage !== 'survey_booked' || !s.surveyId) return null;
	return { id: s.surveyId, kind: s.surveyKind ?? '', at: s.surveyAt };
}

export function panelState(person: Person, viewer: Viewer, now: number): PanelState {
	const owner = person.owner;
	const lockOwner = owner && !person.canAct ? { uid: owner.uid, name: owner.name || 'Someone' } : null;
	const lockMessage = lockOwner ? `${lockOwner.name} is working this enquiry — ask them or an admin to reassign it` : null;
	const surveyor = person.youAreSurveyor;
	const canMessage = person.canMessage ?? !lockOwner;
	const contactStopped = isContactStopped(person);
	const archivedHere = person.archive?.self === true;
	const pooled = !!person.handover && isWaitingInPool(person.handover, owner?.uid ?? null);
	const appointment = currentAppointment(person);
	const canHandOver =
		person.canHandOver ??
		handoverRefusal({
			viewer,
			owner: owner ? { uid: owner.uid, name: owner.name } : null,
			archived: archivedHere,
			contactStopped,
			stage: person.sales.stage,
			inPool: pooled,
			to: { pool: true }
		}) === null;
	const stepAt = instantOf(person.sales.nextStep?.at);
	const workItemGroup = person.view.waitingOnUs
		? 'missed_and_waiting'
		: person.view.overdue
			? 'overdue'
			: stepAt !== null && sameDeviceDay(stepAt, now)
				? 'due_today'
				: null;
	const mayTake = canOwnEnquiries(viewer.role);
	let lockHint: string | null = null;
	if (surveyor) lockHint = surveyorNotice(owner?.name ?? null);
	else if (lockMessage) {
		lockHint = canMessage
			? `${lockMessage}. You can still call and message them, log a call from your phone and add a note.`
			: `${lockMessage}. You can still add a note.`;
	}
	return {
		lockOwner,
		lockMessage,
		surveyor,
		canMessage,
		contactStopped,
		canCallNow: mayMessageOn(person, 'call', now),
		archivedHere,
		workItemGroup,
		appointment,
		canHandOver,
		pooled,
		poolTake: pooled && mayTake && person.handover ? takeLabel(person.handover, viewer.uid) : null,
		booking: appointment ? null : canHandOver ? 'handover' : lockOwner ? null : 'form',
		lockHint
	};
}

export const isOpen = (person: Pick<Person, 'sales'>) => isOpenStage(person.sales.stage);
