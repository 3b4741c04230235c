// One request routine for every calling request to the company's website:
// the website client's bearer and application header, a fresh
// "Idempotency-Key" on keyed writes, and one error for every refusal.

import { authorisedFetch, WEBSITE_BASE, type ApiInit } from '$lib/website/client';
import { failureText } from '$lib/website/errors';
import { idempotencyKey, IDEMPOTENCY_HEADER } from '$lib/website/idempotency';
import { DIALLER_MESSAGES } from '$lib/sales-data/api/failure';
import { type Json } from '$lib/records/read';

export const isJson = (v: unknown): v is Json => !!v && typeof v === 'object' && !Array.isArray(v);

/** A refused calling request: `code` is the body's `code`, empty when it gave none. */
export class DiallerError extends Error {
	override name = 'DiallerError';
	constructor(
		message: string,
		readonly status: number,
		readonly code: string
	) {
		super(message);
	}
}

export type Fetcher = (url: string, init: ApiInit) => Promise<Response>;
let fetcher: Fetcher = authorisedFetch;

/** Tests send through their own fetch; null puts the website client back. */
export function useFetcher(f: Fetcher | null) {
	fetcher = f ?? authorisedFetch;
}

/** An id as one path segment. */
export const seg = (id: string) => encodeURIComponent(id);

export interface CallRequest {
	body?: Json;
	/** Carries a fresh idempotency key. */
	keyed?: boolean;
}

/** Sends one request; resolves with the answer read as JSON ({} when empty), or throws a DiallerError. */
export async function callsRequest(method: 'GET' | 'POST' | 'PUT', path: string, request: CallRequest = {}): Promise<Json> {
	const headers = new Headers();
	if (request.keyed) headers.set(IDEMPOTENCY_HEADER, idempotencyKey());
	const init: ApiInit = { method, headers };
	if (method !== 'GET') {
		init.body = JSON.stringify(request.body ?? {});
		headers.set('Content-Type', 'application/json');
	}
	const response = await fetcher(WEBSITE_BASE + path, init);
	let body: unknown;
	try {
		const text = await response.text();
		body = text ? JSON.parse(text) : null;
	} catch {
		body = null;
	}
	if (!response.ok) {
		const code = isJson(body) && typeof body.code === 'string' ? body.code : '';
		throw new DiallerError(DIALLER_MESSAGES[code] ?? failureText(body, response.status), response.status, code);
	}
	return isJson(body) ? body : {};
}
