// The website's dialler: sessions, their controls, the queue preview, the
// write-up of a call and the company bridge call.

import { readLeadsPreview, type QueuePreview } from './preview';
import { callsRequest, isJson, seg } from '../request';
import type { sentFilters } from './filters';
import { num, text } from '$lib/records/read';

const BASE = '/api/solvaro/dialler';
type SentFilters = ReturnType<typeof sentFilters>;

/** The running session's id, or null. */
export async function runningSession(): Promise<string | null> {
	const answer = await callsRequest('GET', `${BASE}/sessions`);
	return text(answer.sessionId) || null;
}

export async function previewQueue(filters: SentFilters): Promise<QueuePreview> {
	return readLeadsPreview(await callsRequest('POST', `${BASE}/queue`, { body: { filters } }));
}

export async function startSession(filters: SentFilters, autoNext: boolean) {
	const answer = await callsRequest('POST', `${BASE}/sessions`, { body: { filters, autoNext }, keyed: true });
	return { sessionId: text(answer.sessionId), ringing: text(answer.ringing), queued: num(answer.queued) };
}

const session = (id: string, action: string) => `${BASE}/sessions/${seg(id)}/${action}`;

export async function heartbeat(id: string): Promise<void> {
	await callsRequest('POST', session(id, 'heartbeat'));
}

const dialled = (answer: Record<string, unknown>) => ({ attemptId: text(answer.attemptId), leadId: text(answer.leadId) || null });

export const nextLead = async (id: string) => dialled(await callsRequest('POST', session(id, 'next'), { keyed: true }));

export const dial = async (id: string, target: { leadId: string } | { number: string }) =>
	dialled(await callsRequest('POST', session(id, 'dial'), { body: target, keyed: true }));

export async function hangUpLead(id: string): Promise<void> {
	await callsRequest('POST', session(id, 'hangup'));
}

export async function pauseSession(id: string, paused: boolean): Promise<void> {
	await callsRequest('POST', session(id, 'pause'), { body: { paused } });
}

export async function endSession(id: string): Promise<void> {
	await callsRequest('POST', session(id, 'end'));
}

export interface WriteUp {
	disposition: string;
	notes: string;
	callBackAt?: string;
	next: boolean;
}

export type NextAfterWriteUp = { kind: 'none' } | { kind: 'dialled'; attemptId: string; leadId: string } | { kind: 'refused'; error: string; code: string };

export async function writeUp(attemptId: string, w: WriteUp): Promise<{ leadStatus: string; next: NextAfterWriteUp }> {
	const body: Record<string, unknown> = { disposition: w.disposition, notes: w.notes, next: w.next };
	if (w.disposition === 'call_back' && w.callBackAt) body.callBackAt = w.callBackAt;
	const answer = await callsRequest('POST', `${BASE}/attempts/${seg(attemptId)}/disposition`, { body });
	const n = isJson(answer.next) ? answer.next : null;
	const next: NextAfterWriteUp =
		n?.kind === 'dialled'
			? { kind: 'dialled', attemptId: text(n.attemptId), leadId: text(n.leadId) }
			: n?.kind === 'refused'
				? { kind: 'refused', error: text(n.error), code: text(n.code) }
				: { kind: 'none' };
	return { leadStatus: text(answer.leadStatus), next };
}

/** The company line rings the rep, then the number; resolves with what it rings first. */
export async function bridgeCall(number: string): Promise<string> {
	return text((await callsRequest('POST', '/api/solvaro/calls', { body: { number }, keyed: true })).ringing);
}
