import { describe, expect, it } from 'vitest';
import { ApiTimeoutError, NOT_SIGNED_IN_TEXT } from '$lib/website/errors';
import { TeamError, teamClient, type TeamClient } from './client';

const person = { uid: 'u2', name: 'Ann Lee', role: 'sales', group: 'sales', extension: null, callable: true, callWhy: '', unread: 0, waitingOnMe: false };
const directory = {
	me: { uid: 'u1', name: 'Jo', canCall: true, callWhy: '', extension: '201' },
	groups: [{ key: 'sales', label: 'Sales team', people: [person] }],
	recording: ''
};
const notify = { status: 'sent', error: null, email: null, pending: false };
const message = { id: 'm1', from: 'u1', fromName: 'Jo', to: 'u2', text: 'Hi', at: '2026-12-15T08:00:00Z', readAt: null, notify };
const thread = {
	thread: {
		id: 'th',
		people: [{ uid: 'u1', name: 'Jo' }],
		messages: [message],
		nextBefore: null,
		waitingOn: null,
		waitingSince: null,
		canWrite: true,
		reader: 'u1'
	}
};

interface Heard {
	method: string;
	url: string;
	notices: string | null;
	body: unknown;
}

/** A client over one scripted answer, with what it asked. */
function answering(status: number, body?: unknown) {
	const heard: Heard[] = [];
	const client = teamClient(async (url, init) => {
		const headers = new Headers(init.headers);
		heard.push({
			method: String(init.method),
			url,
			notices: headers.get('X-Team-Notices'),
			body: init.body === undefined ? undefined : JSON.parse(String(init.body))
		});
		return new Response(body === undefined ? '' : typeof body === 'string' ? body : JSON.stringify(body), { status });
	});
	return { client, heard };
}

const failed = async (work: Promise<unknown>) => {
	const error = await work.then(
		() => null,
		(e) => e
	);
	expect(error).toBeInstanceOf(TeamError);
	return [error.message, error.status];
};

describe('team client', () => {
	it.each<[string, (c: TeamClient) => Promise<unknown>, unknown, string]>([
		['the team', (c) => c.readTeam(), { ...directory, groups: [{ key: 'sales', label: 'Sales team', people: [{ ...person, unread: '1' }] }] }, 'the team'],
		['the team with an unknown group', (c) => c.readTeam(), { ...directory, groups: [{ key: 'drivers', label: 'Drivers', people: [] }] }, 'the team'],
		[
			'what is waiting',
			(c) => c.readWaiting(),
			{ waiting: { count: 1, items: [{ kind: 'note', id: 'n', at: 'a', leadId: 'L', noteId: 'x', leadName: 'Sam', text: 't', mention: 'yes' }] } },
			'what is waiting'
		],
		['the thread', (c) => c.readThread('u2'), { thread: { ...thread.thread, canWrite: 1 } }, 'the thread'],
		[
			'a message notice',
			(c) => c.sendMessage('u2', 'Hi'),
			{ thread: { ...thread.thread, messages: [{ ...message, notify: { ...notify, email: { status: 'bounced', error: null } } }] } },
			'the thread'
		],
		['the call without ok', (c) => c.callColleague('u2'), { message: 'Ringing', hint: null }, 'the call'],
		['the senders', (c) => c.readSenders(), { senders: [{ key: 'k', address: 'a@b', name: 7 }], default: 'k', replyTo: '' }, 'the senders'],
		['the to-do', (c) => c.addTodo('call-1', 0), { ok: true, duplicate: 'no' }, 'the to-do']
	])('one wrong field in %s makes the answer unreadable', async (_, operation, body, what) => {
		expect(await failed(operation(answering(200, body).client))).toEqual([`The website's answer for ${what} could not be read`, 200]);
	});

	it('reads good answers, skips waiting items of other kinds and sorts the rest newest first', async () => {
		expect((await answering(200, directory).client.readTeam()).groups[0].people[0].email).toBeNull();
		const waiting = await answering(200, {
			waiting: {
				count: 2,
				items: [
					{ kind: 'message', id: 'm', at: '2026-12-15T08:00:00Z', with: { uid: 'u2', name: 'Ann' }, text: 'Hi', unread: 2 },
					{ kind: 'poll', id: 'p' },
					{
						kind: 'call',
						id: 'c',
						at: '2026-12-15T09:00:00Z',
						with: { uid: 'u3', name: 'Bo' },
						text: 't',
						points: ['p'],
						actions: [{ index: 0, who: '', what: 'Quote', when: '', added: false }]
					}
				]
			}
		}).client.readWaiting();
		expect([waiting.items.map((item) => item.id), waiting.problems]).toEqual([['c', 'm'], []]);
		const odd = await answering(200, { thread: { ...thread.thread, messages: [{ ...message, notify: { ...notify, status: 'paging' } }] } }).client.readThread(
			'u2'
		);
		expect(odd.messages[0].notify.status).toBe('failed');
	});

	it('refuses bad ids before any request, and encodes good ones', async () => {
		const { client, heard } = answering(200, thread);
		expect(await failed(client.readThread('a/b'))).toEqual(['That person could not be found', 404]);
		expect(await failed(client.callColleague('x'.repeat(129)))).toEqual(['That person could not be found', 404]);
		expect(await failed(client.markCallSeen('x'.repeat(401)))).toEqual(['That item could not be found', 400]);
		expect(await failed(client.markNoteSeen(''))).toEqual(['That item could not be found', 400]);
		expect(await failed(client.sendEmail({ uid: 'u2', draft: 'short' }))).toEqual(['The draft could not be named. Try again.', 400]);
		expect(heard).toEqual([]);
		await client.readThread('u-2_B', '2026-12-15T08:00:00+01:00');
		await client.markCallSeen('x'.repeat(400));
		expect(heard.map((h) => [h.method, h.url.replace(/^.*\/api\/solvaro\/team/, ''), h.notices])).toEqual([
			['GET', '/messages/u-2_B?before=2026-12-15T08%3A00%3A00%2B01%3A00', 'emailed'],
			['POST', `/calls/${'x'.repeat(400)}/seen`, 'emailed']
		]);
		expect(heard[1].body).toEqual({});
	});

	it.each<[string, number, unknown, (c: TeamClient) => Promise<unknown>, string]>([
		['404 empty from the team', 404, undefined, (c) => c.readWaiting(), "Team isn't on the website yet"],
		['404 empty from e-mail', 404, undefined, (c) => c.readSenders(), "Email isn't on the website yet"],
		['404 with HTML', 404, '<html>nope</html>', (c) => c.readTeam(), "Team isn't on the website yet"],
		['404 with an error', 404, { error: 'No such colleague' }, (c) => c.readThread('u9'), 'No such colleague'],
		['500 with a message', 500, { error: 'db_down', message: 'Try later' }, (c) => c.readTeam(), 'Try later'],
		['502 with HTML', 502, '<html>Bad gateway</html>', (c) => c.readTeam(), 'Request failed: 502']
	])('%s', async (_, status, body, operation, message) => {
		expect(await failed(operation(answering(status, body).client))).toEqual([message, status]);
	});

	it.each<[string, unknown, string, number]>([
		['not signed in', new Error(NOT_SIGNED_IN_TEXT), NOT_SIGNED_IN_TEXT, 401],
		['a time-out', new ApiTimeoutError('u', 20_000), 'The website took too long to answer. Try again.', 0],
		['no connection', new TypeError('fetch failed'), 'The website could not be reached. Try again.', 0]
	])('a transport failure: %s', async (_, error, message, status) => {
		expect(await failed(teamClient(async () => Promise.reject(error)).readTeam())).toEqual([message, status]);
	});

	it('sends an e-mail and words an unreadable answer as possibly gone', async () => {
		const sent = answering(200, { ok: true, to: 'ann@example.com', recorded: true });
		expect(await sent.client.sendEmail({ uid: 'u2', draft: 'draft-123', subject: 'S' })).toEqual({ to: 'ann@example.com', recorded: true, problem: null });
		expect(sent.heard[0].body).toEqual({ uid: 'u2', draft: 'draft-123', subject: 'S' });
		expect(await failed(answering(200, { ok: false }).client.sendEmail({ uid: 'u2', draft: 'draft-123' }))).toEqual([
			"The website's answer could not be read: it may have gone. Try again to make sure.",
			200
		]);
		expect(await answering(200, { ok: true, duplicate: true }).client.addTodo('c1', 2)).toBe('duplicate');
	});
});
