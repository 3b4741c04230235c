// Handing an appointment to a closer, in words: what the handover screens,
// rows and timeline say before, during and after it.

import type { Handover } from '../records';
import { handoverWait } from './durations';
import { firstName } from './names';
import { appointmentTime } from './times';
import { instantOf, type When } from '$lib/time/uk-dates';

/** "On-site" or "Virtual". */
export const handoverKind = (kind: string | null | undefined) => (kind === 'virtual' ? 'Virtual' : 'On-site');
export const KIND_LABELS = { virtual: 'Virtual', onsite: 'On site' } as const;

export const noteTitle = (fromName: string | null | undefined) => {
	const first = firstName(fromName);
	return first ? `Handover from ${first}` : 'Handover note';
};

const who = (name: string | null | undefined) => name || 'This person';

/** What the one who handed over is told. */
export function afterHandover(name: string | null, closer: string | null, ownerStays: boolean): string {
	const n = who(name);
	if (ownerStays) {
		return closer
			? `${n}: the survey is booked with ${closer}, who becomes the owner at the time of the survey. Until then the lead stays where it is.`
			: `${n}: the survey is in the pool for a closer. The lead stays where it is until the time of the survey.`;
	}
	return closer ? `${n} moved from your leads to ${closer}.` : `${n} moved from your leads to the pool.`;
}

/** What the one who took it from the pool is told. */
export function afterTaking(name: string | null, takingBack: boolean, ownerStays: boolean): string {
	const n = who(name);
	if (ownerStays) {
		return takingBack
			? `${n}: the survey is yours to do again.`
			: `${n}: the survey is yours. It is under Your surveys, and the lead becomes yours at the time of the survey.`;
	}
	return takingBack ? `${n} moved from the pool back to your leads.` : `${n} moved from the pool to your leads.`;
}

export const surveyorNotice = (ownerName: string | null) =>
	`You are doing this survey; ${ownerName || 'its owner'} owns the enquiry until then. You can message, call, add notes, set the next step and record how the survey went. The stage, the owner, archiving and do not contact stay with them or an admin.`;

export function handoverStatus(h: Handover): string {
	if (h.pool && !h.claimedBy) return '· waiting for a closer';
	if (h.claimedBy) return `· taken by ${h.claimedBy.name}`;
	if (h.to) return `· sent to ${h.to.name}`;
	return '';
}

/** "On-site appointment Mon 14 Sep 09:30" */
export const handoverAppointment = (a: { kind: string; at: string } | null) => `${handoverKind(a?.kind)} appointment ${appointmentTime(a?.at)}`;

export function poolRow(h: Handover): string {
	return h.pool && !h.claimedBy ? `${handoverAppointment(h.appointment)} · handed over by ${h.from?.name ?? ''}`.trimEnd() : '';
}

/** The owner line of a person with a handover; nothing without one. */
export function ownerLine(h: Handover | null, ownerName: string | null, viewerUid: string, passesAt: When): string {
	if (!h) return '';
	const time = appointmentTime(h.appointment?.at);
	let survey: string;
	if (h.ownerPassedAt) survey = `booked by ${h.from?.name ?? 'someone'}`;
	else {
		const doer = h.to ?? h.claimedBy;
		if (!doer) survey = `survey ${time}, waiting for a closer`;
		else if (!h.ownerStays) survey = `survey ${time}`;
		else {
			const you = doer.uid === viewerUid;
			const when = instantOf(passesAt) === null ? 'then' : `at ${appointmentTime(passesAt)}`;
			survey = `survey with ${you ? 'you' : doer.name}, ${time} (${you ? 'you become' : 'becomes'} the owner ${when})`;
		}
	}
	return `Owner: ${ownerName || 'nobody'} · ${survey}`;
}

/** "Your survey" or "Survey with Ann", when someone other than the kept owner does it. */
export function surveyChip(h: Handover, viewerUid: string): string {
	const doer = h.to ?? h.claimedBy;
	if (!doer || !h.ownerStays || doer.uid === h.ownerStays.uid) return '';
	return doer.uid === viewerUid ? 'Your survey' : `Survey with ${firstName(doer.name) || doer.name}`;
}

export function surveyLine(h: Handover, viewerUid: string): string {
	const doer = h.to ?? h.claimedBy;
	const becomes = doer?.uid === viewerUid ? 'the lead becomes yours' : `the lead becomes ${doer?.name || 'the closer'}’s`;
	return `${handoverAppointment(h.appointment)} · ${becomes} then`;
}

export function takeTitle(ownerStays: boolean, handedByViewer: boolean): string {
	if (ownerStays) {
		return handedByViewer
			? 'Nobody has taken this survey. Take it back to do it yourself.'
			: 'This survey is waiting for a closer. Take it and it is yours to do; the lead becomes yours at the time of the survey.';
	}
	return handedByViewer
		? 'You handed this lead over and nobody has taken it. Take it back to make it yours again.'
		: 'This lead is waiting for a closer. Take it to make it yours, with its appointment.';
}

export const bookingTitle = (ownerStays: boolean) =>
	ownerStays
		? 'Book the appointment and say who it is with. The lead stays with its owner until the appointment'
		: 'Book the appointment and pass this lead to a closer';

export function afterChoosing(pool: boolean, closerName: string | null, keeper: string | null): string {
	if (pool) {
		return `It stays with ${keeper || 'you'}. The first closer to take it is copied in from then and becomes the owner at the time of the survey.`;
	}
	return `${firstName(closerName) || 'Whoever you choose'} is told now and becomes the owner at the time of the survey; until then it stays with ${keeper || 'you'}.`;
}

export interface HandoverEventWords {
	/** "You", the name or "Someone". */
	actor: string;
	kind: string;
	at: When;
	pool: boolean;
	closer: string | null;
	/** Who keeps the enquiry until the appointment, when someone does. */
	keeper: string | null;
	/** "you", the name or "they", when the handover made its author the owner. */
	becameOwner: string | null;
}

export function handoverEventText(e: HandoverEventWords): string {
	const appointment = handoverAppointment({ kind: e.kind, at: String(e.at ?? '') });
	const kindWords = e.kind === 'virtual' ? 'a virtual' : 'an on-site';
	const time = appointmentTime(e.at);
	let text: string;
	if (!e.keeper) text = `${e.actor} handed this to ${e.pool ? 'the pool' : e.closer || 'a closer'} · ${appointment}`;
	else if (e.pool || !e.closer) {
		text = `${e.actor} booked ${kindWords} appointment for ${time} and put it in the pool for a closer · it stays with ${e.keeper} until the appointment`;
	} else {
		text = `${e.actor} booked ${kindWords} appointment with ${e.closer} for ${time} · ${e.closer} becomes the owner then; until then it stays with ${e.keeper}`;
	}
	return e.becameOwner ? `${text} · nobody owned it, so ${e.becameOwner} became the owner` : text;
}

export const ownershipPassedText = (closer: string | null, surveyDone: boolean, bookedBy: string | null) =>
	`Ownership passed to ${closer || 'the closer'} ${surveyDone ? 'when the survey was recorded as done' : 'at the time of the survey'}${bookedBy ? ` (booked by ${bookedBy})` : ''}`;

/** The note left when someone takes a survey from the pool (activity type `survey_handover`). */
export function takenFromPoolNote(name: string, takingBack: boolean, waitedMs: number | null, passesAt: When): string {
	if (takingBack) return `${name} took the survey back from the pool and is doing it themselves`;
	const wait = waitedMs === null ? '' : `, ${handoverWait(waitedMs)} later`;
	return `${name} took the survey from the pool${wait} · becomes the owner at ${appointmentTime(passesAt)}`;
}
export const TAKEN_NOTE_ACTIVITY = 'survey_handover';

export function takenFromPoolEvent(actor: string, takingBack: boolean, waitedMs: number | null): string {
	if (takingBack) return `${actor} took it back from the pool`;
	return `${actor} took it from the pool${waitedMs === null ? '' : `, ${handoverWait(waitedMs)} later`}`;
}

/** Whether an event belongs to a handover: its booking, or an owner change it made other than the pass at the appointment. */
export function belongsToHandover(event: { type: string; data: Record<string, unknown> }, handoverId: string): boolean {
	if (event.data.handoverId !== handoverId) return false;
	if (event.type === 'survey.booked') return true;
	return event.type === 'owner.set' && (event.data.via === 'handover' || !!event.data.atHandover) && !event.data.atAppointment;
}
