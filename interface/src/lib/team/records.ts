// The records of the team service, read strictly: one field of the wrong type
// makes the whole answer unreadable, so a screen never draws half a thread.

import { type Json } from '$lib/records/read';

export const GROUP_KEYS = ['admin', 'managers', 'sales', 'office', 'engineers', 'subcontractors'] as const;
export type GroupKey = (typeof GROUP_KEYS)[number];

export const GROUP_LABELS: Record<GroupKey, string> = {
	admin: 'Admin',
	managers: 'Managers',
	sales: 'Sales team',
	office: 'Office',
	engineers: 'Engineers and installers',
	subcontractors: 'Subcontractors'
};

export interface Me {
	uid: string;
	name: string;
	canCall: boolean;
	callWhy: string;
	extension: string | null;
}

export interface Colleague {
	uid: string;
	name: string;
	role: string;
	group: GroupKey;
	extension: string | null;
	callable: boolean;
	callWhy: string;
	email: string | null;
	unread: number;
	waitingOnMe: boolean;
}

export interface TeamGroup {
	key: GroupKey;
	label: string;
	people: Colleague[];
}

export interface TeamDirectory {
	me: Me;
	groups: TeamGroup[];
	recording: string;
}

export interface Party {
	uid: string;
	name: string;
}

export interface WaitingMessage {
	kind: 'message';
	id: string;
	at: string;
	with: Party;
	text: string;
	unread: number;
}

export interface WaitingNote {
	kind: 'note';
	id: string;
	at: string;
	leadId: string;
	noteId: string;
	leadName: string;
	text: string;
	mention: boolean;
}

export interface CallAction {
	index: number;
	who: string;
	what: string;
	when: string;
	added: boolean;
}

export interface WaitingCall {
	kind: 'call';
	id: string;
	at: string;
	with: Party;
	text: string;
	points: string[];
	actions: CallAction[];
}

export type WaitingItem = WaitingMessage | WaitingNote | WaitingCall;

export interface Waiting {
	count: number;
	items: WaitingItem[];
	problems: string[];
}

export const NOTIFY_STATUSES = ['quiet', 'queued', 'sent', 'no_device', 'failed', 'earlier', 'emailed'] as const;
export type NotifyStatus = (typeof NOTIFY_STATUSES)[number];

export interface Notify {
	status: NotifyStatus;
	error: string | null;
	email: { status: 'sent' | 'failed' | 'skipped'; error: string | null } | null;
	pending: boolean;
}

export interface TeamMessage {
	id: string;
	from: string;
	fromName: string;
	to: string;
	text: string;
	at: string;
	readAt: string | null;
	notify: Notify;
}

export interface Thread {
	id: string;
	people: Party[];
	messages: TeamMessage[];
	nextBefore: string | null;
	waitingOn: string | null;
	waitingSince: string | null;
	canWrite: boolean;
	reader: string;
}

export interface Sender {
	key: string;
	address: string;
	name: string;
}

export interface Senders {
	senders: Sender[];
	default: string;
	replyTo: string;
}

export interface ColleagueCall {
	message: string;
	hint: string | null;
}

export interface EmailSent {
	to: string;
	recorded: boolean;
	problem: string | null;
}

export type TodoResult = 'added' | 'duplicate';

/** Thrown by the readers below; the client turns it into the operation's own text. */
export class UnreadableAnswer extends Error {}

function object(value: unknown): Json {
	if (!value || typeof value !== 'object' || Array.isArray(value)) throw new UnreadableAnswer();
	return value as Json;
}
function str(value: unknown): string {
	if (typeof value !== 'string') throw new UnreadableAnswer();
	return value;
}
const strOrNull = (value: unknown): string | null => (value === null ? null : str(value));
function num(value: unknown): number {
	if (typeof value !== 'number' || !Number.isFinite(value)) throw new UnreadableAnswer();
	return value;
}
function bool(value: unknown): boolean {
	if (typeof value !== 'boolean') throw new UnreadableAnswer();
	return value;
}
function list<T>(value: unknown, read: (item: unknown) => T): T[] {
	if (!Array.isArray(value)) throw new UnreadableAnswer();
	return value.map(read);
}
function oneOf<T extends string>(value: unknown, words: readonly T[]): T {
	const word = str(value);
	if (!(words as readonly string[]).includes(word)) throw new UnreadableAnswer();
	return word as T;
}

function readParty(value: unknown): Party {
	const v = object(value);
	return { uid: str(v.uid), name: str(v.name) };
}

function readColleague(value: unknown): Colleague {
	const v = object(value);
	return {
		uid: str(v.uid),
		name: str(v.name),
		role: str(v.role),
		group: oneOf(v.group, GROUP_KEYS),
		extension: strOrNull(v.extension),
		callable: bool(v.callable),
		callWhy: str(v.callWhy),
		email: v.email === undefined ? null : strOrNull(v.email),
		unread: num(v.unread),
		waitingOnMe: bool(v.waitingOnMe)
	};
}

export function readDirectory(body: unknown): TeamDirectory {
	const v = object(body);
	const me = object(v.me);
	return {
		me: { uid: str(me.uid), name: str(me.name), canCall: bool(me.canCall), callWhy: str(me.callWhy), extension: strOrNull(me.extension) },
		groups: list(v.groups, (group) => {
			const g = object(group);
			return { key: oneOf(g.key, GROUP_KEYS), label: str(g.label), people: list(g.people, readColleague) };
		}),
		recording: str(v.recording)
	};
}

function readWaitingItem(value: unknown): WaitingItem | null {
	const v = object(value);
	if (v.kind !== 'message' && v.kind !== 'note' && v.kind !== 'call') return null;
	const base = { id: str(v.id), at: str(v.at) };
	if (v.kind === 'message') return { kind: 'message', ...base, with: readParty(v.with), text: str(v.text), unread: num(v.unread) };
	if (v.kind === 'note') {
		return { kind: 'note', ...base, leadId: str(v.leadId), noteId: str(v.noteId), leadName: str(v.leadName), text: str(v.text), mention: bool(v.mention) };
	}
	return {
		kind: 'call',
		...base,
		with: readParty(v.with),
		text: str(v.text),
		points: list(v.points, str),
		actions: list(v.actions, (action) => {
			const a = object(action);
			return { index: num(a.index), who: str(a.who), what: str(a.what), when: str(a.when), added: bool(a.added) };
		})
	};
}

const newestFirst = (a: WaitingItem, b: WaitingItem) => (a.at < b.at ? 1 : a.at > b.at ? -1 : 0);

export function readWaitingAnswer(body: unknown): Waiting {
	const w = object(object(body).waiting);
	return {
		count: num(w.count),
		items: list(w.items, readWaitingItem)
			.filter((item): item is WaitingItem => item !== null)
			.sort(newestFirst),
		problems: w.problems === undefined ? [] : list(w.problems, str)
	};
}

function readNotify(value: unknown): Notify {
	const v = object(value);
	const status = str(v.status);
	let email: Notify['email'] = null;
	if (v.email !== null) {
		const e = object(v.email);
		email = { status: oneOf(e.status, ['sent', 'failed', 'skipped'] as const), error: strOrNull(e.error) };
	}
	return {
		status: (NOTIFY_STATUSES as readonly string[]).includes(status) ? (status as NotifyStatus) : 'failed',
		error: strOrNull(v.error),
		email,
		pending: bool(v.pending)
	};
}

function readMessage(value: unknown): TeamMessage {
	const v = object(value);
	return {
		id: str(v.id),
		from: str(v.from),
		fromName: str(v.fromName),
		to: str(v.to),
		text: str(v.text),
		at: str(v.at),
		readAt: strOrNull(v.readAt),
		notify: readNotify(v.notify)
	};
}

export function readThreadAnswer(body: unknown): Thread {
	const t = object(object(body).thread);
	return {
		id: str(t.id),
		people: list(t.people, readParty),
		messages: list(t.messages, readMessage),
		nextBefore: strOrNull(t.nextBefore),
		waitingOn: strOrNull(t.waitingOn),
		waitingSince: strOrNull(t.waitingSince),
		canWrite: bool(t.canWrite),
		reader: str(t.reader)
	};
}

export function readSendersAnswer(body: unknown): Senders {
	const v = object(body);
	return {
		senders: list(v.senders, (sender) => {
			const s = object(sender);
			return { key: str(s.key), address: str(s.address), name: str(s.name) };
		}),
		default: str(v.default),
		replyTo: str(v.replyTo)
	};
}

/** An answer that must say `ok: true`. */
function okAnswer(body: unknown): Json {
	const v = object(body);
	if (v.ok !== true) throw new UnreadableAnswer();
	return v;
}

export function readCallAnswer(body: unknown): ColleagueCall {
	const v = okAnswer(body);
	return { message: str(v.message), hint: v.hint === undefined ? null : strOrNull(v.hint) };
}

export function readEmailAnswer(body: unknown): EmailSent {
	const v = okAnswer(body);
	return { to: str(v.to), recorded: bool(v.recorded), problem: v.problem === undefined ? null : strOrNull(v.problem) };
}

export function readTodoAnswer(body: unknown): TodoResult {
	const v = okAnswer(body);
	const duplicate = v.duplicate === undefined ? false : bool(v.duplicate);
	return duplicate ? 'duplicate' : 'added';
}
