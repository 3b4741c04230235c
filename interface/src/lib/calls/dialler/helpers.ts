// What calling screens decide from a session and a lead: whether a call may
// go out and by which road, the call timer, the connect rate, and the lead
// behind a typed number.

import { ukFields, ukInstant } from '$lib/time/uk-time';
import { companyLineCalls, numberFromText } from '../numbers';
import type { CallAttempt, DialSession } from './readers';
import type { SessionStatus } from './vocabulary';
import { instantOf, type When } from '$lib/time/uk-dates';

const BLOCKS: Record<SessionStatus, string | null> = {
	ready: null,
	ringing: 'Answer your phone first: the session is ringing it',
	dialling: 'You are on a call',
	on_call: 'You are on a call',
	wrap_up: 'Write up the last call first',
	ended: 'The session has ended'
};

/** Why a running session stops another call now, or null when its line is free. */
export const sessionBlock = (status: SessionStatus) => BLOCKS[status];

/** `line`: dial on the session's open line; `bridge`: the company number rings the rep first; `none`: not now. */
export type CallRoad = 'line' | 'bridge' | 'none';
export interface CallButton {
	road: CallRoad;
	label: string;
	reason: string;
}

type RunningSession = Pick<DialSession, 'status'> | null | undefined;

export function leadCallButton(doNotCall: boolean, session: RunningSession): CallButton {
	if (doNotCall) return { road: 'none', label: 'Do not call', reason: 'This lead is marked do not call' };
	if (!session) return { road: 'bridge', label: 'Call from company number', reason: '' };
	const block = sessionBlock(session.status);
	return block ? { road: 'none', label: 'Call now on your open line', reason: block } : { road: 'line', label: 'Call now on your open line', reason: '' };
}

export function numberCallButton(typed: string, lead: { doNotCall: boolean } | null, session: RunningSession): CallButton {
	const number = numberFromText(typed);
	if (!number || !companyLineCalls(number)) return { road: 'none', label: 'Call', reason: 'Enter a UK landline or mobile' };
	if (lead?.doNotCall) return { road: 'none', label: 'Do not call', reason: 'This number is marked do not call' };
	if (!session) return { road: 'bridge', label: 'Call from company number', reason: '' };
	const block = sessionBlock(session.status);
	return block ? { road: 'none', label: 'Call on your open line', reason: block } : { road: 'line', label: 'Call on your open line', reason: '' };
}

const two = (n: number) => String(n).padStart(2, '0');

/** "3m 05s" or "42s" once finished; else "m:ss" since answered (or dialled); empty without an attempt. */
export function callTimer(attempt: Pick<CallAttempt, 'endedAt' | 'talkSeconds' | 'answeredAt' | 'dialStartedAt'> | null, now: number): string {
	if (!attempt) return '';
	if (attempt.endedAt) {
		const s = Math.max(0, Math.round(attempt.talkSeconds));
		return s >= 60 ? `${Math.floor(s / 60)}m ${two(s % 60)}s` : `${s}s`;
	}
	const from = instantOf(attempt.answeredAt || attempt.dialStartedAt);
	if (from === null) return '';
	const s = Math.max(0, Math.floor((now - from) / 1000));
	return `${Math.floor(s / 60)}:${two(s % 60)}`;
}

export function connectRate(stats: { calls: number; connects: number }): string {
	return stats.calls > 0 ? `${Math.round((stats.connects / stats.calls) * 100)}%` : '–';
}

export interface PhoneLead {
	id: string;
	phone: string | null;
	createdAt: When;
}

/** The newest lead (by creation) whose phone is this "+…" number. */
export function leadWithNumber<T extends PhoneLead>(leads: readonly T[], number: string): T | null {
	let best: T | null = null;
	for (const lead of leads) {
		if (numberFromText(lead.phone) !== number) continue;
		if (!best || (instantOf(lead.createdAt) ?? -Infinity) > (instantOf(best.createdAt) ?? -Infinity)) best = lead;
	}
	return best;
}

/** Tomorrow at 10:00 UK time: where a call back starts. */
export function defaultCallBack(now: number): string {
	const today = ukFields(now);
	const next = new Date(Date.UTC(today.year, today.month - 1, today.day + 1));
	return new Date(ukInstant(next.getUTCFullYear(), next.getUTCMonth() + 1, next.getUTCDate(), 10, 0)).toISOString();
}
