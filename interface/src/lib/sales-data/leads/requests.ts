// The lead operations on the company's website. Failures carry the server's
// message, else "Request failed: <status>"; an answer that is no JSON object
// is a failure too, so a caller never acts on half an answer.

import {
	AccessRemovedError,
	authorisedFetch,
	endpoints,
	failureText,
	IDEMPOTENCY_HEADER,
	idempotencyKey,
	NOT_SIGNED_IN_TEXT,
	NoWebsiteError
} from '$lib/website';
import { readGoToCall, type GoToCall } from './goto';
import { isObject, type Json } from '$lib/records/read';

async function bodyOf(response: Response): Promise<unknown> {
	try {
		return await response.json();
	} catch {
		return null;
	}
}

/** The answer's JSON object, or the failure text as an error. */
async function objectAnswer(response: Response): Promise<Json> {
	const body = await bodyOf(response);
	if (!response.ok || !isObject(body)) throw new Error(failureText(body, response.status));
	return body;
}

const jsonInit = (method: string, body: unknown): RequestInit => ({ method, body: JSON.stringify(body) });

export async function updateLead(id: string, patch: Json): Promise<{ updatedAt: string | null }> {
	const answer = await objectAnswer(await authorisedFetch(endpoints.lead(id), jsonInit('PATCH', patch)));
	const updatedAt = isObject(answer.lead) && typeof answer.lead.updatedAt === 'string' ? answer.lead.updatedAt : null;
	return { updatedAt };
}

export async function addLeadActivity(id: string, activity: Json): Promise<Json> {
	return objectAnswer(await authorisedFetch(endpoints.leadActivities(id), jsonInit('POST', activity)));
}

export async function leadActivities(id: string): Promise<unknown[]> {
	const answer = await objectAnswer(await authorisedFetch(endpoints.leadActivities(id)));
	return Array.isArray(answer.activities) ? answer.activities : [];
}

export async function leadGoToCalls(id: string): Promise<{ calls: GoToCall[] }> {
	const response = await authorisedFetch(endpoints.leadGoToCalls(id));
	const body = await bodyOf(response);
	if (!response.ok || !isObject(body)) throw new Error(`GoTo calls could not be loaded (${response.status})`);
	return { calls: Array.isArray(body.calls) ? body.calls.map(readGoToCall) : [] };
}

/** A site image held as an object address; the card calls `release` when it goes. */
export interface SiteImage {
	url: string;
	release(): void;
}

export async function leadSiteImage(id: string, type: 'satellite' | 'streetview'): Promise<SiteImage | null> {
	try {
		const response = await authorisedFetch(endpoints.leadSiteImage(id, type));
		if (!response.ok) return null;
		const blob = await response.blob();
		if (!blob.type.startsWith('image/') || blob.size === 0) return null;
		const url = URL.createObjectURL(blob);
		return { url, release: () => URL.revokeObjectURL(url) };
	} catch {
		return null;
	}
}

export type SendKind = 'email' | 'text';

/** Waits before the second and third attempts. */
export const SEND_WAITS_MS = [1_500, 4_000] as const;

export const noReplyText = (kind: SendKind) =>
	`No reply from the server, so the ${kind} may or may not have been sent. Check the lead's activity before sending it again.`;

/** Failures that are answers of a kind: sending again cannot help. */
const isDefinite = (error: unknown) =>
	error instanceof AccessRemovedError || error instanceof NoWebsiteError || (error as Error)?.message === NOT_SIGNED_IN_TEXT;

const sleep = (ms: number) => new Promise((wake) => setTimeout(wake, ms));

/**
 * Sends an e-mail or text under one key, up to three times while no answer
 * comes: a lost answer may hide a sent message, and the key lets the website
 * send it once. A 409 "already being processed" on a later attempt means the
 * first is still going, so it counts as no answer yet.
 */
export async function sendWithRetry(kind: SendKind, id: string, message: Json, key = idempotencyKey()): Promise<Json> {
	const url = kind === 'email' ? endpoints.leadEmail(id) : endpoints.leadSms(id);
	for (let attempt = 1; attempt <= 3; attempt++) {
		if (attempt > 1) await sleep(SEND_WAITS_MS[attempt - 2]);
		let response: Response;
		try {
			response = await authorisedFetch(url, { ...jsonInit('POST', message), headers: { [IDEMPOTENCY_HEADER]: key } });
		} catch (error) {
			if (isDefinite(error)) throw error;
			console.warn(`[Leads] ${kind} send attempt ${attempt} got no answer:`, error);
			continue;
		}
		if (response.status === 409) {
			const text = failureText(await bodyOf(response), response.status);
			if (attempt > 1 && /already being processed/i.test(text)) {
				console.warn(`[Leads] ${kind} send attempt ${attempt} got no answer:`, text);
				continue;
			}
			throw new Error(text);
		}
		return objectAnswer(response);
	}
	console.error(`[Leads] ${kind} send got no answer after 3 attempts`);
	throw new Error(noReplyText(kind));
}

export const sendLeadEmail = (id: string, message: Json) => sendWithRetry('email', id, message);
export const sendLeadText = (id: string, message: Json) => sendWithRetry('text', id, message);
