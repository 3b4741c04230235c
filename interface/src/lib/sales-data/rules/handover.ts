// Handing an appointment to a closer: the checks the website makes (in its
// order, with its status), the form's own checks, who may take it, and when
// ownership passes.

import type { Handover, Rep } from '../records';
import { canOwnEnquiries, isOfficeRole, isRole } from '$lib/access/roles';
import { isOpenStage } from '../vocabulary';
import { handoverWait } from '../wording/durations';
import { handoverAppointment } from '../wording/handover';
import { instantOf } from '$lib/time/uk-dates';

export interface Refusal {
	status: number;
	message: string;
	reason?: string;
}

export interface HandoverCase {
	viewer: { uid: string; role: string };
	owner: { uid: string; name: string | null } | null;
	archived: boolean;
	contactStopped: boolean;
	stage: string;
	/** A handover already waiting in the pool. */
	inPool: boolean;
	to: { pool: true } | { pool: false; uid: string; canOwn: boolean };
}

export function handoverRefusal(c: HandoverCase): Refusal | null {
	const mine = !c.owner || c.owner.uid === c.viewer.uid;
	if (!isRole(c.viewer.role, 'sales') && !isOfficeRole(c.viewer.role) && !mine) {
		return { status: 403, message: `${c.owner?.name || 'Someone'} is working this enquiry — only sales or the office can hand it over` };
	}
	if (c.archived) return { status: 409, message: 'This lead is archived; restore it first' };
	if (c.contactStopped) return { status: 409, message: 'They asked not to be contacted' };
	if (!isOpenStage(c.stage)) return { status: 409, message: 'Their enquiry is closed; reopen it before handing it over' };
	if (c.inPool) return { status: 409, message: 'This lead is already waiting for a closer; take it back before handing it over again' };
	if (!c.owner && !canOwnEnquiries(c.viewer.role)) {
		return { status: 409, message: 'Nobody owns this enquiry and your login can’t own one. Set its owner first, then hand it over' };
	}
	if (c.to.pool) return null;
	if (c.to.uid === c.viewer.uid) return { status: 400, message: 'Choose someone else, or put it in the pool' };
	if (c.owner && c.to.uid === c.owner.uid) return { status: 400, message: `${c.owner.name || 'They'} already owns this enquiry` };
	if (!c.to.canOwn) return { status: 400, message: 'That person can’t own enquiries (sales or admin, active)' };
	return null;
}

const YEAR_MS = 365 * 86_400_000;

/** The time checks a handover and a moved appointment share. */
export function appointmentTimeProblem(at: string | null | undefined, now: number): string | null {
	const when = instantOf(at);
	if (when === null) return 'Choose the appointment’s date and time';
	if (when <= now) return 'That appointment time has already passed';
	if (when - now > YEAR_MS) return 'That appointment is more than a year away';
	return null;
}

export interface HandoverForm {
	at: string | null;
	note: string;
	pool: boolean;
	toUid: string | null;
}

export function handoverFormProblem(form: HandoverForm, now: number): string | null {
	const time = appointmentTimeProblem(form.at, now);
	if (time) return time;
	const note = form.note.trim();
	if (!note) return 'Write a handover note: what you learned on the call';
	if (note.length < 15 || note.split(/\s+/).length < 3) {
		return 'The handover note needs at least a sentence: what they want and what to do next';
	}
	if (note.length > 2000) return 'The handover note is too long';
	if (!form.pool && !form.toUid) return 'Choose who to send it to, or tick the pool';
	return null;
}

export const clashQuestion = (closer: string, name: string, time: string) =>
	`${closer} already has an appointment with ${name} at ${time}. Hand it over anyway?`;

/** The closers one may choose: active reps (all when none is), not oneself or the owner, by name. */
export function closerChoices(reps: readonly Rep[], viewerUid: string, ownerUid: string | null): Rep[] {
	const active = reps.filter((r) => r.active);
	return (active.length ? active : reps).filter((r) => r.uid !== viewerUid && r.uid !== ownerUid).sort((a, b) => a.name.localeCompare(b.name, 'en-GB'));
}

export function isWaitingInPool(h: Handover, ownerUid: string | null): boolean {
	return h.pool && (!h.ownerStays ? !ownerUid : !h.appointmentEnded);
}

export const takeAction = (h: Handover, viewerUid: string) => (h.from?.uid === viewerUid ? 'take_back' : 'take');
export const takeLabel = (h: Handover, viewerUid: string) => (takeAction(h, viewerUid) === 'take_back' ? 'Take it back' : 'Take it');

/** The refusal of a take that lost the race. */
export function takeRaceRefusal(takerUid: string | null, takerName: string | null, viewerUid: string, takenAt: number | null, now: number): Refusal {
	if (takerUid === viewerUid) return { status: 409, reason: 'already_owned', message: 'This one is already yours' };
	const who = takerName || 'Someone else';
	const ago = takenAt === null ? 0 : now - takenAt;
	const when = ago <= 120_000 ? 'a moment ago' : `${handoverWait(ago)} ago`;
	return { status: 409, reason: 'already_owned', message: `${who} took this one ${when}` };
}

export const NOT_POOLED: Refusal = { status: 409, reason: 'not_pooled', message: 'This lead is not waiting in the pool' };
export const CANNOT_TAKE: Refusal = { status: 403, message: 'Only someone who works leads (sales or admin, active) can take one' };

const FIVE_MIN = 300_000;

/** Ownership passes at the first whole five-minute mark after the appointment. */
export function ownershipPassesAt(appointmentAt: string): string | null {
	const at = instantOf(appointmentAt);
	return at === null ? null : new Date((Math.floor(at / FIVE_MIN) + 1) * FIVE_MIN).toISOString();
}

export function pooledRow(h: Handover, now: number): string {
	const from = h.from?.name;
	const since = instantOf(h.pooledAt ?? h.at);
	const by = from && since !== null ? ` · handed over by ${from} ${handoverWait(now - since)} ago` : '';
	return `Waiting for a closer · ${handoverAppointment(h.appointment)}${by}`;
}

export function notePreview(note: string): string {
	const line =
		note
			.split('\n')
			.find((l) => l.trim())
			?.trim() ?? '';
	return line.length > 140 ? `${line.slice(0, 139)}…` : line;
}
