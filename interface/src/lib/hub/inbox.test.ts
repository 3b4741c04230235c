import { describe, expect, it } from 'vitest';
import { ApiTimeoutError, NOT_SIGNED_IN_TEXT } from '$lib/website/errors';
import { CallInboxError, markCalledBack, markInboxHandled, readCallInbox, readCallInboxBody, replyRoute, type InboxItem } from './inbox';

const reply = (status: number, body?: unknown) => async () =>
	new Response(body === undefined ? '' : typeof body === 'string' ? body : JSON.stringify(body), { status });
const failing = (error: unknown) => async () => Promise.reject(error);
const call = { id: 'c1', kind: 'call', from: '07700900001', receivedAt: '2026-12-15T08:00:00Z' };

describe('call inbox', () => {
	it('reads items by their kind', () => {
		const inbox = readCallInboxBody({
			items: [
				{ ...call, withheld: 'yes', replyTo: '0770', channel: 'whatsapp', matchedLeadId: '' },
				{ id: 't1', kind: 'text', receivedAt: 'r', from: 7, replyTo: '0780', channel: 'whatsapp', contactStop: { reason: 'STOP' }, matchedLeadId: 'L1' },
				{ id: 't2', kind: 'text', receivedAt: 'r', channel: 'rcs' }
			],
			waiting: { call: 1, text: 2, message: 0, total: 3 },
			stopsRead: 1
		});
		expect(inbox?.counts).toEqual({ call: 1, text: 2, message: 0, total: 3 });
		expect(inbox?.stopsRead).toBe(false);
		expect(inbox?.items.map((i) => [i.withheld, i.from, i.replyTo, i.channel, i.matchedLeadId, i.contactStop])).toEqual([
			[false, '07700900001', null, null, null, null],
			[false, '', '0780', 'whatsapp', 'L1', { reason: 'STOP', at: '' }],
			[false, '', null, 'sms', null, null]
		]);
	});

	it.each<[string, unknown]>([
		['an item of an unknown kind', { items: [call, { ...call, id: 'v1', kind: 'voicemail' }] }],
		['an item without an id', { items: [{ ...call, id: '' }] }],
		['an item without its time', { items: [{ ...call, receivedAt: null }] }],
		['a contact stop that is not an object', { items: [{ ...call, contactStop: 'STOP' }] }],
		['counts with a fraction', { items: [], waiting: { call: 1, text: 0.5, message: 0, total: 1 } }],
		['no item list', { waiting: null }]
	])('%s makes the whole inbox unreadable', (_, body) => {
		expect(readCallInboxBody(body)).toBeNull();
	});

	it.each<[string, () => Promise<Response>, string, string]>([
		['not signed in', failing(new Error(NOT_SIGNED_IN_TEXT)), 'refused', NOT_SIGNED_IN_TEXT],
		['a time-out', failing(new ApiTimeoutError('u', 20_000)), 'offline', 'The website took too long to answer'],
		['no connection', failing(new TypeError('fetch failed')), 'offline', 'The website could not be reached'],
		['403', reply(403, { error: 'no' }), 'refused', 'Your account cannot see the calls and texts'],
		['502 with HTML', reply(502, '<html>Bad gateway</html>'), 'server', 'The website could not read the Inbox just now'],
		['an unreadable answer', reply(200, { items: [{ kind: 'call' }] }), 'server', 'The website sent an Inbox the app cannot read']
	])('reading: %s', async (_, fetcher, kind, message) => {
		const error = await readCallInbox(fetcher).catch((e) => e);
		expect(error).toBeInstanceOf(CallInboxError);
		expect([error.kind, error.message]).toEqual([kind, message]);
	});

	it('posts its marks as JSON and words a refused or failed write', async () => {
		const sent: unknown[] = [];
		const fetcher = async (_: string, init: RequestInit) => (sent.push([init.method, JSON.parse(String(init.body))]), new Response('{}'));
		await markInboxHandled('text', 't1', true, fetcher);
		await markCalledBack('c1', fetcher);
		expect(sent).toEqual([
			['POST', { kind: 'text', id: 't1', handled: true }],
			['POST', { kind: 'call', id: 'c1', calledBack: true }]
		]);
		await expect(markCalledBack('c1', reply(401))).rejects.toMatchObject({ kind: 'refused', message: 'Your account cannot change the Inbox' });
		await expect(markCalledBack('c1', reply(500))).rejects.toMatchObject({ kind: 'server', message: 'The website could not save that just now' });
	});

	it.each<[string, Partial<InboxItem>, boolean, string]>([
		['a withheld number', { withheld: true, from: '0770' }, true, 'none'],
		['an empty number', { from: ' ' }, true, 'none'],
		['a contact stop', { from: '0770', contactStop: { reason: 'STOP', at: '' } }, true, 'company'],
		['a device that cannot call', { from: '0770' }, false, 'company'],
		['a device that can', { from: '0770' }, true, 'device']
	])('reply route for %s', (_, item, canUseDevice, route) => {
		expect(replyRoute({ withheld: false, from: '', contactStop: null, ...item }, canUseDevice)).toBe(route);
	});
});
