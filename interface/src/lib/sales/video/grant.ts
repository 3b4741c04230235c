// A call service answer that admits one side to a call, and the error every
// refused or unreadable answer becomes. Free of the website client, so the
// engine runs wherever a page can fetch.

import { type Json } from '$lib/records/read';

export const CALL_ERROR_CODES = [
	'bad_request',
	'too_large',
	'unauthorized',
	'forbidden',
	'invalid',
	'expired',
	'full',
	'ended',
	'limited',
	'codes_paused',
	'unavailable',
	'network'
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

export const isJson = (v: unknown): v is Json => !!v && typeof v === 'object' && !Array.isArray(v);
export const notUnderstood = (what: string) => new CallRequestError('unavailable', `The server's answer was not understood (${what})`, 502);

/** The error for a refused answer: its own code when it is one of ours, else by status. */
export function callError(status: number, body: unknown): CallRequestError {
	const b = isJson(body) ? body : {};
	const own = typeof b.error === 'string' && (CALL_ERROR_CODES as readonly string[]).includes(b.error) ? (b.error as CallErrorCode) : null;
	const code: CallErrorCode =
		own ?? (status === 401 ? 'unauthorized' : status === 403 ? 'forbidden' : status === 429 ? 'limited' : status >= 500 ? 'unavailable' : 'bad_request');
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
	return {
		callId: v.callId as string,
		role: v.role as Grant['role'],
		peerToken: v.peerToken as string,
		otherPresent: v.otherPresent as boolean,
		cursor: v.cursor as number,
		expiresAtMs: v.expiresAtMs as number,
		otherName: v.otherName as string
	};
}

export function readStartedCall(value: unknown): StartedCall {
	const grant = readGrant(value, 'start');
	const v = value as Json;
	if (typeof v.joinUrl !== 'string' || typeof v.code !== 'string' || typeof v.joinExpiresAtMs !== 'number' || typeof v.recorded !== 'boolean') {
		throw notUnderstood('start');
	}
	return { ...grant, joinUrl: v.joinUrl, code: v.code, joinExpiresAtMs: v.joinExpiresAtMs, recorded: v.recorded };
}
