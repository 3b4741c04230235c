// The website's call service as the page uses it: every operation is a JSON
// POST to "/api/calls/<operation>"; `start` and `staff` carry the staff
// member's credentials, the others a peer token. Answers are checked before
// use: one that does not read is `unavailable` (502).

import { authorisedFetch, fetchWithTimeout, NoWebsiteError, rewriteForTenant, WEBSITE_BASE } from '$lib/website';

export { CALL_ERROR_CODES, CallRequestError, callError, readGrant, readStartedCall, type CallErrorCode, type Grant, type StartedCall } from './grant';
import { CallRequestError, callError, isJson, notUnderstood } from './grant';
import { reasonText } from '$lib/native';
import { type Json } from '$lib/records/read';

const AUTHORISED = new Set(['start', 'staff']);

/** Sends one operation and returns its JSON object answer, or throws a CallRequestError. */
export async function callService(operation: string, body: Json, options: { timeoutMs?: number; signal?: AbortSignal } = {}): Promise<Json> {
	const init = {
		method: 'POST',
		headers: { 'Content-Type': 'application/json', Accept: 'application/json' },
		body: JSON.stringify(body),
		cache: 'no-store' as RequestCache,
		referrerPolicy: 'no-referrer' as ReferrerPolicy,
		...options
	};
	const url = `${WEBSITE_BASE}/api/calls/${operation}`;
	let response: Response;
	try {
		response = AUTHORISED.has(operation) ? await authorisedFetch(url, init) : await fetchWithTimeout(url, init);
	} catch (error) {
		const message = reasonText(error, 'The request did not get through');
		throw new CallRequestError('network', message, 0);
	}
	let answer: unknown;
	try {
		answer = await response.json();
	} catch {
		answer = null;
	}
	if (!response.ok) throw callError(response.status, answer);
	if (!isJson(answer)) throw notUnderstood(operation);
	return answer;
}

const probed = new Map<string, Promise<boolean>>();

/** Whether the website has the call service: anything but a 404 counts, a failed probe included. */
export function callServiceAvailable(): Promise<boolean> {
	let address: string;
	try {
		address = rewriteForTenant(`${WEBSITE_BASE}/api/calls/ice`);
	} catch (error) {
		if (error instanceof NoWebsiteError) return Promise.resolve(false);
		throw error;
	}
	let known = probed.get(address);
	if (!known) {
		known = fetchWithTimeout(`${WEBSITE_BASE}/api/calls/ice`, {
			method: 'POST',
			headers: { 'Content-Type': 'application/json', Accept: 'application/json' },
			body: '{}',
			timeoutMs: 8_000
		}).then(
			(r) => r.status !== 404,
			() => true
		);
		probed.set(address, known);
	}
	return known;
}

export interface StoredCall {
	callId: string;
	joinUrl: string;
	code: string;
	joinExpiresAtMs: number;
	expiresAtMs: number;
}

export const storedCallKey = (leadId: string) => `kowa.videoCall.${leadId}`;

/** The call kept for a lead, when it reads and has not expired; a bad or expired entry is removed. */
export function readStoredCall(storage: Pick<Storage, 'getItem' | 'removeItem'>, leadId: string, now: number): StoredCall | null {
	const key = storedCallKey(leadId);
	const raw = storage.getItem(key);
	if (raw === null) return null;
	let v: unknown;
	try {
		v = JSON.parse(raw);
	} catch {
		v = null;
	}
	const ok =
		isJson(v) &&
		typeof v.callId === 'string' &&
		v.callId !== '' &&
		typeof v.joinUrl === 'string' &&
		typeof v.code === 'string' &&
		typeof v.joinExpiresAtMs === 'number' &&
		typeof v.expiresAtMs === 'number' &&
		v.expiresAtMs > now;
	if (!ok) {
		storage.removeItem(key);
		return null;
	}
	const s = v as unknown as StoredCall;
	return { callId: s.callId, joinUrl: s.joinUrl, code: s.code, joinExpiresAtMs: s.joinExpiresAtMs, expiresAtMs: s.expiresAtMs };
}

/** Whole minutes, rounded up, until the link stops admitting anyone: at least 1 while open, 0 once passed. */
export function minutesLeft(joinExpiresAtMs: number, now: number): number {
	const ms = joinExpiresAtMs - now;
	return ms <= 0 ? 0 : Math.max(1, Math.ceil(ms / 60_000));
}

export function invitationText(company: string, joinUrl: string, code: string, minutes: number): string {
	let host: string;
	try {
		host = new URL(joinUrl).host;
	} catch {
		host = '';
	}
	return [
		`Here's the link for your video call with ${company}: ${joinUrl}`,
		"It opens in your phone's browser, with nothing to install.",
		...(host ? [`Or go to ${host}/call and enter ${code}.`] : []),
		`It works for the next ${minutes} ${minutes === 1 ? 'minute' : 'minutes'}.`
	].join('\n');
}

/** Devices and peer connections this browser lacks make the call `unsupported` before anything is asked. */
export const canMakeCalls = (w: { navigator?: Navigator; RTCPeerConnection?: unknown } = globalThis as never) =>
	typeof w.RTCPeerConnection === 'function' && typeof w.navigator?.mediaDevices?.getUserMedia === 'function';
