// What waits for staff, as the company's website counts it: the reader of its
// answer and the failures it can end in. A count the website got wrong reads
// as null ("could not be read"), never as 0.

import { endpoints } from '$lib/website/endpoints';
import { authorisedFetch, type ApiInit } from '$lib/website/client';
import { AccessRemovedError, ApiTimeoutError, NoWebsiteError } from '$lib/website/errors';
import { reasonText } from '$lib/native';
import { isObject, nonEmpty, text } from '$lib/records/read';

export const HUB_READ_TIMEOUT_MS = 15_000;

export interface HubChips {
	requests: number | null;
	waiting: number | null;
	missed: number | null;
	texts: number | null;
}

export interface HubStamps {
	conversations: number | null;
	/** Only when the website sent the key. */
	calls?: string | null;
	emailInbox: string | null;
}

export interface HubComms {
	conversations: number | null;
	chips: HubChips | null;
	/** Only when the website sent the key. */
	calls?: number | null;
	emailInbox: number | null;
	stamps: HubStamps;
}

export interface BellThread {
	id: string;
	withUid: string;
	withName: string;
	lastText: string;
	lastAt: string;
}

export interface BellNote {
	id: string;
	leadId: string;
	noteId: string;
	leadName: string;
	text: string;
	createdAt: string;
}

export interface BellRow {
	kind: string;
	label: string;
	count: number | null;
	waiting?: number;
	href: string;
	threads: BellThread[];
	notes: BellNote[];
}

export interface HubCounts {
	at: string;
	comms: HubComms | null;
	bell: { rows: BellRow[] } | null;
}

export type HubFailureKind = 'refused' | 'not_deployed' | 'offline' | 'rate_limited' | 'server';

export class HubCountsFailure {
	constructor(
		readonly kind: HubFailureKind,
		readonly message: string,
		readonly status: number | null = null,
		readonly retryAfterMs: number | null = null
	) {}
}

/** A whole number of at least 0, else null. */
export const readCount = (value: unknown): number | null => (typeof value === 'number' && Number.isInteger(value) && value >= 0 ? value : null);

function readComms(value: unknown): HubComms | null {
	if (!isObject(value)) return null;
	const chips = value.chips;
	const stamps = isObject(value.stamps) ? value.stamps : {};
	const conversationsStamp = stamps.conversations;
	const comms: HubComms = {
		conversations: readCount(value.conversations),
		chips: isObject(chips)
			? { requests: readCount(chips.requests), waiting: readCount(chips.waiting), missed: readCount(chips.missed), texts: readCount(chips.texts) }
			: null,
		emailInbox: readCount(value.emailInbox),
		stamps: {
			conversations: typeof conversationsStamp === 'number' && Number.isFinite(conversationsStamp) ? conversationsStamp : null,
			emailInbox: nonEmpty(stamps.emailInbox)
		}
	};
	if ('calls' in value) comms.calls = readCount(value.calls);
	if ('calls' in stamps) comms.stamps.calls = nonEmpty(stamps.calls);
	return comms;
}

function readThread(value: unknown): BellThread | null {
	if (!isObject(value) || typeof value.id !== 'string') return null;
	const other = isObject(value.with) ? value.with : {};
	const uid = nonEmpty(other.uid);
	if (!uid) return null;
	return { id: value.id, withUid: uid, withName: text(other.name), lastText: text(value.lastText), lastAt: text(value.lastAt) };
}

function readNote(value: unknown): BellNote | null {
	if (!isObject(value) || typeof value.id !== 'string') return null;
	const leadId = nonEmpty(value.leadId);
	if (!leadId) return null;
	return {
		id: value.id,
		leadId,
		noteId: text(value.noteId),
		leadName: text(value.leadName),
		text: text(value.text),
		createdAt: text(value.createdAt)
	};
}

const kept = <T>(list: unknown, read: (value: unknown) => T | null): T[] =>
	Array.isArray(list) ? list.map(read).filter((item): item is T => item !== null) : [];

function readRow(value: unknown): BellRow | null {
	if (!isObject(value) || !nonEmpty(value.kind) || typeof value.label !== 'string') return null;
	const row: BellRow = {
		kind: value.kind as string,
		label: value.label,
		count: readCount(value.count),
		href: text(value.href),
		threads: kept(value.threads, readThread),
		notes: kept(value.notes, readNote)
	};
	const waiting = readCount(value.waiting);
	if (waiting !== null) row.waiting = waiting;
	return row;
}

/** The counts in an answer, or null when it is not an object holding `comms` and `bell`. */
export function readHubCountsBody(body: unknown): HubCounts | null {
	if (!isObject(body) || !('comms' in body) || !('bell' in body)) return null;
	const bell = isObject(body.bell) && Array.isArray(body.bell.rows) ? { rows: kept(body.bell.rows, readRow) } : null;
	return { at: text(body.at), comms: readComms(body.comms), bell };
}

/** Milliseconds a "retry-after" header asks for, or null when it says nothing usable. */
export function retryAfterMs(header: string | null, now: number): number | null {
	const value = header?.trim() ?? '';
	if (value === '') return null;
	if (/^[+-]?(\d+\.?\d*|\.\d+)$/.test(value)) {
		const seconds = Number(value);
		return seconds >= 0 ? Math.round(seconds * 1000) : null;
	}
	const at = Date.parse(value);
	return Number.isNaN(at) ? null : Math.max(0, at - now);
}

export type HubFetch = (url: string, init: ApiInit) => Promise<Response>;

function transportFailure(error: unknown): HubCountsFailure {
	if (error instanceof AccessRemovedError) return new HubCountsFailure('refused', error.message);
	if (error instanceof NoWebsiteError) return new HubCountsFailure('not_deployed', error.message);
	if (error instanceof ApiTimeoutError) return new HubCountsFailure('offline', error.message);
	const message = reasonText(error);
	return new HubCountsFailure('offline', `The website couldn't be reached: ${message}`);
}

async function jsonOf(response: Response): Promise<{ body: unknown; readable: boolean }> {
	try {
		return { body: JSON.parse(await response.text()), readable: true };
	} catch {
		return { body: null, readable: false };
	}
}

/** The website's counts, or the failure that stopped them; never throws. */
export async function readHubCounts(fetcher: HubFetch = authorisedFetch, now: () => number = Date.now): Promise<HubCounts | HubCountsFailure> {
	let response: Response;
	try {
		response = await fetcher(endpoints.hubCounts, { timeoutMs: HUB_READ_TIMEOUT_MS });
	} catch (error) {
		return transportFailure(error);
	}
	const { status } = response;
	if (status === 429) {
		return new HubCountsFailure('rate_limited', 'The website asked the app to slow down', status, retryAfterMs(response.headers.get('retry-after'), now()));
	}
	const { body, readable } = await jsonOf(response);
	if (status === 404 && !(isObject(body) && typeof body.error === 'string')) {
		return new HubCountsFailure('not_deployed', "The counts aren't on the website yet", status);
	}
	if (status === 401 || status === 403) return new HubCountsFailure('refused', 'The website refused the counts', status);
	if (!response.ok) return new HubCountsFailure('server', `The website answered ${status}`, status);
	const counts = readable ? readHubCountsBody(body) : null;
	return counts ?? new HubCountsFailure('server', 'The website sent counts the app cannot read', status);
}
