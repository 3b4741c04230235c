// Documents the website's dialler writes to the store, read into records.
// An unreadable session or attempt reads as nothing; a lead's dialler field
// always reads, with what is missing falling back.

import { documentMillis, isoOfMillis } from '$lib/cloud/document-time';
import { CALL_OUTCOMES, isSessionStatus, type SessionStatus } from './vocabulary';
import { isObject, nonEmpty, num, text } from '$lib/records/read';

const isoOf = (v: unknown) => {
	const ms = documentMillis(v);
	return ms === null ? '' : isoOfMillis(ms);
};

export interface DialSession {
	id: string;
	uid: string;
	status: SessionStatus;
	ringPhone: string;
	autoNext: boolean;
	paused: boolean;
	remaining: number;
	queued: number;
	currentAttemptId: string | null;
	currentLeadId: string | null;
	lastAttemptId: string | null;
	lastError: string;
	endedReason: string;
	stats: { calls: number; connects: number; talkSeconds: number };
}

export function readDialSession(docId: string, data: unknown): DialSession | null {
	if (!isObject(data) || typeof data.uid !== 'string' || !isSessionStatus(data.status)) return null;
	const stats = isObject(data.stats) ? data.stats : {};
	return {
		id: docId,
		uid: data.uid,
		status: data.status,
		ringPhone: text(data.ringPhone),
		autoNext: data.autoNext !== false,
		paused: data.paused === true,
		remaining: Array.isArray(data.queue) ? data.queue.length : 0,
		queued: num(data.queued),
		currentAttemptId: nonEmpty(data.currentAttemptId),
		currentLeadId: nonEmpty(data.currentLeadId),
		lastAttemptId: nonEmpty(data.lastAttemptId),
		lastError: text(data.lastError),
		endedReason: text(data.endedReason),
		stats: { calls: num(stats.calls), connects: num(stats.connects), talkSeconds: num(stats.talkSeconds) }
	};
}

export type AttemptKind = 'queue' | 'manual' | 'click_to_call';

export interface CallAttempt {
	id: string;
	sessionId: string;
	kind: AttemptKind;
	/** Empty for a number dialled without a lead. */
	leadId: string;
	leadName: string;
	number: string;
	callerEmail: string;
	dialStartedAt: string;
	answeredAt: string;
	endedAt: string;
	ringSeconds: number;
	talkSeconds: number;
	outcome: string;
	disposition: string;
	notes: string;
	callBackAt: string;
	error: string;
	missedText: { status: 'sent' | 'failed'; error: string } | null;
}

const KINDS: readonly string[] = ['queue', 'manual', 'click_to_call'];

export function readCallAttempt(docId: string, data: unknown): CallAttempt | null {
	if (!isObject(data) || typeof data.leadId !== 'string') return null;
	const missed = isObject(data.missedText) && (data.missedText.status === 'sent' || data.missedText.status === 'failed') ? data.missedText : null;
	return {
		id: docId,
		sessionId: text(data.sessionId),
		kind: KINDS.includes(data.kind as string) ? (data.kind as AttemptKind) : 'queue',
		leadId: data.leadId,
		leadName: text(data.leadName),
		number: text(data.number),
		callerEmail: text(data.callerEmail),
		dialStartedAt: isoOf(data.dialStartedAt),
		answeredAt: isoOf(data.answeredAt),
		endedAt: isoOf(data.endedAt),
		ringSeconds: num(data.ringSeconds),
		talkSeconds: num(data.talkSeconds),
		outcome: text(data.outcome),
		disposition: text(data.disposition),
		notes: text(data.notes),
		callBackAt: isoOf(data.callBackAt),
		error: text(data.error),
		missedText: missed ? { status: missed.status as 'sent' | 'failed', error: text(missed.error) } : null
	};
}

export function attemptLabel(attempt: Pick<CallAttempt, 'kind' | 'leadId'>): string {
	if (!attempt.leadId && attempt.kind !== 'queue') return 'Keypad';
	return attempt.kind === 'manual' ? 'Called on the open line' : attempt.kind === 'click_to_call' ? 'Click-to-call' : 'Dialler';
}

export function missedTextWords(missed: CallAttempt['missedText']): string {
	if (!missed) return '';
	if (missed.status === 'sent') return 'Missed-call text sent';
	return missed.error ? `Missed-call text failed: ${missed.error}` : 'Missed-call text failed';
}

export interface LeadDiallerRecord {
	attempts: number;
	lastCallAt: string;
	lastOutcome: string | null;
	nextCallAt: string;
	doNotCall: boolean;
	doNotCallReason: string;
	missedTextAt: string;
}

const DO_NOT_CALL_REASONS: Record<string, string> = {
	wrong_number: 'Wrong number',
	asked_not_to_be_called: 'Asked not to be called'
};

/** A lead's `dialler` field. */
export function readLeadDialler(value: unknown): LeadDiallerRecord {
	const d = isObject(value) ? value : {};
	const attempts = d.attempts;
	return {
		attempts: typeof attempts === 'number' && Number.isInteger(attempts) && attempts > 0 ? attempts : 0,
		lastCallAt: isoOf(d.lastCallAt),
		lastOutcome: typeof d.lastOutcome === 'string' && Object.hasOwn(CALL_OUTCOMES, d.lastOutcome) ? d.lastOutcome : null,
		nextCallAt: isoOf(d.nextCallAt),
		doNotCall: d.doNotCall === true,
		doNotCallReason: DO_NOT_CALL_REASONS[text(d.doNotCallReason)] ?? 'Do not call',
		missedTextAt: isoOf(d.missedTextAt)
	};
}
