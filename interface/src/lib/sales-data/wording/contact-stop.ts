// Do-not-contact in words, and the reply windows that let a stopped person
// who got in touch be answered on that channel for a while.

import type { ContactStop, ReplyWindow } from '../records';
import { CONTACT_STOP_WAYS } from '../vocabulary';
import { firstName } from './names';
import { ukDaysBetween, ukFields } from '$lib/time/uk-time';
import { clock, dayMonth, dayMonthYear, instantOf, SHORT_WEEKDAYS } from '$lib/time/uk-dates';

const ASKED = 'Asked not to be contacted';

/** "Replied STOP · since 14 Sep 09:30" */
export function contactStopChip(stop: { reason?: string | null; at: string }): string {
	const at = instantOf(stop.at);
	const head = stop.reason || 'Do not contact';
	return at === null ? head : `${head} · since ${dayMonth(at)} ${clock(at)}`;
}

const runningWay = (how: string | null | undefined) => CONTACT_STOP_WAYS.find((w) => w.key === how)?.running;

export function contactStopLine(stop: ContactStop): string {
	const parts = [ASKED];
	const way = runningWay(stop.how);
	if (way !== undefined) parts.push(way);
	else if (stop.reason && stop.reason !== ASKED) parts.push(stop.reason[0].toLowerCase() + stop.reason.slice(1));
	const at = instantOf(stop.at);
	const when = at === null ? '' : `${dayMonthYear(at)} ${clock(at)}`;
	const by = firstName(stop.by?.name);
	parts.push(by ? `recorded by ${by}${when && `, ${when}`}` : when);
	return parts.filter(Boolean).join(' · ');
}

export function contactStopShortWay(how: string): string {
	const way = runningWay(how);
	return way ? `Asked ${way}` : ASKED;
}

const WINDOW_WORDS: Record<string, [string, string]> = {
	call: ['They rang', 'ring them back'],
	sms: ['They texted', 'reply by text'],
	whatsapp: ['They messaged on WhatsApp', 'reply there'],
	email: ['They emailed', 'reply by email']
};

export function replyWindowLine(window: ReplyWindow, now: number): string {
	const [did, can] = WINDOW_WORDS[window.channel] ?? ['They got in touch', 'reply'];
	const at = instantOf(window.at) ?? now;
	const until = instantOf(window.until) ?? now;
	const when = ukDaysBetween(now, at) === 0 ? ` at ${clock(at)}` : ` on ${dayMonth(at)} at ${clock(at)}`;
	const untilText = `${SHORT_WEEKDAYS[ukFields(until).weekday]} ${dayMonth(until)} ${clock(until)}`;
	return `${did}${when}, so you can ${can} until ${untilText}`;
}

export function replyWindowShortLine(window: ReplyWindow): string {
	const [did] = WINDOW_WORDS[window.channel] ?? ['They got in touch'];
	const at = instantOf(window.at);
	return `They got in touch: ${did.toLowerCase()} on ${at === null ? '' : `${dayMonthYear(at)} ${clock(at)}`}`.trimEnd();
}

export const isContactStopped = (person: { contactStop: unknown; contactStopped?: boolean }) => !!person.contactStop || person.contactStopped === true;

/** The reply windows still open, newest first. */
export function openReplyWindows(windows: readonly ReplyWindow[], now: number): ReplyWindow[] {
	return windows.filter((w) => (instantOf(w.until) ?? -Infinity) > now).sort((a, b) => (instantOf(b.at) ?? 0) - (instantOf(a.at) ?? 0));
}

/** Whether a person may be messaged on a channel: not stopped, or an open window on it. */
export function mayMessageOn(
	person: { contactStop: unknown; contactStopped?: boolean; replyWindows: readonly ReplyWindow[] },
	channel: string,
	now: number
): boolean {
	if (!isContactStopped(person)) return true;
	return openReplyWindows(person.replyWindows, now).some((w) => w.channel === channel);
}
