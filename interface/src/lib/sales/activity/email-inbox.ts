// The website's shared e-mail inbox: who wrote to the company's mailboxes,
// each person's thread, replying, and reading one e-mail. Every failure is an
// EmailInboxError with a code and the sentence the screen shows.

import { authorisedFetch, type ApiInit } from '$lib/website/client';
import { endpoints } from '$lib/website/endpoints';
import { AccessRemovedError, ApiTimeoutError } from '$lib/website/errors';
import { IDEMPOTENCY_HEADER } from '$lib/website/idempotency';
import { reasonText } from '$lib/native';
import { isObject, numOrNull, text } from '$lib/records/read';

export const INBOX_VIEWS = [
	{ id: 'waiting', label: 'Waiting' },
	{ id: 'likely_spam', label: 'Likely spam' },
	{ id: 'replied', label: 'Replied' },
	{ id: 'done', label: 'Done' },
	{ id: 'spam', label: 'Spam' },
	{ id: 'all', label: 'All' }
] as const;
export type InboxView = (typeof INBOX_VIEWS)[number]['id'];
export type InboxState = 'waiting' | 'in_hand' | 'likely_spam' | 'replied' | 'done' | 'spam';
export type Mailbox = 'both' | 'hello' | 'info';
export const MAILBOXES: { id: Mailbox; label: string }[] = [
	{ id: 'both', label: 'Both' },
	{ id: 'hello', label: 'hello@' },
	{ id: 'info', label: 'info@' }
];

export interface InboxPerson {
	key: string;
	name: string;
	email: string;
	phone: string;
	timesWritten: number;
	latestMs: number | null;
	latestSource: 'form' | 'email';
	latestWords: string;
	mailboxes: string[];
	leadName: string;
	/** An unknown state is kept as its word. */
	state: string;
	waitingSinceMs: number | null;
	repliedLine: string;
	ownerName: string;
	outcome: string;
	screenMark: 'genuine' | 'spam' | null;
	screenSummary: string;
	seen: string;
}

export interface InboxList {
	view: string;
	box: string | null;
	loaded: boolean;
	unreadable: string[];
	counts: Record<string, number>;
	people: InboxPerson[];
	canEmail: boolean;
}

export interface ThreadMessage {
	id: string;
	source: 'form' | 'email';
	mailbox: string;
	subject: string;
	atMs: number | null;
	body: string;
	handled: boolean;
}

export type ThreadItem =
	| { type: 'message'; at: string; message: ThreadMessage; screen: string }
	| { type: 'event'; at: string; event: Record<string, unknown> & { id: string; kind: string; byName: string } }
	| { type: 'reply'; at: string; reply: { how: string; subject: string; mailId: string } };

export interface Sender {
	id: string;
	label: string;
	email: string;
}

export interface Thread extends InboxPerson {
	latest: { subject: string; source: 'form' | 'email' } | null;
	lead: { id: string; name: string } | null;
	thread: ThreadItem[];
	canEmail: boolean;
	senders: Sender[];
	sender: string;
	replying: { name: string; startedAtMs: number | null }[];
}

export interface MailAttachment {
	name: string;
	contentType: string;
	size: number;
}

export interface Mail {
	subject: string;
	from: string;
	to: string[];
	date: string;
	text: string;
	html: string;
	attachments: MailAttachment[];
}

export type InboxErrorCode =
	'timeout' | 'forbidden' | 'network' | 'not_deployed' | 'collision' | 'email_unavailable' | 'unauthorised' | 'server' | 'not_found' | 'invalid' | 'unreadable';

export class EmailInboxError extends Error {
	override name = 'EmailInboxError';
	constructor(
		readonly code: InboxErrorCode,
		message: string
	) {
		super(message);
	}
}

export const INBOX_TEXT = {
	notDeployed: "The Email inbox isn't on the website yet",
	collision: 'Someone else has answered them since',
	emailUnavailable: "Email reading isn't set up yet",
	unauthorised: 'Sign in again to read the inbox',
	forbidden: "Your account can't open the Email inbox",
	answered: (status: number) => `The website answered ${status}`,
	network: (message: string) => `The website couldn't be reached: ${message}`,
	unreadableInbox: 'The website sent an inbox the app cannot read',
	unreadableThread: 'The website sent a thread the app cannot read',
	unreadableEmail: 'The website sent an email the app cannot read'
};

const KNOWN_CODES: readonly string[] = [
	'timeout',
	'forbidden',
	'network',
	'not_deployed',
	'collision',
	'email_unavailable',
	'unauthorised',
	'server',
	'not_found',
	'invalid'
];

const nonBlank = (value: unknown): string | null => (typeof value === 'string' && value.trim() !== '' ? value.trim() : null);
const source = (value: unknown): 'form' | 'email' => (value === 'form' ? 'form' : 'email');

/** The error of a reply that is not a success; `emailRead` marks an e-mail read, where 503 has its own meaning. */
export function errorOfAnswer(status: number, body: unknown, emailRead = false): EmailInboxError {
	const code = isObject(body) ? nonBlank(body.error) : null;
	const message = isObject(body) ? nonBlank(body.message) : null;
	if (status === 404 && !code) return new EmailInboxError('not_deployed', INBOX_TEXT.notDeployed);
	if (status === 409 && code === 'collision') return new EmailInboxError('collision', message ?? INBOX_TEXT.collision);
	if (code && KNOWN_CODES.includes(code)) return new EmailInboxError(code as InboxErrorCode, message ?? defaultText(code as InboxErrorCode, status));
	if (status === 503 && emailRead) return new EmailInboxError('email_unavailable', INBOX_TEXT.emailUnavailable);
	if (status === 401) return new EmailInboxError('unauthorised', INBOX_TEXT.unauthorised);
	if (status === 403) return new EmailInboxError('forbidden', INBOX_TEXT.forbidden);
	return new EmailInboxError('server', message ?? INBOX_TEXT.answered(status));
}

function defaultText(code: InboxErrorCode, status: number): string {
	const texts: Partial<Record<InboxErrorCode, string>> = {
		not_deployed: INBOX_TEXT.notDeployed,
		collision: INBOX_TEXT.collision,
		email_unavailable: INBOX_TEXT.emailUnavailable,
		unauthorised: INBOX_TEXT.unauthorised,
		forbidden: INBOX_TEXT.forbidden
	};
	return texts[code] ?? INBOX_TEXT.answered(status);
}

/** The error of a request that got no answer. */
export function errorOfTransport(error: unknown): EmailInboxError {
	if (error instanceof EmailInboxError) return error;
	if (error instanceof ApiTimeoutError) return new EmailInboxError('timeout', error.message);
	if (error instanceof AccessRemovedError) return new EmailInboxError('forbidden', error.message);
	return new EmailInboxError('network', INBOX_TEXT.network(reasonText(error)));
}

function readPerson(value: unknown): InboxPerson | null {
	if (!isObject(value)) return null;
	const key = nonBlank(value.key);
	if (!key) return null;
	const mark = value.screenMark;
	return {
		key,
		name: text(value.name).trim(),
		email: text(value.email).trim(),
		phone: text(value.phone).trim(),
		timesWritten: Math.max(0, Math.floor(numOrNull(value.timesWritten) ?? 0)),
		latestMs: numOrNull(value.latestMs),
		latestSource: source(value.latestSource),
		latestWords: text(value.latestWords),
		mailboxes: Array.isArray(value.mailboxes) ? value.mailboxes.filter((m): m is string => typeof m === 'string' && m !== '') : [],
		leadName: text(value.leadName),
		state: nonBlank(value.state) ?? 'waiting',
		waitingSinceMs: numOrNull(value.waitingSinceMs),
		repliedLine: text(value.repliedLine),
		ownerName: text(value.ownerName),
		outcome: text(value.outcome),
		screenMark: mark === 'genuine' || mark === 'spam' ? mark : null,
		screenSummary: text(value.screenSummary),
		seen: text(value.seen)
	};
}

/** The list in an answer, or null when it cannot be read; people without a key are left out. */
export function readInboxList(body: unknown): InboxList | null {
	if (!isObject(body) || !Array.isArray(body.people)) return null;
	const counts: Record<string, number> = {};
	if (isObject(body.counts)) for (const [view, n] of Object.entries(body.counts)) if (typeof n === 'number' && n >= 0) counts[view] = Math.floor(n);
	return {
		view: text(body.view),
		box: nonBlank(body.box),
		loaded: body.loaded !== false,
		unreadable: Array.isArray(body.unreadable) ? body.unreadable.filter((m): m is string => typeof m === 'string') : [],
		counts,
		people: body.people.map(readPerson).filter((p): p is InboxPerson => p !== null),
		canEmail: body.canEmail === true
	};
}

function readItem(value: unknown): ThreadItem | null {
	if (!isObject(value)) return null;
	const at = text(value.at);
	if (isObject(value.message)) {
		const m = value.message;
		const id = nonBlank(m.id);
		if (!id) return null;
		const screen = isObject(value.screen) ? text(value.screen.summary) || text(value.screen.reason) : '';
		return {
			type: 'message',
			at,
			message: {
				id,
				source: source(m.source),
				mailbox: text(m.mailbox),
				subject: text(m.subject),
				atMs: numOrNull(m.atMs),
				body: text(m.body),
				handled: m.handled === true
			},
			screen
		};
	}
	if (isObject(value.event)) {
		const e = value.event;
		const id = nonBlank(e.id);
		const kind = nonBlank(e.kind);
		if (!id || !kind) return null;
		return { type: 'event', at, event: { ...e, id, kind, byName: nonBlank(e.byName) ?? 'Someone' } };
	}
	if (isObject(value.reply)) {
		const r = value.reply;
		return { type: 'reply', at, reply: { how: text(r.how), subject: text(r.subject), mailId: text(r.mailId) } };
	}
	return null;
}

/** One person's thread, or null when it cannot be read; items that do not read are dropped. */
export function readThread(body: unknown): Thread | null {
	const person = readPerson(body);
	if (!person || !isObject(body) || !Array.isArray(body.thread)) return null;
	const senders = (Array.isArray(body.senders) ? body.senders : []).flatMap((s): Sender[] => {
		if (!isObject(s) || !nonBlank(s.id)) return [];
		return [{ id: text(s.id), label: text(s.label) || text(s.email), email: text(s.email) }];
	});
	const lead = isObject(body.lead) && nonBlank(body.lead.id) && body.lead.archived !== true ? { id: text(body.lead.id), name: text(body.lead.name) } : null;
	return {
		...person,
		latest: isObject(body.latest) ? { subject: text(body.latest.subject), source: source(body.latest.source) } : null,
		lead,
		thread: body.thread.map(readItem).filter((item): item is ThreadItem => item !== null),
		canEmail: body.canEmail === true,
		senders,
		sender: nonBlank(body.sender) ?? senders[0]?.id ?? '',
		replying: (Array.isArray(body.replying) ? body.replying : []).flatMap((r) =>
			isObject(r) && nonBlank(r.name) ? [{ name: text(r.name), startedAtMs: numOrNull(r.startedAtMs) }] : []
		)
	};
}

/** An e-mail as read from the mailbox, or null when it cannot be read. */
export function readMail(body: unknown): Mail | null {
	if (!isObject(body)) return null;
	const to = Array.isArray(body.to) ? body.to.filter((t): t is string => typeof t === 'string') : nonBlank(body.to) ? [text(body.to)] : [];
	const attachments = (Array.isArray(body.attachments) ? body.attachments : []).flatMap((a): MailAttachment[] =>
		isObject(a) && nonBlank(a.name) ? [{ name: text(a.name), contentType: text(a.contentType), size: Math.max(0, numOrNull(a.size) ?? 0) }] : []
	);
	if (typeof body.text !== 'string' && typeof body.html !== 'string') return null;
	return { subject: text(body.subject), from: text(body.from), to, date: text(body.date), text: text(body.text), html: text(body.html), attachments };
}

export type InboxFetch = (url: string, init?: ApiInit) => Promise<Response>;

export interface ReplyDraft {
	subject: string;
	body: string;
	sender: string;
	seen: string;
	anyway?: boolean;
}

export function emailInboxClient(fetcher: InboxFetch = authorisedFetch) {
	async function call<T>(url: string, init: ApiInit, read: (body: unknown) => T | null, unreadable: string, emailRead = false): Promise<T> {
		let response: Response;
		try {
			response = await fetcher(url, init);
		} catch (error) {
			throw errorOfTransport(error);
		}
		const raw = await response.text();
		let body: unknown = null;
		let parsed = true;
		try {
			body = raw ? JSON.parse(raw) : null;
		} catch {
			parsed = false;
		}
		if (!response.ok) throw errorOfAnswer(response.status, body, emailRead);
		const value = parsed ? read(body) : null;
		if (value === null) throw new EmailInboxError('unreadable', unreadable);
		return value;
	}
	const post = (body: unknown, key?: string): ApiInit => ({ method: 'POST', body: JSON.stringify(body), headers: key ? { [IDEMPOTENCY_HEADER]: key } : {} });
	return {
		list: (view: string, box: Mailbox) =>
			call(endpoints.emailInbox(view, box === 'both' ? null : box), { method: 'GET' }, readInboxList, INBOX_TEXT.unreadableInbox),
		thread: (key: string) => call(endpoints.emailThread(key), { method: 'GET' }, readThread, INBOX_TEXT.unreadableThread),
		reply: (key: string, draft: ReplyDraft, idempotency: string) => {
			const { anyway, ...rest } = draft;
			const body = anyway ? { ...rest, anyway: true } : rest;
			return call(
				endpoints.emailReply(key),
				post(body, idempotency),
				(answer) => (isObject(answer) ? (nonBlank(answer.message) ?? 'Email sent') : 'Email sent'),
				INBOX_TEXT.unreadableThread
			);
		},
		email: (mailId: string) => call(endpoints.emailRead(mailId), post({}), readMail, INBOX_TEXT.unreadableEmail, true)
	};
}

export type EmailInboxClient = ReturnType<typeof emailInboxClient>;
