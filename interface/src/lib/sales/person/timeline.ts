// How a person's events become the conversation of the Chat tab: which show,
// their day groups, the kind of row each is drawn as, and every row's words.

import type { SalesEvent } from '$lib/sales-data/records';
import { timelineOrder } from '$lib/sales-data/rules/timeline';
import { channelLabel, closedReasonLabel, stageLabel } from '$lib/sales-data/vocabulary';
import { actorText } from '$lib/sales-data/wording/actors';
import { surveyBookedText, surveyOutcomeText } from '$lib/sales-data/wording/appointments';
import { handoverWait } from '$lib/sales-data/wording/durations';
import { handoverEventText } from '$lib/sales-data/wording/handover';
import { ukOffsetMs } from '$lib/time/uk-time';
import { dayHeading, relativeTime } from '$lib/sales-data/wording/times';
import { wholePounds } from '$lib/money/money';
import { instantOf } from '$lib/time/uk-dates';
import { nonEmpty, numOrNull } from '$lib/records/read';

export type TimelineFilter = 'all' | 'note' | 'call' | 'sms' | 'whatsapp' | 'email';

export interface Viewing {
	viewerUid: string;
	now: number;
	companyName: string;
}

const DAY_MS = 86_400_000;

/** A hand-over's booking and owner change are told by the `handover` event itself. */
export function isHandoverCompanion(e: Pick<SalesEvent, 'type' | 'data'>): boolean {
	if (!nonEmpty(e.data.handoverId)) return false;
	if (e.type === 'survey.booked') return true;
	return e.type === 'owner.set' && !e.data.atAppointment && (e.data.via === 'handover' || !!e.data.atHandover);
}

function passes(e: SalesEvent, filter: TimelineFilter): boolean {
	if (filter === 'all') return true;
	if (filter === 'note') return e.type === 'note';
	return e.channel === filter;
}

export interface DayGroup {
	heading: string;
	events: SalesEvent[];
}

/** The events that show under `filter`, in time order, in runs of one UK day. */
export function dayGroups(events: readonly SalesEvent[], filter: TimelineFilter, now: number): DayGroup[] {
	const ordered = timelineOrder(events.filter((e) => !isHandoverCompanion(e) && passes(e, filter)));
	const groups: DayGroup[] = [];
	// The heading is worded once per UK day: wording it per event was most of a long timeline's cost.
	let day: number | null = null;
	for (let i = 0; i < ordered.events.length; i++) {
		const at = ordered.at[i];
		const today = Number.isFinite(at) ? Math.floor((at + ukOffsetMs(at)) / DAY_MS) : null;
		if (groups.length && today === day) groups[groups.length - 1].events.push(ordered.events[i]);
		else groups.push({ heading: dayHeading(at, now), events: [ordered.events[i]] });
		day = today;
	}
	return groups;
}

export const emptyText = (filter: TimelineFilter) => (filter === 'all' ? 'Nothing here yet.' : 'Nothing here on this channel.');

export type RowKind = 'reported' | 'bubble' | 'note' | 'row';

export function rowKind(e: Pick<SalesEvent, 'type' | 'data'>): RowKind {
	if (e.data.reported) return 'reported';
	if (e.type === 'message.in' || e.type === 'message.out' || e.type === 'automation.would_send') return 'bubble';
	return e.type === 'note' ? 'note' : 'row';
}

const REPORTED_CALL: Record<string, string> = {
	answered: 'answered, spoke to them',
	no_answer: 'no answer',
	voicemail: 'left a voicemail'
};

function reportedKind(e: SalesEvent): string {
	const phone = nonEmpty(e.data.fromPhone);
	switch (e.type) {
		case 'call.out':
			return `${phone ? `Called from mobile (${phone})` : 'Called from their own phone'}: ${REPORTED_CALL[e.outcome ?? ''] ?? 'outcome not given'}`;
		case 'call.in':
			return 'They rang, answered on their own phone';
		case 'message.out':
			if (e.channel === 'email') return 'Emailed from their own account';
			return phone ? `Texted from mobile (${phone})` : 'Texted from their own phone';
		case 'message.in':
			return e.channel === 'email' ? 'They emailed' : 'They texted';
		case 'survey.booked':
			return e.data.kind === 'onsite' ? 'Home survey booked' : 'Video survey booked';
		case 'survey.outcome':
			return 'Survey done';
		case 'quote.sent': {
			const price = numOrNull(e.data.price) ?? 0;
			return price > 0 ? `Quote given: ${wholePounds(price)}` : 'Quote given';
		}
		default:
			return 'Note';
	}
}

/** "Called from mobile (07700 900123): no answer · reported by Ann · rang twice" */
export function reportedLine(e: SalesEvent): string {
	const by = nonEmpty((e.data.reportedBy as { name?: unknown } | undefined)?.name);
	const words = nonEmpty(e.body?.trim()) ?? nonEmpty(typeof e.data.note === 'string' ? e.data.note.trim() : null);
	return [reportedKind(e), by ? `reported by ${by}` : 'reported', words].filter(Boolean).join(' · ');
}

/** "2 m 5 s", "45 s", or nothing for no time. */
export function talkLength(seconds: number | null | undefined): string {
	const s = Math.round(seconds ?? 0);
	if (!(s > 0)) return '';
	return s < 60 ? `${s} s` : `${Math.floor(s / 60)} m ${s % 60} s`;
}

export type Correction = { from: string; by: { kind: 'summary' } | { kind: 'person'; uid: string | null; name: string } };

/** A call's correction when its data holds a readable one. */
export function callCorrection(e: Pick<SalesEvent, 'type' | 'data'>): Correction | null {
	if (e.type !== 'call.out') return null;
	const from = e.data.correctedFrom;
	if (from !== 'answered' && from !== 'voicemail' && from !== 'no_answer') return null;
	const by = e.data.correctedBy as Record<string, unknown> | undefined;
	if (by?.kind === 'summary') return { from, by: { kind: 'summary' } };
	if (by?.kind === 'person') return { from, by: { kind: 'person', uid: nonEmpty(by.uid), name: nonEmpty(by.name) ?? 'a member of staff' } };
	return null;
}

/** "corrected from the recording: …", "corrected by you" or "corrected by <name>". */
export function correctionLine(c: Correction, e: SalesEvent, viewerUid: string): string {
	if (c.by.kind === 'summary') {
		const why = nonEmpty(e.data.reachedWhy);
		return why ? `corrected from the recording: ${why}` : 'corrected from the recording';
	}
	return c.by.uid === viewerUid ? 'corrected by you' : `corrected by ${c.by.name}`;
}

const CALL_WORDS: Record<string, string> = {
	answered: 'spoke',
	no_answer: 'no answer',
	voicemail: 'voicemail',
	busy: 'busy',
	failed: "didn't connect",
	cancelled: 'cancelled'
};

function correctedWord(e: SalesEvent): string | null {
	if (e.outcome === 'no_answer') return 'no answer';
	if (e.outcome !== 'voicemail') return null;
	if (e.data.leftMessage === true) return 'left a voicemail';
	if (e.data.leftMessage === false) return 'voicemail, no message left';
	return 'voicemail';
}

function callOutText(e: SalesEvent, actor: string): string {
	const corrected = callCorrection(e) !== null;
	const length = e.outcome === 'answered' ? talkLength(e.talkSec) : corrected ? talkLength(numOrNull(e.data.gotoTalkSec) ?? e.durationSec) : '';
	const word = (corrected ? correctedWord(e) : null) ?? CALL_WORDS[e.outcome ?? ''] ?? '';
	return [actor === 'You' ? 'You rang' : `${actor} rang`, length, word].filter(Boolean).join(' · ');
}

function ownerText(e: SalesEvent, actor: string, v: Viewing): string {
	const d = e.data;
	const name = nonEmpty(d.name);
	if (d.atAppointment) {
		const when = d.early ? 'when the survey was recorded as done' : 'at the time of the survey';
		const booked = nonEmpty(d.bookedBy);
		return `Ownership passed to ${name ?? 'the closer'} ${when}${booked ? ` (booked by ${booked})` : ''}`;
	}
	if (d.fromPool) {
		const taker = e.by.uid && e.by.uid === v.viewerUid ? 'You' : (name ?? (actor || 'Someone'));
		if (d.takeBack) return `${taker} took it back from the pool`;
		const waited = numOrNull(d.waitedMs);
		return `${taker} took it from the pool${waited === null ? '' : `, ${handoverWait(waited)} later`}`;
	}
	const old = nonEmpty(d.fromName);
	let text: string;
	if (d.via === 'claim') text = `Lead owner: claimed by ${name ?? actor}`;
	else if (name && old) text = `Lead owner changed from ${old} to ${name} by ${actor}`;
	else if (name) text = `Owner: ${name}`;
	else if (old) text = `Lead owner removed by ${actor} (was ${old})`;
	else text = `${actor} gave them back to the team`;
	const words = nonEmpty(e.body?.trim()) ?? nonEmpty(typeof d.note === 'string' ? d.note.trim() : null);
	return words ? `${text} · ${words}` : text;
}

function handoverText(e: SalesEvent, actor: string, v: Viewing): string {
	const d = e.data;
	const appointment = d.appointment as { kind?: unknown; at?: unknown } | undefined;
	if (instantOf(appointment?.at as string) === null) return `${actor} handed this over`;
	const giverUid = nonEmpty((d.from as { uid?: unknown } | undefined)?.uid) ?? e.by.uid;
	const giverIsViewer = !!giverUid && giverUid === v.viewerUid;
	const giver = giverIsViewer ? 'You' : (nonEmpty((d.from as { name?: unknown } | undefined)?.name) ?? nonEmpty(e.by.name) ?? 'Someone');
	const stays = d.ownerStays as { uid?: unknown; name?: unknown } | undefined;
	const keeper = stays ? (giverIsViewer && stays.uid === v.viewerUid ? 'you' : (nonEmpty(stays.name) ?? 'its owner')) : null;
	return handoverEventText({
		actor: giver,
		kind: nonEmpty(appointment?.kind) ?? 'onsite',
		at: appointment?.at as string,
		pool: !!d.pool,
		closer: nonEmpty((d.to as { name?: unknown } | undefined)?.name),
		keeper,
		becameOwner: d.becameOwner ? (giverIsViewer ? 'you' : giver === 'Someone' ? 'they' : giver) : null
	});
}

/** The words of an event drawn as a plain row. */
export function eventText(e: SalesEvent, v: Viewing): string {
	const actor = actorText(e.by, v.viewerUid, v.companyName);
	const body = nonEmpty(e.body?.trim());
	const d = e.data;
	switch (e.type) {
		case 'lead.arrived':
			return body ? `Enquiry arrived · ${body}` : 'Enquiry arrived';
		case 'call.out':
			return callOutText(e, actor);
		case 'call.in': {
			const by = e.by.kind === 'person' ? nonEmpty(e.by.name) : null;
			const length = e.talkSec !== null ? talkLength(e.talkSec) : '';
			return `They rang in · answered${by ? ` by ${by}` : ''}${length ? ` · ${length}` : ''}`;
		}
		case 'call.missed':
			return e.durationSec !== null ? `Missed call (rang ${e.durationSec} s)` : 'Missed call';
		case 'stage.set': {
			const stage = nonEmpty(d.stage) ?? '';
			const reason = nonEmpty(d.reason);
			let text = stage === 'reopen' ? `${actor} · Reopened` : `${actor} · ${stageLabel(stage)}`;
			if (reason) text += `: ${closedReasonLabel(reason).toLowerCase()}`;
			return body ? `${text} · ${body}` : text;
		}
		case 'survey.booked':
			return surveyBookedText(e, actor, v.now);
		case 'survey.outcome': {
			const sentence = surveyOutcomeText(e);
			const known = sentence && sentence !== 'Survey outcome recorded';
			const head = known ? `${actor} recorded: ${sentence}` : `Survey: ${nonEmpty(d.outcome) ?? 'recorded'}`;
			return body ? `${head} · ${body}` : head;
		}
		case 'quote.sent': {
			const head = `${actor} sent a quote · ${wholePounds(numOrNull(d.price) ?? 0)}`;
			return body ? `${head} · ${body}` : head;
		}
		case 'next_step.set': {
			if (d.clear) return `${actor} cleared the next step`;
			const note = nonEmpty(d.note);
			return `${actor} set the next step: ${nonEmpty(d.how) ?? 'call'} ${relativeTime(d.at as string, v.now)}${note ? ` · ${note}` : ''}`;
		}
		case 'handover':
			return handoverText(e, actor, v);
		case 'owner.set':
			return ownerText(e, actor, v);
		case 'item.dismissed':
			return body ? `${actor} dismissed it: ${body}` : `${actor} dismissed it`;
		case 'keep_open':
			return `${actor} kept the enquiry open`;
		case 'contact_stop': {
			if (d.lifted) return 'Contact allowed again';
			const reason = nonEmpty(d.reason);
			return reason ? `Do not contact: ${reason}` : 'Do not contact';
		}
		case 'vantory.stage':
			return `Vantory: ${nonEmpty(d.stage) ?? ''}`;
		case 'assistant.action':
			return `${v.companyName} assistant: ${body ?? 'The assistant did something'}`;
		default:
			return body ?? e.type;
	}
}

/** "Undo" stands under an assistant's action, or an automation's stage change, that can still be undone. */
export const offersUndo = (e: Pick<SalesEvent, 'type' | 'by' | 'data'>) =>
	(e.type === 'assistant.action' || (e.type === 'stage.set' && e.by.kind === 'automation')) && e.data.undoable !== false && !e.data.undone;

/** The header words of a message bubble, before " · <time>". */
export function bubbleHeader(e: SalesEvent, v: Viewing): string {
	const actor = actorText(e.by, v.viewerUid, v.companyName);
	const contact = e.type === 'lead.arrived' ? null : (e.data.contactMessage as { team?: unknown } | undefined);
	let head: string;
	if (e.type === 'automation.would_send') head = `Would send · ${actor}`;
	else if (e.type === 'message.out') head = e.bulk ? `${actor} · batch` : actor;
	else if (contact && nonEmpty((contact as { messageId?: unknown }).messageId))
		head = contact.team === 'hello' ? 'Contact message · existing customer' : 'Contact message · quote in progress';
	else head = e.channel ? channelLabel(e.channel) : 'Message';
	return `${head} · ${relativeTime(e.occurredAt, v.now)}`;
}

/** "Photo (open in WhatsApp)", "Attachment (…)" or "<n> attachments (…)"; empty without media. */
export function mediaLine(media: readonly { contentType: string }[] | undefined): string {
	if (!media?.length) return '';
	if (media.length > 1) return `${media.length} attachments (open in WhatsApp)`;
	return media[0].contentType.startsWith('image/') ? 'Photo (open in WhatsApp)' : 'Attachment (open in WhatsApp)';
}

/** "512 B", "12 KB", "3.4 MB". */
export function attachmentSize(bytes: number): string {
	if (bytes < 1024) return `${bytes} B`;
	if (bytes < 1_048_576) return `${Math.round(bytes / 1024)} KB`;
	return `${(bytes / 1_048_576).toFixed(1)} MB`;
}

export interface ContactMessage {
	messageId: string;
	team: 'sales' | 'hello';
	emailTo: string | null;
	emailStatus: 'pending' | 'sent' | 'failed' | null;
	emailError: string | null;
	emailSince: string | null;
	handled: boolean;
}

export function readContactMessage(value: unknown): ContactMessage | null {
	const v = (value && typeof value === 'object' ? value : {}) as Record<string, unknown>;
	const messageId = nonEmpty(v.messageId);
	if (!messageId) return null;
	const status = v.emailStatus;
	return {
		messageId,
		team: v.team === 'hello' ? 'hello' : 'sales',
		emailTo: nonEmpty(v.emailTo),
		emailStatus: status === 'pending' || status === 'sent' || status === 'failed' ? status : null,
		emailError: nonEmpty(v.emailError),
		emailSince: nonEmpty(v.emailSince),
		handled: v.handled === true
	};
}

const UNCONFIRMED_MS = 600_000;

export interface Delivery {
	chip: string;
	failed: boolean;
	/** Whether a resend is worth offering (the caller checks the role). */
	resendable: boolean;
}

export function contactDelivery(m: ContactMessage, now: number): Delivery | null {
	const at = m.emailTo?.includes('@') ? m.emailTo.slice(0, m.emailTo.indexOf('@') + 1) : null;
	if (m.emailStatus === 'sent') return { chip: at ? `Emailed to ${at}` : 'Emailed', failed: false, resendable: false };
	if (m.emailStatus === 'failed') {
		const why = (m.emailError ?? '').replace(/^resend api error:\s*/i, '');
		return { chip: why ? `Email failed: ${why}` : 'Email failed', failed: true, resendable: true };
	}
	if (m.emailStatus === 'pending') {
		const since = instantOf(m.emailSince);
		if (since !== null && now - since >= UNCONFIRMED_MS) {
			return { chip: at ? `Email to ${at} not confirmed` : 'Email not confirmed', failed: true, resendable: true };
		}
		return { chip: at ? `Emailing ${at}` : 'Emailing', failed: false, resendable: false };
	}
	return null;
}

const WEEK_MS = 604_800_000;
const VERBS: Record<string, string> = { email: 'emailed', whatsapp: 'WhatsApped', sms: 'texted' };

/** "Elsewhere: …" when the Chat tab is filtered to one channel: the latest three on other channels this week. */
export function elsewhereLine(events: readonly SalesEvent[], filter: TimelineFilter, v: Viewing): string {
	if (filter === 'all') return '';
	const parts: { at: number; text: string }[] = [];
	for (const e of events) {
		const at = instantOf(e.occurredAt);
		if (at === null || v.now - at > WEEK_MS || at > v.now) continue;
		const channel = e.type.startsWith('call.') ? 'call' : e.type.startsWith('message.') ? e.channel : null;
		if (!channel || channel === filter) continue;
		const time = relativeTime(at, v.now);
		const who = e.by.kind === 'customer' ? 'they' : e.by.uid && e.by.uid === v.viewerUid ? 'you' : (nonEmpty(e.by.name) ?? v.companyName);
		let text: string | null = null;
		if (e.type === 'call.missed') text = `they rang (missed) ${time}`;
		else if (e.type === 'call.in') text = `they rang in ${time}`;
		else if (e.type === 'call.out') text = `${who} rang them ${time}`;
		else if (e.type === 'message.in' && VERBS[channel]) text = `they ${VERBS[channel]} ${time}`;
		else if (e.type === 'message.out' && VERBS[channel]) text = `${who} ${VERBS[channel]} them ${time}`;
		if (text) parts.push({ at, text });
	}
	parts.sort((a, b) => b.at - a.at);
	return parts.length
		? `Elsewhere: ${parts
				.slice(0, 3)
				.map((p) => p.text)
				.join(' · ')}`
		: '';
}

const GOTO_NOTE_MS = 1_800_000;

/** Whether "Your GoTo call goes on this lead…" still shows: up to 30 minutes, until the call is in the timeline. */
export function gotoNoteShows(events: readonly Pick<SalesEvent, 'type' | 'occurredAt'>[], startedAt: number | null, now: number): boolean {
	if (startedAt === null || now - startedAt > GOTO_NOTE_MS) return false;
	return !events.some((e) => {
		const at = instantOf(e.occurredAt);
		return (e.type === 'call.out' || e.type === 'call.in') && at !== null && at >= startedAt - 60_000;
	});
}
