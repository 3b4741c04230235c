import { describe, expect, it } from 'vitest';
import { AccessRemovedError, ApiTimeoutError } from '$lib/website/errors';
import { emailInboxClient, errorOfAnswer, INBOX_TEXT, readThread } from './email-inbox';
import { collisionText, detailLine, eventLine, inboxLength, replySubject } from './email-wording';

const answer = (status: number, body: unknown) => async () => new Response(typeof body === 'string' ? body : JSON.stringify(body), { status });

describe('inbox errors', () => {
	it.each<[string, number, unknown, boolean, string, string]>([
		['404 without a JSON error', 404, 'Not Found', false, 'not_deployed', INBOX_TEXT.notDeployed],
		['404 with one', 404, { error: 'not_found', message: 'Nobody with that key' }, false, 'not_found', 'Nobody with that key'],
		['409 collision', 409, { error: 'collision', message: 'Sam replied' }, false, 'collision', 'Sam replied'],
		['409 collision without words', 409, { error: 'collision' }, false, 'collision', INBOX_TEXT.collision],
		['503 on an e-mail read', 503, '', true, 'email_unavailable', INBOX_TEXT.emailUnavailable],
		['503 elsewhere', 503, '', false, 'server', 'The website answered 503'],
		['401', 401, {}, false, 'unauthorised', INBOX_TEXT.unauthorised],
		['403', 403, {}, false, 'forbidden', INBOX_TEXT.forbidden],
		['an unknown code', 500, { error: 'kaboom' }, false, 'server', 'The website answered 500']
	])('%s', (_, status, body, emailRead, code, message) => {
		expect(errorOfAnswer(status, body, emailRead)).toMatchObject({ code, message });
	});

	it.each<[string, unknown, string, string]>([
		['a time-out keeps its message', new ApiTimeoutError('u', 20_000), 'timeout', 'No reply from the server after 20s'],
		['access removed', new AccessRemovedError(), 'forbidden', new AccessRemovedError().message],
		['no connection', new TypeError('Failed to fetch'), 'network', "The website couldn't be reached: Failed to fetch"]
	])('%s', async (_, error, code, message) => {
		await expect(emailInboxClient(async () => Promise.reject(error)).list('waiting', 'both')).rejects.toMatchObject({ code, message });
	});

	it.each<[string, () => Promise<Response>, string]>([
		['list', answer(200, { people: 'none' }), INBOX_TEXT.unreadableInbox],
		['thread', answer(200, '<html>'), INBOX_TEXT.unreadableThread],
		['email', answer(200, { subject: 'x' }), INBOX_TEXT.unreadableEmail]
	])('an unreadable %s says so', async (what, fetcher, message) => {
		const client = emailInboxClient(fetcher);
		const call = what === 'list' ? client.list('waiting', 'both') : what === 'thread' ? client.thread('e:a@b.c') : client.email('m1');
		await expect(call).rejects.toMatchObject({ code: 'unreadable', message });
	});
});

describe('inbox requests', () => {
	it('encodes the person key, sends the key and only a confirmed "anyway"', async () => {
		const sent: { url: string; init: RequestInit }[] = [];
		const client = emailInboxClient(async (url, init = {}) => {
			sent.push({ url, init });
			return new Response(JSON.stringify({ people: [] }), { status: 200 });
		});
		const draft = { subject: 'Re: Quote', body: 'Hello', sender: 'hello', seen: 's1' };
		expect(await client.reply('e:ann/x@example.com', draft, 'k1')).toBe('Email sent');
		await client.reply('e:ann/x@example.com', { ...draft, anyway: true }, 'k1');
		await client.list('replied', 'info');
		expect(sent[0].url).toMatch(/\/v2\/email-inbox\/e%3Aann%2Fx%40example\.com\/reply$/);
		expect(new Headers(sent[0].init.headers).get('Idempotency-Key')).toBe('k1');
		expect(JSON.parse(String(sent[0].init.body))).toEqual(draft);
		expect(JSON.parse(String(sent[1].init.body)).anyway).toBe(true);
		expect(sent[2].url).toMatch(/\/v2\/email-inbox\?view=replied&box=info$/);
	});

	it('reads a thread, dropping items that do not read and an archived lead', () => {
		const thread = readThread({
			key: 'e:a@b.c',
			lead: { id: 'L1', name: 'Ann', archived: true },
			thread: [
				{ at: 'x', message: { id: 'm1', subject: 'Hi', body: 'Hello' } },
				{ at: 'y', event: { kind: 'take' } },
				7,
				{ at: 'z', event: { id: 'e1', kind: 'take' } }
			],
			senders: [{ id: 'hello', label: 'Hello', email: 'hello@x.co' }]
		});
		expect(thread?.lead).toBeNull();
		expect(thread?.thread.map((i) => i.type)).toEqual(['message', 'event']);
		expect(thread?.sender).toBe('hello');
	});
});

describe('inbox wording', () => {
	it.each<[string, Parameters<typeof replySubject>[0], string]>([
		['adds Re:', { subject: 'Quote', source: 'email' }, 'Re: Quote'],
		['keeps RE: in any case', { subject: 'RE: Quote', source: 'email' }, 'RE: Quote'],
		['none for a form message', { subject: 'Website enquiry', source: 'form' }, '']
	])('reply subject %s', (_, latest, subject) => expect(replySubject(latest)).toBe(subject));

	it.each<[number, string]>([
		[59 * 60_000, '59 min'],
		[90 * 60_000, '2 h'],
		[47 * 3_600_000, '47 h'],
		[60 * 3_600_000, '3 days']
	])('%i ms reads %s', (ms, text) => expect(inboxLength(ms)).toBe(text));

	it('builds the detail line, or falls back to the addresses', () => {
		const base = {
			key: 'k',
			name: '',
			email: 'a@b.c',
			phone: '0770',
			timesWritten: 1,
			latestMs: null,
			latestSource: 'email' as const,
			latestWords: '',
			mailboxes: [],
			leadName: '',
			state: 'replied',
			waitingSinceMs: null,
			repliedLine: '',
			ownerName: '',
			outcome: '',
			screenMark: null,
			screenSummary: '',
			seen: ''
		};
		expect(detailLine(base, 0)).toBe('a@b.c · 0770');
		expect(detailLine({ ...base, state: 'in_hand', waitingSinceMs: 0, ownerName: 'Sam', timesWritten: 3 }, 3 * 60_000)).toBe(
			'waiting 3 min · with Sam · has now written 3 times'
		);
	});

	it.each<[Record<string, unknown>, string | null]>([
		[{ kind: 'assign' }, 'Sam handed it back'],
		[{ kind: 'assign', toName: 'Jo' }, 'Sam gave it to Jo'],
		[{ kind: 'reply', failed: true, subject: 'Hi' }, 'Sam’s email did not send (no reason given): “Hi”'],
		[{ kind: 'call', outcome: 'voicemail', note: 'Ring Friday' }, 'Sam called: left a voicemail. Ring Friday'],
		[{ kind: 'spam', domain: 'spam.example' }, 'Sam marked everyone at spam.example as spam'],
		[{ kind: 'not_spam', addresses: ['a@x', 'b@x'] }, 'Sam said not spam: a@x and b@x unblocked'],
		[{ kind: 'link', name: 'Ann', customer: true }, 'Sam linked them to Ann (customer record)'],
		[{ kind: 'viewed' }, null]
	])('event %j', (fields, line) => expect(eventLine({ id: 'e', byName: 'Sam', ...fields } as never)).toBe(line));

	it('adds the full stop a collision sentence lacks', () => {
		expect(collisionText('Sam replied 2 minutes ago')).toBe('Sam replied 2 minutes ago.');
		expect(collisionText('Sam replied.')).toBe('Sam replied.');
	});
});
