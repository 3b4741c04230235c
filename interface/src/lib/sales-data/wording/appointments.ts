// Appointments and surveys in words: kinds, outcomes, refusals, what was
// recorded, who is told, and the timeline lines of survey events.

import type { SalesEvent } from '../records';
import { stageLabel } from '../vocabulary';
import { appointmentTime, relativeTime } from './times';
import { instantOf, type When } from '$lib/time/uk-dates';

export const NO_TIME = 'no time on record';

export const appointmentKindLabel = (kind: string | null | undefined) =>
	kind === 'onsite' ? 'Home appointment' : kind === 'virtual' ? 'Video appointment' : 'Appointment';

/** "home ", "video " or nothing, to go before "appointment" or "survey". */
export const kindWord = (kind: string | null | undefined) => (kind === 'onsite' ? 'home ' : kind === 'virtual' ? 'video ' : '');

export const APPOINTMENT_OUTCOMES = [
	{ key: 'cancelled', label: 'Cancelled', hint: 'It will not take place. The enquiry stays open.' },
	{ key: 'no_show', label: 'Missed', hint: 'The time came and they were not there.' },
	{ key: 'rescheduled', label: 'Moved', hint: 'It is at a new time.' }
] as const;
export type AppointmentOutcome = (typeof APPOINTMENT_OUTCOMES)[number]['key'];

export const REASON_SUGGESTIONS = ['Time no longer suits', 'Changed their mind', 'Unwell or away', 'We could not make it'] as const;

export const APPOINTMENT_TEXTS = {
	ringToRebook: 'Ring to rebook',
	book: 'Book appointment',
	theirAppointment: 'Their appointment: when, what kind and who it is with. Change the time, or record it cancelled or missed',
	rebook: 'Book it again with a new time, kind or person. This replaces the appointment',
	whoRecords: 'Whoever owns the enquiry, whoever is doing the appointment, or an admin records what became of it.'
} as const;

export function appointmentHeading(at: When, now: number): string {
	return instantOf(at) === null ? 'Appointment, no time yet' : `Appointment ${relativeTime(at, now)}`;
}

export function alreadyBookedRefusal(kind: string | null | undefined, at: When): string {
	const what = kind === 'onsite' ? 'a home appointment' : kind === 'virtual' ? 'a video appointment' : 'an appointment';
	return `They already have ${what} for ${appointmentTime(at)}. To change it, open the appointment and rebook it or record it moved.`;
}

export function noShowTooEarlyRefusal(at: When): string {
	return `Their appointment is not until ${appointmentTime(at)}, so it has not been missed. Record it as cancelled or moved.`;
}

export function recordedText(what: string, oldStage: string, newStage: string): string {
	const stage = oldStage === newStage ? `Stage stays ${stageLabel(newStage)}.` : `Stage moved from ${stageLabel(oldStage)} to ${stageLabel(newStage)}.`;
	return `Recorded: ${what}. ${stage}`;
}

export function whatHappensNext(outcome: AppointmentOutcome): string {
	const head =
		outcome === 'rescheduled'
			? 'The enquiry stays Survey booked, at the new time. '
			: 'The enquiry goes back from Survey booked to the stage it had before, and stays open. ';
	return `${head}The owner is told. Nothing is sent to the customer.`;
}

export interface AppointmentAlert {
	outcome: AppointmentOutcome;
	/** Who cancelled: us or them. */
	cancelledBy?: 'us' | 'customer';
	/** The person's short display name. */
	name: string;
	kind: string | null | undefined;
	at: When;
	newAt?: When;
}

/** The sentence told to the owner and the closer. */
export function alertSentence(alert: AppointmentAlert): string {
	const k = kindWord(alert.kind);
	const part = (lead: string, when: When) => (instantOf(when) === null ? '' : `${lead}${appointmentTime(when)}`);
	switch (alert.outcome) {
		case 'cancelled':
			return alert.cancelledBy === 'us'
				? `We cancelled ${alert.name}’s ${k}appointment${part(' for ', alert.at)}`
				: `${alert.name} cancelled their ${k}appointment${part(' for ', alert.at)}`;
		case 'no_show':
			return `${alert.name} missed their ${k}appointment${part(' at ', alert.at)}`;
		case 'rescheduled':
			return `${alert.name}’s ${k}appointment moved${part(' from ', alert.at)}${part(' to ', alert.newAt)}`;
	}
}

export const notToldText = (problem: string) => `Someone was not told the appointment was cancelled, missed or moved. ${problem}.`;
export const retryText = (problem: string | null) => (problem === null ? 'They have been told now.' : `Still not told. ${problem}. Tell them yourself.`);
export const theyWereNotTold = (problem: string) => `They were not told: ${problem}`;

/** The line of a `survey.outcome` event. */
export function surveyOutcomeText(event: Pick<SalesEvent, 'data'>): string {
	const d = event.data;
	const k = kindWord(typeof d.kind === 'string' ? d.kind : null);
	const slot = instantOf(d.slotAt as When) === null ? '' : appointmentTime(d.slotAt as When);
	const newAt = instantOf(d.at as When) === null ? '' : appointmentTime(d.at as When);
	const reason = typeof d.reason === 'string' && d.reason.trim() ? ` (${d.reason.trim()})` : '';
	const outcome = d.outcome;
	if (outcome === 'cancelled') {
		const who = d.cancelledBy === 'us' ? 'we cancelled' : 'they cancelled';
		return `the ${k}survey${slot && ` for ${slot}`} was cancelled: ${who}${reason}`;
	}
	if (outcome === 'no_show') return `they missed the ${k}survey${slot && ` at ${slot}`}${reason}`;
	if (outcome === 'moved') return `the ${k}survey moved${slot && ` from ${slot}`}${newAt && ` to ${newAt}`}${reason}`;
	return 'Survey outcome recorded';
}

/** The line of a `survey.booked` event, with the actor already in words. */
export function surveyBookedText(event: Pick<SalesEvent, 'data'>, actor: string, now: number): string {
	const d = event.data;
	const kind = d.kind === 'onsite' ? 'home' : 'video';
	const source = typeof d.source === 'string' && d.source ? d.source : null;
	if (d.timeOf) {
		const parts = [`${actor} recorded the time of the ${kind} survey${instantOf(d.at as When) === null ? '' : `: ${relativeTime(d.at as When, now)}`}`];
		if (d.automatic && source) parts.push(`from ${source}`);
		if (d.undone) parts.push(`undone${typeof d.undoneBy === 'string' && d.undoneBy ? ` by ${d.undoneBy}` : ''}, back to no time on record`);
		return parts.join(' · ');
	}
	const verb = d.movedFrom ? 'rebooked the' : 'booked a';
	const when = instantOf(d.at as When) === null ? `with ${NO_TIME}` : `for ${relativeTime(d.at as When, now)}`;
	const auto = d.automatic ? ` · booked automatically from ${source ?? 'a call'}` : '';
	return `${actor} ${verb} ${kind} survey ${when}${auto}`;
}
