// The page's client of the team service on the company's website: the
// directory, what waits for the user, threads, calls and e-mails to a
// colleague, to-dos and "seen" marks. Ids are checked before any request and
// encoded in paths; every failure is a `TeamError` with the HTTP status.

import { endpoints } from '$lib/website/endpoints';
import { authorisedFetch, type ApiInit } from '$lib/website/client';
import { ApiTimeoutError, failureText } from '$lib/website/errors';
import {
	readCallAnswer,
	readDirectory,
	readEmailAnswer,
	readSendersAnswer,
	readThreadAnswer,
	readTodoAnswer,
	readWaitingAnswer,
	UnreadableAnswer,
	type ColleagueCall,
	type EmailSent,
	type Senders,
	type TeamDirectory,
	type Thread,
	type TodoResult,
	type Waiting
} from './records';
import { reasonText } from '$lib/native';

export const TEAM_NOTICES_HEADER = 'X-Team-Notices';

export class TeamError extends Error {
	override name = 'TeamError';
	/** The HTTP status; 0 when the website was not reached, 200 when its answer could not be read. */
	constructor(
		message: string,
		readonly status: number
	) {
		super(message);
	}
}

const ID = /^[A-Za-z0-9_-]+$/;
const checked = (value: string, min: number, max: number, message: string, status: number) => {
	if (typeof value !== 'string' || value.length < min || value.length > max || !ID.test(value)) throw new TeamError(message, status);
	return encodeURIComponent(value);
};
const personId = (uid: string) => checked(uid, 1, 128, 'That person could not be found', 404);
const itemId = (id: string) => checked(id, 1, 400, 'That item could not be found', 400);
const draftName = (name: string) => checked(name, 8, 64, 'The draft could not be named. Try again.', 400);

export type TeamFetch = (url: string, init: ApiInit) => Promise<Response>;

interface Operation<T> {
	method: 'GET' | 'POST';
	path: string;
	body?: unknown;
	/** What could not be read, in "The website's answer for <what> could not be read". */
	what?: string;
	read?: (body: unknown) => T;
	unreadable?: string;
	notDeployed?: string;
}

const TEAM_NOT_DEPLOYED = "Team isn't on the website yet";
const EMAIL_NOT_DEPLOYED = "Email isn't on the website yet";

function transportError(error: unknown): TeamError {
	const message = reasonText(error);
	if (message.startsWith('Not signed in')) return new TeamError(message, 401);
	if (error instanceof ApiTimeoutError) return new TeamError('The website took too long to answer. Try again.', 0);
	return new TeamError('The website could not be reached. Try again.', 0);
}

export function teamClient(fetcher: TeamFetch = authorisedFetch) {
	async function request<T>(operation: Operation<T>): Promise<T> {
		const init: ApiInit = { method: operation.method, headers: { [TEAM_NOTICES_HEADER]: 'emailed' } };
		if (operation.method === 'POST') {
			init.body = JSON.stringify(operation.body ?? {});
			init.headers = { ...init.headers, 'Content-Type': 'application/json' };
		}
		let response: Response;
		try {
			response = await fetcher(endpoints.team(operation.path), init);
		} catch (error) {
			throw transportError(error);
		}
		let body: unknown;
		try {
			body = JSON.parse(await response.text());
		} catch {
			body = null;
		}
		if (!response.ok) {
			if (response.status === 404 && body === null) throw new TeamError(operation.notDeployed ?? TEAM_NOT_DEPLOYED, 404);
			throw new TeamError(failureText(body, response.status), response.status);
		}
		if (!operation.read) return undefined as T;
		try {
			return operation.read(body);
		} catch (error) {
			if (!(error instanceof UnreadableAnswer)) throw error;
			throw new TeamError(operation.unreadable ?? `The website's answer for ${operation.what} could not be read`, 200);
		}
	}

	const thread = (path: string, body?: unknown, method: 'GET' | 'POST' = 'POST') =>
		request<Thread>({ method, path, body, what: 'the thread', read: readThreadAnswer });

	return {
		readTeam: async () => request<TeamDirectory>({ method: 'GET', path: '', what: 'the team', read: readDirectory }),
		readWaiting: async () => request<Waiting>({ method: 'GET', path: '/waiting', what: 'what is waiting', read: readWaitingAnswer }),
		async readThread(uid: string, before?: string) {
			const query = before ? `?before=${encodeURIComponent(before)}` : '';
			return thread(`/messages/${personId(uid)}${query}`, undefined, 'GET');
		},
		sendMessage: async (uid: string, text: string) => thread(`/messages/${personId(uid)}`, { text }),
		markThreadDone: async (uid: string) => thread(`/messages/${personId(uid)}/done`),
		retryMessage: async (uid: string, messageId: string) => thread(`/messages/${personId(uid)}/retry`, { messageId }),
		async callColleague(uid: string) {
			personId(uid);
			return request<ColleagueCall>({ method: 'POST', path: '/call', body: { uid }, what: 'the call', read: readCallAnswer });
		},
		readSenders: async () => request<Senders>({ method: 'GET', path: '/email', what: 'the senders', read: readSendersAnswer, notDeployed: EMAIL_NOT_DEPLOYED }),
		async sendEmail(payload: { uid: string; draft: string } & Record<string, unknown>) {
			personId(payload.uid);
			draftName(payload.draft);
			return request<EmailSent>({
				method: 'POST',
				path: '/email',
				body: payload,
				read: readEmailAnswer,
				unreadable: "The website's answer could not be read: it may have gone. Try again to make sure.",
				notDeployed: EMAIL_NOT_DEPLOYED
			});
		},
		addTodo: async (callId: string, index: number) =>
			request<TodoResult>({ method: 'POST', path: `/calls/${itemId(callId)}/todo`, body: { index }, what: 'the to-do', read: readTodoAnswer }),
		markCallSeen: async (callId: string) => request<void>({ method: 'POST', path: `/calls/${itemId(callId)}/seen` }),
		markNoteSeen: async (noteId: string) => request<void>({ method: 'POST', path: `/notes/${itemId(noteId)}/seen` })
	};
}

export type TeamClient = ReturnType<typeof teamClient>;

/** The client over the signed-in company's website. */
export const team: TeamClient = teamClient();
