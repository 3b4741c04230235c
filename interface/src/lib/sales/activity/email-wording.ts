// What the e-mail inbox shows of a person, a thread's events and a reply:
// pure text from the records, so the screen only lays it out.

import type { InboxPerson, Thread, ThreadItem } from './email-inbox';
import { trimmed } from '$lib/records/read';

const MINUTE = 60_000;
const HOUR = 3_600_000;

/** "12 min" under an hour, "5 h" under 48 hours, else "3 days", rounded. */
export function inboxLength(ms: number): string {
	const safe = Math.max(0, ms);
	if (safe < HOUR) return `${Math.round(safe / MINUTE)} min`;
	if (safe < 48 * HOUR) return `${Math.round(safe / HOUR)} h`;
	return `${Math.round(safe / (24 * HOUR))} days`;
}

export const displayName = (p: Pick<InboxPerson, 'name' | 'email' | 'phone'>) => p.name || p.email || p.phone || 'Someone';

export const STATE_LABELS: Record<string, string> = {
	waiting: 'Waiting',
	in_hand: 'In hand',
	likely_spam: 'Likely spam',
	replied: 'Replied',
	done: 'Done',
	spam: 'Spam'
};
export const stateLabel = (state: string) => STATE_LABELS[state] ?? state.replace(/_/g, ' ');

/** The list row's detail line; "<email> · <phone>" when nothing else applies. */
export function detailLine(p: InboxPerson, now: number): string {
	const parts: string[] = [];
	if ((p.state === 'waiting' || p.state === 'in_hand') && p.waitingSinceMs !== null) parts.push(`waiting ${inboxLength(now - p.waitingSinceMs)}`);
	if (p.ownerName) parts.push(`with ${p.ownerName}`);
	if (p.leadName) parts.push(`enquiry: ${p.leadName}`);
	if (p.timesWritten > 1) parts.push(`has now written ${p.timesWritten} times`);
	if (p.state === 'replied' && p.repliedLine) parts.push(p.repliedLine);
	if (p.state === 'done' && p.outcome) parts.push(p.outcome);
	if (p.state === 'likely_spam' && p.screenSummary) parts.push(p.screenSummary);
	if (parts.length > 0) return parts.join(' · ');
	return [p.email, p.phone].filter(Boolean).join(' · ');
}

/** The latest e-mail's subject with "Re: " in front unless it already starts so; none for a form message. */
export function replySubject(latest: Thread['latest']): string {
	if (!latest || latest.source === 'form') return '';
	const subject = latest.subject.trim();
	if (subject === '') return '';
	return /^re:/i.test(subject) ? subject : `Re: ${subject}`;
}

/** "A", "A and B", "A, B and C". */
export function andList(names: readonly string[]): string {
	if (names.length <= 1) return names.join('');
	return `${names.slice(0, -1).join(', ')} and ${names.at(-1)}`;
}

export const localPart = (mailbox: string) => `${mailbox.split('@')[0]}@`;

const names = (value: unknown): string[] => (Array.isArray(value) ? value.map(trimmed).filter(Boolean) : trimmed(value) ? [trimmed(value)] : []);

const CALL_OUTCOMES: Record<string, string> = { spoke: 'spoke to them', no_answer: 'no answer', voicemail: 'left a voicemail' };

/** The line an event of the thread shows, or null for kinds that are not shown. */
export function eventLine(event: Extract<ThreadItem, { type: 'event' }>['event']): string | null {
	const by = event.byName || 'Someone';
	const e = event as Record<string, unknown>;
	switch (event.kind) {
		case 'take':
			return `${by} took it`;
		case 'assign': {
			const to = trimmed(e.toName) || trimmed(e.name);
			return to ? `${by} gave it to ${to}` : `${by} handed it back`;
		}
		case 'reply':
			if (e.failed === true || trimmed(e.error)) return `${by}’s email did not send (${trimmed(e.error) || 'no reason given'}): “${trimmed(e.subject)}”`;
			return `${by} replied by email from ${trimmed(e.from)}: “${trimmed(e.subject)}”`;
		case 'call': {
			const outcome = CALL_OUTCOMES[trimmed(e.outcome)] ?? 'no outcome given';
			const note = trimmed(e.note);
			return `${by} called: ${outcome}${note ? `. ${note}` : ''}`;
		}
		case 'note':
			return trimmed(e.note) || trimmed(e.text);
		case 'done':
			return `${by} marked it done: ${trimmed(e.outcome)}`;
		case 'reopen':
			return e.undo === true ? `${by} undid marking it done` : `${by} reopened it`;
		case 'spam': {
			const target = trimmed(e.domain) ? `everyone at ${trimmed(e.domain)}` : trimmed(e.address);
			return e.undone === true ? `${by} undid “Not spam” for ${target}` : `${by} marked ${target} as spam`;
		}
		case 'not_spam': {
			const who = andList(names(e.addresses));
			if (e.undone === true) return `${by} undid the spam mark on ${who}`;
			return who ? `${by} said not spam: ${who} unblocked` : `${by} said not spam`;
		}
		case 'screen': {
			const reason = trimmed(e.reason);
			if (e.mark === 'genuine') return `Looks genuine: ${reason}`;
			if (e.mark === 'spam') return `Looks like spam: ${reason}`;
			return `Screened: ${reason}`;
		}
		case 'link': {
			const record = trimmed(e.name) || 'a record';
			return `${by} linked them to ${record}${e.customer === true ? ' (customer record)' : ' (lead)'}`;
		}
		default:
			return null;
	}
}

/** The closing words of a collision box: the server's sentence with its full stop. */
export function collisionText(message: string): string {
	const trimmed = message.trim();
	return /[.!?]$/.test(trimmed) ? trimmed : `${trimmed}.`;
}
