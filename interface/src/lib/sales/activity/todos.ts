// The to-dos the website keeps for each rep: the user's own open list, a
// rep's list, and moving, taking and ticking one off. Every write carries an
// Idempotency-Key the caller keeps until it succeeds, so a retry after a lost
// answer is done once.

import { authorisedFetch, type ApiInit } from '$lib/website/client';
import { endpoints } from '$lib/website/endpoints';
import { messageFromBody } from '$lib/website/errors';
import { IDEMPOTENCY_HEADER } from '$lib/website/idempotency';
import { ukDaysBetween, ukFields } from '$lib/time/uk-time';
import { reasonText } from '$lib/native';
import { instantOf, SHORT_MONTHS, WEEKDAYS } from '$lib/time/uk-dates';
import { isObject, nonBlank, type Json } from '$lib/records/read';

export interface Todo {
	id: string;
	what: string;
	/** The name of the group it belongs to. */
	group: string;
	dueAt: number | null;
	/** The rep it was placed on. */
	uid: string | null;
	fromCall: boolean;
	leadId: string | null;
	leadName: string | null;
	personKey: string | null;
	addedBy: string | null;
}

export interface MoveTarget {
	uid: string;
	label: string;
}

export interface TodoList {
	todos: Todo[];
	moveTo: MoveTarget[];
}

export class TodoError extends Error {
	override name = 'TodoError';
}

export const TODO_UNREADABLE = 'The website sent to-dos the app cannot read';

function readTodo(value: unknown): Todo | null {
	if (!isObject(value)) return null;
	const id = nonBlank(value.id);
	const what = nonBlank(value.what);
	if (!id || !what) return null;
	return {
		id,
		what,
		group: nonBlank(value.group) ?? '',
		dueAt: instantOf(nonBlank(value.dueAt)),
		uid: nonBlank(value.uid),
		fromCall: value.fromCall === true,
		leadId: nonBlank(value.leadId),
		leadName: nonBlank(value.leadName),
		personKey: nonBlank(value.personKey),
		addedBy: nonBlank(value.addedBy)
	};
}

function readTarget(value: unknown): MoveTarget | null {
	if (!isObject(value)) return null;
	const uid = nonBlank(value.uid);
	return uid ? { uid, label: nonBlank(value.label) ?? uid } : null;
}

/** The list in an answer, or null when it holds no list; to-dos that do not read are left out. */
export function readTodoList(body: unknown): TodoList | null {
	if (!isObject(body) || !Array.isArray(body.todos)) return null;
	const kept = <T>(list: unknown, read: (value: unknown) => T | null) => (Array.isArray(list) ? list : []).map(read).filter((item): item is T => item !== null);
	return { todos: kept(body.todos, readTodo), moveTo: kept(body.moveTo, readTarget) };
}

export type TodoFetch = (url: string, init?: ApiInit) => Promise<Response>;

async function call(fetcher: TodoFetch, url: string, init: ApiInit): Promise<unknown> {
	let response: Response;
	try {
		response = await fetcher(url, init);
	} catch (error) {
		throw new TodoError(reasonText(error));
	}
	const text = await response.text();
	let body: unknown;
	try {
		body = text ? JSON.parse(text) : null;
	} catch {
		body = null;
	}
	if (!response.ok) throw new TodoError(messageFromBody(body) ?? `The website answered ${response.status}`);
	return body;
}

async function list(fetcher: TodoFetch, url: string): Promise<TodoList> {
	const answer = readTodoList(await call(fetcher, url, { method: 'GET' }));
	if (!answer) throw new TodoError(TODO_UNREADABLE);
	return answer;
}

const post = (fetcher: TodoFetch, url: string, key: string, body: Json = {}) =>
	call(fetcher, url, { method: 'POST', body: JSON.stringify(body), headers: { [IDEMPOTENCY_HEADER]: key } });

/** The todo client; `uid` null is the signed-in user. Every failure is a TodoError with the server's message. */
export function todoClient(fetcher: TodoFetch = authorisedFetch) {
	return {
		read: (uid: string | null, state = 'open') => list(fetcher, uid === null ? endpoints.myTodos : endpoints.repTodos(uid, state)),
		move: (uid: string, id: string, toUid: string, key: string) => post(fetcher, endpoints.repTodo(uid, id, 'move'), key, { toUid }),
		take: (uid: string, id: string, key: string) => post(fetcher, endpoints.repTodo(uid, id, 'take'), key),
		done: (id: string, key: string) => post(fetcher, endpoints.myTodoDone(id), key)
	};
}

export type TodoClient = ReturnType<typeof todoClient>;

const two = (n: number) => String(n).padStart(2, '0');

/** "Friday", or "Friday 8 Jan" beyond six UK days, with ", 14:30" unless due at 09:00. */
export function dueText(at: number, now: number): string {
	const f = ukFields(at);
	const days = ukDaysBetween(now, at);
	const day = days >= 0 && days <= 6 ? WEEKDAYS[f.weekday] : `${WEEKDAYS[f.weekday]} ${f.day} ${SHORT_MONTHS[f.month - 1]}`;
	return f.hour === 9 && f.minute === 0 ? day : `${day}, ${two(f.hour)}:${two(f.minute)}`;
}

/** "14:30" on the same UK day, else "08/01/27 14:30". */
export function shortTime(at: number, now: number): string {
	const f = ukFields(at);
	const time = `${two(f.hour)}:${two(f.minute)}`;
	return ukDaysBetween(now, at) === 0 ? time : `${two(f.day)}/${two(f.month)}/${two(f.year % 100)} ${time}`;
}
