// "Log what happened": the named entries that match the office's way of
// logging leads, which of them a user sees, what each asks before it is sent,
// the body it sends and the line that says what it will do.

import { hasAllScreens } from '$lib/access';
import { CLOSED_REASONS, isOpenStage, stageLabel } from '$lib/sales-data/vocabulary';
import { typedAmount } from '$lib/money/money';
import { clock, instantOf } from '$lib/time/uk-dates';

export type LogGroup = 'tried' | 'spoke' | 'booked' | 'closed' | 'other';
export type LogAsk = 'nothing' | 'reason' | 'lost_reason' | 'amount' | 'booking' | 'confirm' | 'cancel_reason';
export type LogSend = 'log' | 'booking' | 'won' | 'cancelled' | 'form';

export interface LogEntry {
	id: string;
	label: string;
	hint: string;
	group: LogGroup;
	send: LogSend;
	asks: LogAsk;
}

const e = (id: string, label: string, hint: string, group: LogGroup, send: LogSend, asks: LogAsk): LogEntry => ({ id, label, hint, group, send, asks });

export const LOG_ENTRIES: readonly LogEntry[] = [
	e('first_call', 'First Call', 'Called: no answer, 1st try', 'tried', 'log', 'nothing'),
	e('second_call', 'Second Call', 'Called: no answer, 2nd try', 'tried', 'log', 'nothing'),
	e('third_call', 'Third Call', 'Called: no answer, 3rd try', 'tried', 'log', 'nothing'),
	e('fourth_call', 'Fourth Call', 'Called: no answer, 4th try', 'tried', 'log', 'nothing'),
	e('no_answer', 'No Answer', 'Called: no answer', 'tried', 'log', 'nothing'),
	e('left_message', 'Left Message', 'Called: left voicemail', 'tried', 'log', 'nothing'),
	e('left_email', 'Left Email', 'Emailed them from your own mailbox', 'tried', 'log', 'nothing'),
	e('texted', 'Texted them', 'From your own phone', 'tried', 'log', 'nothing'),
	e('contacted', 'Contacted', 'Spoke to them, not through GoTo', 'spoke', 'log', 'nothing'),
	e('in_talks', 'In Talks', 'Talking it over with them', 'spoke', 'log', 'nothing'),
	e('qualified', 'Qualified', 'Spoke to them: a real prospect', 'spoke', 'log', 'nothing'),
	e('not_interested', 'Not interested', 'Asks why; can mark it Lost', 'spoke', 'log', 'reason'),
	e('virtual_appointment', 'Virtual Appointment Booked', 'Book the time, or time to follow', 'booked', 'booking', 'booking'),
	e('home_appointment', 'Home Appointment Booked', 'Book the time, or time to follow', 'booked', 'booking', 'booking'),
	e('quote_sent', 'Quote Sent', 'You gave them a price', 'booked', 'log', 'amount'),
	e('sent_to_office', 'Sent to Office', 'Hands it on to the office', 'closed', 'log', 'confirm'),
	e('converted', 'Converted', 'Won: makes the job', 'closed', 'won', 'confirm'),
	e('disqualified', 'Disqualified', 'Lost: not suitable, with why', 'closed', 'log', 'lost_reason'),
	e('lost', 'Lost', 'Lost, with the reason', 'closed', 'log', 'lost_reason'),
	e('cancelled', 'Cancelled', 'A Won order cancelled, with why', 'closed', 'cancelled', 'cancel_reason'),
	e('other', 'Other…', 'Write out what happened', 'other', 'form', 'nothing')
];

export const LOG_GROUPS: readonly { key: LogGroup; label: string }[] = [
	{ key: 'tried', label: 'Tried them' },
	{ key: 'spoke', label: 'Spoke to them' },
	{ key: 'booked', label: 'Booked' },
	{ key: 'closed', label: 'Handed on or closed' },
	{ key: 'other', label: 'Anything else' }
];

/** Entries the website takes as the `entry` of a log report. */
export const isLoggableEntry = (id: string) => LOG_ENTRIES.some((x) => x.id === id && x.send !== 'won' && x.send !== 'cancelled' && x.send !== 'form');

export type LogAccess = 'all' | 'surveyor' | 'notes';

export function logAccess(s: { lockOwner: unknown; surveyor: boolean; canMessage: boolean }): LogAccess {
	if (!s.lockOwner) return 'all';
	return s.surveyor || s.canMessage ? 'surveyor' : 'notes';
}

const SURVEYOR_ENTRIES = new Set(['first_call', 'second_call', 'third_call', 'fourth_call', 'no_answer', 'left_message', 'contacted', 'other']);
const OPEN_ONLY = new Set(['converted', 'lost', 'disqualified', 'virtual_appointment', 'home_appointment']);

export function visibleEntries(access: LogAccess, stage: string, archived: boolean): LogEntry[] {
	if (access === 'notes') return LOG_ENTRIES.filter((x) => x.id === 'other');
	if (access === 'surveyor') return LOG_ENTRIES.filter((x) => SURVEYOR_ENTRIES.has(x.id));
	const open = isOpenStage(stage);
	return LOG_ENTRIES.filter((x) => {
		if (OPEN_ONLY.has(x.id)) return open && !archived;
		if (x.id === 'quote_sent') return !archived && (open || stage === 'lost' || stage === 'no_response');
		if (x.id === 'cancelled') return stage === 'won' && !archived;
		return true;
	});
}

/** The lost reasons an entry offers, and the one chosen at first. */
export function lostReasons(id: string): { keys: string[]; initial: string } {
	if (id === 'disqualified') return { keys: ['not_suitable', 'not_homeowner', 'roof_unsuitable', 'wrong_number'], initial: 'not_suitable' };
	return { keys: CLOSED_REASONS.map((r) => r.key), initial: 'other' };
}

export const STAYS = 'The stage stays as it is.';

export function effectLine(id: string, markLost = false): string {
	switch (id) {
		case 'contacted':
		case 'in_talks':
		case 'qualified':
			return 'A New enquiry becomes Connected.';
		case 'not_interested':
			return markLost ? 'The enquiry becomes Lost.' : STAYS;
		case 'virtual_appointment':
		case 'home_appointment':
			return 'Time to follow: the enquiry becomes Survey booked with no time until you give it.';
		case 'quote_sent':
			return 'The enquiry becomes Quoted.';
		case 'disqualified':
		case 'lost':
			return 'The enquiry becomes Lost.';
		case 'converted':
			return 'The enquiry becomes Won.';
		case 'cancelled':
			return 'The order becomes Cancelled.';
		case 'sent_to_office':
		case 'other':
			return STAYS;
		default:
			return 'Counted as tried. The stage stays as it is until you speak to them or they reply.';
	}
}

export interface LogForm {
	note: string;
	/** The When field's time when the user changed it, else null. */
	changedAt: string | null;
	reason: string;
	markLost: boolean;
	mayMarkLost: boolean;
	lostReason: string;
	amount: string;
	/** For a booking entry: how the user chose to go on. */
	booking: 'book' | 'follow' | null;
}

export type LogPlan =
	{ kind: 'report'; body: Record<string, unknown> } | { kind: 'book'; surveyKind: 'onsite' | 'virtual' } | { kind: 'problem'; message: string };

/** "£7,500" → 7500; null for anything that is not a number. */
export function pounds(text: string): number | null {
	const amount = typedAmount(text);
	return Number.isNaN(amount) ? null : amount;
}

/** What pressing "Log" sends for a log entry, or why it cannot. */
export function logPlan(id: string, form: LogForm): LogPlan {
	const entry = LOG_ENTRIES.find((x) => x.id === id);
	if (entry?.asks === 'booking') {
		if (form.booking === 'book') return { kind: 'book', surveyKind: id === 'home_appointment' ? 'onsite' : 'virtual' };
		if (form.booking !== 'follow') return { kind: 'problem', message: 'Book the time, or choose time to follow' };
	}
	if (!isLoggableEntry(id)) return { kind: 'problem', message: 'That cannot be logged here' };
	const body: Record<string, unknown> = { kind: 'log', entry: id };
	const note = form.note.trim();
	if (note) body.note = note;
	if (form.changedAt) body.at = form.changedAt;
	if (entry?.asks === 'reason') {
		const reason = form.reason.trim();
		if (!reason) return { kind: 'problem', message: 'Say why they are not interested' };
		body.reason = reason;
		body.lost = form.mayMarkLost && form.markLost;
	}
	if (entry?.asks === 'lost_reason') body.lostReason = form.lostReason;
	if (entry?.asks === 'amount' && form.amount.trim()) {
		const price = pounds(form.amount);
		if (price === null || price < 0) return { kind: 'problem', message: 'The amount should be a number of pounds' };
		body.price = price;
	}
	return { kind: 'report', body };
}

/** "Ann: First Call logged. Stage moved from New to Connected." */
export function loggedText(firstName: string, label: string, before: string, after: string): string {
	const head = firstName ? `${firstName}: ` : '';
	const stage = before === after ? `Stage stays ${stageLabel(after)}.` : `Stage moved from ${stageLabel(before)} to ${stageLabel(after)}.`;
	return `${head}${label} logged. ${stage}`;
}

export const UNDO_LINE_MS = 10_000;
const REMOVE_WITHIN_MS = 86_400_000;

/** A reported event may be removed by whoever reported it, or a role with every screen, within a day of the report. */
export function mayRemoveReport(event: { data: Record<string, unknown> }, viewer: { uid: string; role: string }, now: number): boolean {
	if (!event.data.reported) return false;
	const by = event.data.reportedBy as { uid?: unknown } | undefined;
	if (by?.uid !== viewer.uid && !hasAllScreens(viewer.role)) return false;
	const at = instantOf(event.data.reportedAt as string);
	return at !== null && now - at < REMOVE_WITHIN_MS;
}

/** The question a 409 `duplicate` asks; `what` names the kind in the report form. */
export function duplicateQuestion(at: string | null, what?: 'call' | 'email' | 'text'): string {
	const time = at ? clock(at) : '';
	const when = time ? ` at ${time}` : ' around then';
	return `The system already has ${what ? `a ${what}` : 'one'}${when}. Log this one anyway?`;
}

export interface ReportKind {
	key: string;
	label: string;
	hint: string;
}

export const REPORT_KINDS: readonly ReportKind[] = [
	{ key: 'call', label: 'Called from mobile', hint: 'You rang them from your own phone' },
	{ key: 'text', label: 'Texted from mobile', hint: 'You texted or WhatsApped them from your own phone' },
	{ key: 'email', label: 'Emailed from my own account', hint: 'You emailed them from your own mailbox, not from here' },
	{ key: 'inbound', label: 'They contacted me', hint: 'They rang, texted or emailed you directly' },
	{ key: 'survey_booked', label: 'Survey booked', hint: 'A survey was agreed outside the system' },
	{ key: 'survey_done', label: 'Survey done', hint: 'The survey has taken place' },
	{ key: 'quote', label: 'Quote given', hint: 'You told or sent them a price outside the system' },
	{ key: 'note', label: 'Note', hint: 'Anything else worth keeping; it changes nothing' }
];

export function reportKinds(access: LogAccess, surveyor: boolean): ReportKind[] {
	if (access === 'all') return [...REPORT_KINDS];
	const keys = surveyor ? ['call', 'survey_done', 'note'] : ['call', 'note'];
	return REPORT_KINDS.filter((k) => keys.includes(k.key));
}

export const CALL_OUTCOME_CHOICES = [
	{ key: 'no_answer', label: 'No answer' },
	{ key: 'voicemail', label: 'Left a voicemail' },
	{ key: 'answered', label: 'Spoke to them' }
] as const;

export const INBOUND_CHOICES = [
	{ key: 'call', label: 'They rang' },
	{ key: 'text', label: 'They texted' },
	{ key: 'email', label: 'They emailed' }
] as const;
