// The website's call service as the page uses it: every operation is a JSON
// POST to "/api/calls/<operation>"; `start` and `staff` carry the staff
// member's credentials, the others a peer token. Answers are checked before
// use: one that does not read is `unavailable` (502).

import { authorisedFetch, fetchWithTimeout, NoWebsiteError, rewriteForTenant, WEBSITE_BASE } from '$lib/website';

export const CALL_ERROR_CODES = [
	'bad_request', 'too_large', 'unauthorized', 'forbidden', 'invalid', 'expired', 'full', 'ended', 'limited', 'codes_paused', 'unavailable', 'network'
] as const;
export type CallErrorCode = (typeof CALL_ERROR_CODES)[number];

export class CallRequestError extends Error {
	override name = 'CallRequestError';
	constructor(
		readonly code: CallErrorCode,
		message: string,
		readonly status: number
	) {
		super(message);
	}
}

export interface Grant {
	callId: string;
	role: 'staff' | 'customer';
	peerToken: string;
	otherPresent: boolean;
	cursor: number;
	expiresAtMs: number;
	otherName: string;
}

export interface StartedCall extends Grant {
	joinUrl: string;
	code: string;
	joinExpiresAtMs: number;
	recorded: boolean;
}

type Json = Record<string, unknown>;
const isJson = (v: unknown): v is Json => !!v && typeof v === 'object' && !Array.isArray(v);
const notUnderstood = (what: string) => new CallRequestError('unavailable', `The server's answer was not understood (${what})`, 502);

/** The error for a refused answer: its own code when it is one of ours, else by status. */
export function callError(status: number, body: unknown): CallRequestError {
	const b = isJson(body) ? body : {};
	const own = typeof b.error === 'string' && (CALL_ERROR_CODES as readonly string[]).includes(b.error) ? (b.error as CallErrorCode) : null;
	const code: CallErrorCode = own ?? (status === 401 ? 'unauthorized' : status === 403 ? 'forbidden' : status === 429 ? 'limited' : status >= 500 ? 'unavailable' : 'bad_request');
	const message = typeof b.message === 'string' && b.message ? b.message : `Request refused (${status})`;
	return new CallRequestError(code, message, status);
}

export function readGrant(value: unknown, what = 'grant'): Grant {
	if (!isJson(value)) throw notUnderstood(what);
	const v = value;
	const ok =
		typeof v.callId === 'string' &&
		(v.role === 'staff' || v.role === 'customer') &&
		typeof v.peerToken === 'string' &&
		typeof v.otherPresent === 'boolean' &&
		typeof v.cursor === 'number' &&
		typeof v.expiresAtMs === 'number' &&
		typeof v.otherName === 'string';
	if (!ok) throw notUnderstood(what);
	return { callId: v.callId as string, role: v.role as Grant['role'], peerToken: v.peerToken as string, otherPresent: v.otherPresent as boolean, cursor: v.cursor as number, expiresAtMs: v.expiresAtMs as number, otherName: v.otherName as string };
}

export function readStartedCall(value: unknown): StartedCall {
	const grant = readGrant(value, 'start');
	const v = value as Json;
	if (typeof v.joinUrl !== 'string' || typeof v.code !== 'string' || typeof v.joinExpiresAtMs !== 'number' || typeof v.recorded !== 'boolean') {
		throw notUnderstood('start');
	}
	return { ...grant, joinUrl: v.joinUrl, code: v.code, joinExpiresAtMs: v.joinExpiresAtMs, recorded: v.recorded };
}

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
		const message = error instanceof Error && error.message ? error.message : 'The request did not get through';
		throw new CallRequestError('network', message, 0);
	}
	let answer: unknown = null;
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
	let v: unknown = null;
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
	let host = '';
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
