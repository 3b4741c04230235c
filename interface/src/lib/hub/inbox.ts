// The call inbox: calls, texts and messages waiting for a reply, read from the
// company's website and marked handled there. One item the app cannot read
// makes the whole answer unreadable, so nothing half-read reaches a screen.

import { endpoints } from '$lib/website/endpoints';
import { authorisedFetch, type ApiInit } from '$lib/website/client';
import { ApiTimeoutError } from '$lib/website/errors';
import { reasonText } from '$lib/native';
import { isObject, nonEmpty, text, type Json } from '$lib/records/read';

export type InboxKind = 'call' | 'text' | 'message';

export interface ContactStop {
	reason: string;
	at: string;
}

export interface InboxItem {
	id: string;
	kind: InboxKind;
	from: string;
	withheld: boolean;
	receivedAt: string;
	summary: string;
	senderName: string;
	matchedLeadId: string | null;
	matchedLeadName: string | null;
	replyTo: string | null;
	channel: 'sms' | 'whatsapp' | null;
	contactStop: ContactStop | null;
}

export interface InboxCounts {
	call: number;
	text: number;
	message: number;
	total: number;
}

export interface CallInbox {
	counts: InboxCounts | null;
	items: InboxItem[];
	stopsRead: boolean;
}

export type CallInboxErrorKind = 'refused' | 'offline' | 'server';

export class CallInboxError extends Error {
	override name = 'CallInboxError';
	constructor(
		readonly kind: CallInboxErrorKind,
		message: string
	) {
		super(message);
	}
}

const KINDS: readonly string[] = ['call', 'text', 'message'];

class Unreadable extends Error {}

function readItem(value: unknown): InboxItem {
	if (!isObject(value)) throw new Unreadable();
	const id = nonEmpty(value.id);
	if (!id || typeof value.kind !== 'string' || !KINDS.includes(value.kind) || typeof value.receivedAt !== 'string') throw new Unreadable();
	const kind = value.kind as InboxKind;
	const isText = kind === 'text';
	let contactStop: ContactStop | null = null;
	if (value.contactStop !== undefined && value.contactStop !== null) {
		if (!isObject(value.contactStop)) throw new Unreadable();
		contactStop = { reason: text(value.contactStop.reason), at: text(value.contactStop.at) };
	}
	return {
		id,
		kind,
		from: text(value.from),
		withheld: value.withheld === true,
		receivedAt: value.receivedAt,
		summary: text(value.summary),
		senderName: text(value.senderName),
		matchedLeadId: nonEmpty(value.matchedLeadId),
		matchedLeadName: nonEmpty(value.matchedLeadName),
		replyTo: isText ? nonEmpty(value.replyTo) : null,
		channel: isText ? (value.channel === 'whatsapp' ? 'whatsapp' : 'sms') : null,
		contactStop
	};
}

const count = (value: unknown): number => {
	if (typeof value !== 'number' || !Number.isInteger(value) || value < 0) throw new Unreadable();
	return value;
};

function readCounts(value: unknown): InboxCounts | null {
	if (value === undefined || value === null) return null;
	if (!isObject(value)) throw new Unreadable();
	return { call: count(value.call), text: count(value.text), message: count(value.message), total: count(value.total) };
}

/** The inbox in an answer, or null when any part of it cannot be read. */
export function readCallInboxBody(body: unknown): CallInbox | null {
	try {
		if (!isObject(body) || !Array.isArray(body.items)) return null;
		return { counts: readCounts(body.waiting), items: body.items.map(readItem), stopsRead: body.stopsRead === true };
	} catch (error) {
		if (error instanceof Unreadable) return null;
		throw error;
	}
}

export type InboxFetch = (url: string, init: ApiInit) => Promise<Response>;

function transportError(error: unknown): CallInboxError {
	const message = reasonText(error);
	if (message.startsWith('Not signed in')) return new CallInboxError('refused', message);
	if (error instanceof ApiTimeoutError) return new CallInboxError('offline', 'The website took too long to answer');
	return new CallInboxError('offline', 'The website could not be reached');
}

async function send(fetcher: InboxFetch, init: ApiInit): Promise<Response> {
	try {
		return await fetcher(endpoints.callInbox, init);
	} catch (error) {
		throw transportError(error);
	}
}

/** Throws `CallInboxError`. */
export async function readCallInbox(fetcher: InboxFetch = authorisedFetch): Promise<CallInbox> {
	const response = await send(fetcher, { method: 'GET' });
	if (response.status === 401 || response.status === 403) throw new CallInboxError('refused', 'Your account cannot see the calls and texts');
	if (!response.ok) throw new CallInboxError('server', 'The website could not read the Inbox just now');
	let inbox: CallInbox | null;
	try {
		inbox = readCallInboxBody(JSON.parse(await response.text()));
	} catch {
		inbox = null;
	}
	if (!inbox) throw new CallInboxError('server', 'The website sent an Inbox the app cannot read');
	return inbox;
}

async function write(fetcher: InboxFetch, body: Json): Promise<void> {
	const response = await send(fetcher, { method: 'POST', body: JSON.stringify(body), headers: { 'Content-Type': 'application/json' } });
	if (response.status === 401 || response.status === 403) throw new CallInboxError('refused', 'Your account cannot change the Inbox');
	if (!response.ok) throw new CallInboxError('server', 'The website could not save that just now');
}

export function markInboxHandled(kind: InboxKind, id: string, handled: boolean, fetcher: InboxFetch = authorisedFetch): Promise<void> {
	return write(fetcher, { kind, id, handled });
}

export function markCalledBack(id: string, fetcher: InboxFetch = authorisedFetch): Promise<void> {
	return write(fetcher, { kind: 'call', id, calledBack: true });
}

export type ReplyRoute = 'none' | 'company' | 'device';

/** How a reply can go: not at all to a withheld or empty number, through the company when the device may not. */
export function replyRoute(item: Pick<InboxItem, 'withheld' | 'from' | 'contactStop'>, canUseDevice: boolean): ReplyRoute {
	if (item.withheld || item.from.trim() === '') return 'none';
	if (item.contactStop || !canUseDevice) return 'company';
	return 'device';
}
