import { describe, expect, it } from 'vitest';
import { ukInstant } from '$lib/time/uk-time';
import { dueText, shortTime, todoClient, TODO_UNREADABLE } from './todos';
import { teamWorkRows, readTeamWork } from './team-work';

// Tuesday 15 December 2026, 10:00 UK.
const NOW = ukInstant(2026, 12, 15, 10, 0);

describe('due and short times', () => {
	it.each<[string, number, string]>([
		['09:00 tomorrow reads the weekday alone', ukInstant(2026, 12, 16, 9, 0), 'Wednesday'],
		['later today keeps its time', ukInstant(2026, 12, 15, 16, 30), 'Tuesday, 16:30'],
		['six days on is still a weekday', ukInstant(2026, 12, 21, 9, 0), 'Monday'],
		['seven days on gets its date', ukInstant(2026, 12, 22, 14, 5), 'Tuesday 22 Dec, 14:05'],
		['a day already past gets its date', ukInstant(2026, 12, 14, 9, 0), 'Monday 14 Dec'],
		['summer time counts in UK hours', ukInstant(2027, 7, 1, 9, 0), 'Thursday 1 Jul']
	])('%s', (_, at, text) => expect(dueText(at, NOW)).toBe(text));

	it('leaves the date out on the same UK day', () => {
		expect(shortTime(ukInstant(2026, 12, 15, 23, 59), NOW)).toBe('23:59');
		expect(shortTime(ukInstant(2026, 12, 16, 0, 1), NOW)).toBe('16/12/26 00:01');
	});
});

describe('team work rows', () => {
	const rep = (uid: string, fields: Partial<Record<string, unknown>>) => ({
		uid,
		name: uid,
		available: false,
		open: 0,
		waiting: 0,
		overdue: 0,
		contactedToday: 0,
		...fields
	});

	it('keeps reps on today or with work, most waiting, then most open, then by name', () => {
		const rows = readTeamWork([
			rep('Zed', { available: true }),
			rep('Idle', { overdue: 3 }),
			rep('Amy', { open: 4, waiting: 1 }),
			rep('Bob', { open: 9, waiting: 1 }),
			rep('Cat', { contactedToday: 2 }),
			rep('Abe', { available: true }),
			{ name: 'no uid', open: 5 },
			'junk'
		]);
		expect(teamWorkRows(rows).map((r) => r.uid)).toEqual(['Bob', 'Amy', 'Abe', 'Cat', 'Zed']);
	});

	it('reads missing or broken counts as 0', () => {
		expect(readTeamWork([{ uid: 'u1', open: -2, waiting: 'x', available: 1 }])[0]).toMatchObject({ name: 'u1', open: 0, waiting: 0, available: false });
	});
});

describe('to-do client', () => {
	const log: { url: string; init: RequestInit }[] = [];
	const answering =
		(status: number, body: unknown) =>
		async (url: string, init: RequestInit = {}) => {
			log.push({ url, init });
			return new Response(typeof body === 'string' ? body : JSON.stringify(body), { status });
		};

	it('encodes the rep and the to-do in the path and sends the key and target', async () => {
		log.length = 0;
		await todoClient(answering(200, {})).move('u/1', 'td 7', 'u2', 'key-1');
		expect(log[0].url).toMatch(/\/api\/solvaro\/v2\/reps\/u%2F1\/todos\/td%207\/move$/);
		expect(new Headers(log[0].init.headers).get('Idempotency-Key')).toBe('key-1');
		expect(JSON.parse(String(log[0].init.body))).toEqual({ toUid: 'u2' });
	});

	it('reads a list, leaving out to-dos without an id or text', async () => {
		const list = await todoClient(
			answering(200, { todos: [{ id: 'a', what: 'Ring back', dueAt: '2026-12-16T09:00:00Z' }, { id: 'b' }], moveTo: [{ uid: 'u2', label: 'Sam' }, {}] })
		).read(null);
		expect(list.todos.map((t) => [t.id, t.dueAt])).toEqual([['a', Date.parse('2026-12-16T09:00:00Z')]]);
		expect(list.moveTo).toEqual([{ uid: 'u2', label: 'Sam' }]);
	});

	it.each<[string, number, unknown, string]>([
		['the server message', 409, { error: 'taken', message: 'Someone took it first' }, 'Someone took it first'],
		['the status without one', 500, 'oops', 'The website answered 500'],
		['an answer without a list', 200, { items: [] }, TODO_UNREADABLE]
	])('fails with %s', async (_, status, body, text) => {
		await expect(todoClient(answering(status, body)).read('u1')).rejects.toThrow(text);
	});

	it('fails with the transport message when no answer came', async () => {
		await expect(todoClient(async () => Promise.reject(new Error('No reply from the server after 20s'))).done('a', 'k')).rejects.toThrow(
			'No reply from the server after 20s'
		);
	});
});
