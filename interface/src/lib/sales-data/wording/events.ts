// One line per timeline event, a rep's own activity, the tries summary and
// the next step, as the person panel and the lists write them.

import type { NextStep, PlannedNext, SalesEvent, SalesState } from '../records';
import { callOutcomeWord, channelLabel, nextStepKindLabel, stageLabel } from '../vocabulary';
import { secondsAsPlainLength } from './durations';
import { relativeTime } from './times';
import { instantOf } from '$lib/time/uk-dates';
import { nonEmpty } from '$lib/records/read';

export function triesSummary(sales: Pick<SalesState, 'stage' | 'tries' | 'lastOutcome'>): string {
	const t = sales.tries;
	const parts: string[] = [];
	if (sales.stage === 'new') {
		if (t.calls > 0) parts.push(`no answer ×${t.calls}${sales.lastOutcome === 'voicemail' ? ' (last: voicemail)' : ''}`);
		if (t.messages > 0) parts.push(`messaged ×${t.messages}`);
		if (t.automatic > 0) parts.push(`auto ×${t.automatic}`);
	} else {
		if (t.callsSince > 0) parts.push(`${t.callsSince} call${t.callsSince === 1 ? '' : 's'} since they replied`);
		if (t.messagesSince > 0) parts.push(`${t.messagesSince} message${t.messagesSince === 1 ? '' : 's'} since`);
	}
	return parts.join(' · ');
}

export function nextStepText(step: NextStep | null, now: number): string {
	if (!step) return 'No next step';
	const line = `${nextStepKindLabel(step.how)} ${relativeTime(step.at, now)}`;
	return step.note ? `${line} · ${step.note}` : line;
}

export function plannedStepText(planned: PlannedNext, now: number): string {
	const at = instantOf(planned.at);
	const line = `Planned: ${planned.label}`;
	return at !== null && at > now ? `${line} · ${relativeTime(at, now)}` : line;
}

/** The event's words: its body with white space made single, else its subject. */
export function eventWords(event: Pick<SalesEvent, 'body' | 'subject'>): string {
	const body = (event.body ?? '').replace(/\s+/g, ' ').trim();
	return body || (event.subject ?? '').trim();
}

const withWords = (head: string, words: string) => (words ? `${head}: ${words}` : head);

const INBOUND_BY_CHANNEL: Record<string, string> = {
	sms: 'Texted us',
	whatsapp: 'WhatsApped us',
	email: 'Emailed us',
	call: 'Called us',
	web: 'Enquired on the website'
};
const OUTBOUND_BY_CHANNEL: Record<string, string> = {
	sms: 'We texted them',
	whatsapp: 'We WhatsApped them',
	email: 'We emailed them',
	call: 'Called',
	web: 'Enquired on the website'
};
const AUTOMATIC_WORD: Record<string, string> = { sms: 'text', whatsapp: 'WhatsApp', email: 'email' };

function handoverSummary(data: Record<string, unknown>): string {
	const to = nonEmpty((data.to as { name?: unknown } | null)?.name) ?? nonEmpty(data.toName);
	if (data.ownerStays) {
		if (data.pool) return 'Survey booked, waiting for a closer';
		return to ? `Survey booked with ${to}` : 'Survey booked';
	}
	if (data.pool) return 'Handed to the pool';
	return to ? `Handed to ${to}` : 'Handed over';
}

function ownerSummary(event: SalesEvent): string {
	const d = event.data;
	const newName = nonEmpty(d.name);
	const oldName = nonEmpty(d.oldName) ?? nonEmpty(d.previousName);
	if (d.atAppointment) return newName ? `Ownership passed to ${newName}` : 'Ownership passed';
	if (d.fromPool) {
		const taker = newName ?? nonEmpty(event.by.name);
		return taker ? `${taker} took it from the pool` : 'Taken from the pool';
	}
	if (d.via === 'claim') return newName ? `Claimed by ${newName}` : 'Claimed';
	if (oldName && newName) return `Owner changed from ${oldName} to ${newName}`;
	if (oldName) return `Owner removed (was ${oldName})`;
	if (newName) return `Owner: ${newName}`;
	return 'Owner changed';
}

function messageSummary(event: SalesEvent, words: string): string {
	const channel = event.channel;
	const inbound = event.direction === 'in' || (event.direction === null && event.type === 'message.in');
	if (inbound) {
		if (words) return withWords(channel ? channelLabel(channel) : 'Message', words);
		return (channel && INBOUND_BY_CHANNEL[channel]) || 'Sent us a message';
	}
	if (event.by.kind === 'automation') {
		const head = event.by.name ? `${event.by.name} · automatic` : `Automatic ${(channel && AUTOMATIC_WORD[channel]) || 'message'}`;
		return withWords(head, words);
	}
	if (event.by.kind === 'assistant') return withWords('Assistant replied', words);
	if (words) return `You · ${channel ? channelLabel(channel) : 'Message'}: ${words}`;
	return (channel && OUTBOUND_BY_CHANNEL[channel]) || 'We sent a message';
}

/** One line for a timeline event. */
export function eventSummary(event: SalesEvent, companyName: string): string {
	const words = eventWords(event);
	const d = event.data;
	switch (event.type) {
		case 'call.missed':
			return 'Missed call';
		case 'call.in':
			return 'They rang in';
		case 'call.out': {
			if (event.outcome === 'answered') return 'We spoke';
			const word = callOutcomeWord(event.outcome);
			return word ? `We rang: ${word}` : 'Called';
		}
		case 'lead.arrived':
			return 'Enquiry arrived';
		case 'vantory.stage':
			return nonEmpty(d.stage) ? `Vantory: ${d.stage}` : 'Vantory update';
		case 'stage.set':
			if (d.stage === 'reopen') return 'Reopened';
			return nonEmpty(d.stage) ? `Stage: ${stageLabel(d.stage as string)}` : 'Stage changed';
		case 'note':
			return withWords('Note', words);
		case 'next_step.set':
			return d.clear ? 'Next step cleared' : 'Next step set';
		case 'handover':
			return handoverSummary(d);
		case 'owner.set':
			return ownerSummary(event);
		case 'survey.booked':
			return 'Survey booked';
		case 'survey.outcome':
			return 'Survey outcome recorded';
		case 'quote.sent':
			return 'Quote sent';
		case 'item.dismissed':
			return 'Dismissed';
		case 'keep_open':
			return 'Kept open';
		case 'contact_stop':
			return d.lifted ? 'Contact allowed again' : 'Do not contact';
		case 'assistant.action':
			return withWords(`${companyName} assistant`, words);
		case 'automation.would_send':
			return withWords(event.by.name ? `Would send · ${event.by.name}` : 'Would send', words);
		default:
			return messageSummary(event, words);
	}
}

/** A rep's own call or message, for the activity lists. */
export function repActivityLine(event: SalesEvent): string {
	if (event.type === 'call.out' || event.type === 'call.in') {
		const spoke = event.outcome === 'answered' || (event.type === 'call.in' && !event.outcome);
		if (spoke) {
			const head = event.type === 'call.in' ? 'Took their call' : 'Spoke';
			return (event.talkSec ?? 0) > 0 ? `${head} · ${secondsAsPlainLength(event.talkSec ?? 0)}` : head;
		}
		const word = callOutcomeWord(event.outcome);
		return word ? `Rang · ${word}` : 'Rang';
	}
	const words = eventWords(event);
	const head = (event.channel ? channelLabel(event.channel) : 'Message') + (event.bulk ? ' (bulk)' : '');
	return words ? `${head}: ${words}` : `${head} sent`;
}
