import { describe, expect, it } from 'vitest';
import { AccessRemovedError, ApiTimeoutError, NoWebsiteError } from '$lib/website/errors';
import { HubCountsFailure, type HubCounts, readCount, readHubCounts, readHubCountsBody, retryAfterMs } from './counts';

const NOW = Date.parse('2026-12-15T08:00:00Z');
const answer =
	(status: number, body?: unknown, headers: Record<string, string> = {}) =>
	async () =>
		new Response(body === undefined ? '' : typeof body === 'string' ? body : JSON.stringify(body), { status, headers });
const failing = (error: unknown) => async () => Promise.reject(error);

describe('hub counts reader', () => {
	it.each<[unknown, number | null]>([
		[3, 3],
		[0, 0],
		['3', null],
		[-1, null],
		[2.5, null],
		[null, null],
		[Number.NaN, null]
	])('a count of %j reads %j', (value, expected) => {
		expect(readCount(value)).toBe(expected);
	});

	it('reads comms and bell rows, dropping rows, threads and notes that lack what they need', () => {
		const counts = readHubCountsBody({
			at: '2026-12-15T08:00:00Z',
			comms: { conversations: 4, chips: { requests: 1, waiting: '2', missed: 0, texts: 3 }, emailInbox: 2, stamps: { conversations: 17, emailInbox: '' } },
			bell: {
				rows: [
					{
						kind: 'teamMessages',
						label: 'Team messages',
						count: 2,
						waiting: 1,
						threads: [{ id: 't1', with: { uid: 'u1', name: 'Ann' }, lastText: 'Hi' }, { id: 't2', with: { uid: '' } }, { with: { uid: 'u3' } }]
					},
					{
						kind: 'notes',
						label: 'Notes',
						count: -2,
						waiting: 1.5,
						href: '/admin/people',
						notes: [
							{ id: 'n1', leadId: 'L1', noteId: 'x', text: 'Call back' },
							{ id: 'n2', leadId: '' }
						]
					},
					{ label: 'No kind', count: 1 },
					{ kind: '', label: 'Empty kind', count: 1 },
					{ kind: 'pool', count: 9 }
				]
			}
		});
		expect(counts?.comms).toEqual({
			conversations: 4,
			chips: { requests: 1, waiting: null, missed: 0, texts: 3 },
			emailInbox: 2,
			stamps: { conversations: 17, emailInbox: null }
		});
		expect(counts?.comms && 'calls' in counts.comms).toBe(false);
		expect(counts?.bell?.rows).toEqual([
			{
				kind: 'teamMessages',
				label: 'Team messages',
				count: 2,
				waiting: 1,
				href: '',
				threads: [{ id: 't1', withUid: 'u1', withName: 'Ann', lastText: 'Hi', lastAt: '' }],
				notes: []
			},
			{
				kind: 'notes',
				label: 'Notes',
				count: null,
				href: '/admin/people',
				threads: [],
				notes: [{ id: 'n1', leadId: 'L1', noteId: 'x', leadName: '', text: 'Call back', createdAt: '' }]
			}
		]);
	});

	it.each<[string, unknown, Pick<HubCounts, 'comms' | 'bell'>]>([
		[
			'calls and their stamp only when sent',
			{ comms: { calls: 5, stamps: { calls: 'c9' } }, bell: null },
			{ comms: { conversations: null, chips: null, calls: 5, emailInbox: null, stamps: { conversations: null, calls: 'c9', emailInbox: null } }, bell: null }
		],
		[
			'chips and stamps that are not objects',
			{ comms: { chips: [1], stamps: 'x', calls: 'x' }, bell: { rows: 'x' } },
			{ comms: { conversations: null, chips: null, calls: null, emailInbox: null, stamps: { conversations: null, emailInbox: null } }, bell: null }
		],
		['comms not an object, bell without rows', { comms: 'x', bell: {} }, { comms: null, bell: null }]
	])('%s', (_, body, expected) => {
		expect(readHubCountsBody(body)).toEqual({ at: '', ...expected });
	});

	it.each([[[]], [null], ['counts'], [{ comms: {} }], [{ bell: { rows: [] } }]])('refuses %j as counts', (body) => {
		expect(readHubCountsBody(body)).toBeNull();
	});

	it.each<[string | null, number | null]>([
		[null, null],
		['  ', null],
		['120', 120_000],
		['0', 0],
		['1.5', 1500],
		['-5', null],
		['Tue, 15 Dec 2026 08:02:00 GMT', 120_000],
		['Tue, 15 Dec 2026 07:00:00 GMT', 0],
		['soon', null]
	])('"retry-after: %s" waits %j ms', (header, expected) => {
		expect(retryAfterMs(header, NOW)).toBe(expected);
	});

	it.each<[string, () => Promise<Response>, string, string, number | null, number | null]>([
		['a transport failure', failing(new TypeError('fetch failed')), 'offline', "The website couldn't be reached: fetch failed", null, null],
		['a time-out', failing(new ApiTimeoutError('u', 15_000)), 'offline', 'No reply from the server after 15s', null, null],
		['removed access', failing(new AccessRemovedError()), 'refused', 'Your access has been removed. Speak to your manager.', null, null],
		['no website', failing(new NoWebsiteError()), 'not_deployed', new NoWebsiteError().message, null, null],
		['429 before anything else', answer(429, { error: 'x' }, { 'retry-after': '120' }), 'rate_limited', 'The website asked the app to slow down', 429, 120_000],
		['404 with an empty body', answer(404), 'not_deployed', "The counts aren't on the website yet", 404, null],
		['404 with HTML', answer(404, '<html>Not found</html>'), 'not_deployed', "The counts aren't on the website yet", 404, null],
		['404 with an error text', answer(404, { error: 'no_user' }), 'server', 'The website answered 404', 404, null],
		['401', answer(401, { error: 'expired' }), 'refused', 'The website refused the counts', 401, null],
		['403', answer(403), 'refused', 'The website refused the counts', 403, null],
		['500', answer(500, '<html>oops</html>'), 'server', 'The website answered 500', 500, null],
		['an unreadable 200', answer(200, 'not json'), 'server', 'The website sent counts the app cannot read', 200, null],
		['counts without bell', answer(200, { comms: {} }), 'server', 'The website sent counts the app cannot read', 200, null]
	])('%s', async (_, fetcher, kind, message, status, retry) => {
		const result = await readHubCounts(fetcher, () => NOW);
		expect(result).toBeInstanceOf(HubCountsFailure);
		expect({ ...(result as HubCountsFailure) }).toEqual({ kind, message, status, retryAfterMs: retry });
	});

	it('asks with a 15 s time-out and hands back the counts', async () => {
		let asked: [string, unknown] | undefined;
		const result = await readHubCounts(async (url, init) => {
			asked = [url, init.timeoutMs];
			return new Response(JSON.stringify({ comms: null, bell: { rows: [] } }));
		});
		expect(asked?.[0]).toMatch(/\/api\/solvaro\/v2\/hub-counts$/);
		expect(asked?.[1]).toBe(15_000);
		expect(result).toEqual({ at: '', comms: null, bell: { rows: [] } });
	});
});
