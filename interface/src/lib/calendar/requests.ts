// Appointment requests in words: how one came, what was asked, the
// confirmation suggested to the customer and the toast once it is booked.

import type { AppointmentRequest } from '$lib/sales-data/records';
import { channelLabel } from '$lib/sales-data/vocabulary';
import { firstName } from '$lib/sales-data/wording/names';
import { appointmentTime, longTime } from '$lib/sales-data/wording/times';
import { clock, instantOf, weekdayDayMonth, type When } from '$lib/time/uk-dates';

export type RequestMode = 'confirm' | 'decline';
export type SurveyKind = 'virtual' | 'onsite';

export const SURVEY_KINDS: readonly { key: SurveyKind; label: string }[] = [
	{ key: 'virtual', label: 'Video survey' },
	{ key: 'onsite', label: 'Home survey' }
];

/** The survey kinds with the request's own first. */
export const kindsFor = (request: Pick<AppointmentRequest, 'kind'>) => (request.kind === 'virtual' ? SURVEY_KINDS : [...SURVEY_KINDS].reverse());

export const requestKind = (request: Pick<AppointmentRequest, 'kind'>): SurveyKind => (request.kind === 'virtual' ? 'virtual' : 'onsite');

/** "via WhatsApp assistant", "via Ann Lee" or "via Text". */
export function requestVia(request: Pick<AppointmentRequest, 'by' | 'channel'>): string {
	const channel = channelLabel(request.channel);
	if (request.by.kind === 'assistant') return `via ${channel} assistant`;
	if (request.by.name) return `via ${request.by.name}`;
	return `via ${channel}`;
}

/** The preferred time as the lists write it, or "" when it does not read. */
export const preferredTime = (request: Pick<AppointmentRequest, 'preferredAt'>) => appointmentTime(request.preferredAt);

export function requestTitle(mode: RequestMode, name: string): string {
	return mode === 'confirm' ? `Confirm ${name}'s appointment` : `Decline ${name}'s request`;
}

/** "Asked for “…” (Mon 14 Sep 09:30) · via Text" */
export function askedFor(request: AppointmentRequest): string {
	const when = preferredTime(request);
	return `Asked for “${request.preferredText}”${when ? ` (${when})` : ''} · ${requestVia(request)}`;
}

export function suggestedWords(name: string, kind: SurveyKind, at: When, company: string): string {
	const first = firstName(name) || 'there';
	const what = kind === 'onsite' ? 'home survey' : 'video survey';
	const when = instantOf(at) === null ? 'the time we agreed' : longTime(at);
	return `Hi ${first}, your ${what} with ${company} is booked for ${when}. Reply here if you need to change it.`;
}

/** "Booked: Mon 14 Sep, 09:30" */
export function bookedToast(at: When): string {
	const when = instantOf(at);
	return when === null ? 'Booked' : `Booked: ${weekdayDayMonth(when)}, ${clock(when)}`;
}

export const DECLINED_TOAST = 'Request declined';
