import { describe, expect, it } from 'vitest';
import { ApiTimeoutError, NOT_SIGNED_IN_TEXT } from '$lib/website/errors';
import { figuresClient, FIGURES_TEXT, readFigures } from './figures';

const profile = {
	person: { uid: 'u1', name: 'Ann' },
	owned: 10,
	open: 4,
	won: 12,
	lost: 2,
	conversionPct: 40,
	thisMonth: { claimed: 3, won: 1 },
	lastMonth: { claimed: 2, won: 2 },
	streakDays: 3,
	firstContactMedianMinutes30d: null
};
const answer = (status: number, body: unknown) => async () => new Response(typeof body === 'string' ? body : JSON.stringify(body), { status });

describe('figures client', () => {
	it('reads a profile and refuses one with a broken count', () => {
		expect(readFigures('profile', profile)?.won).toBe(12);
		expect(readFigures('profile', { ...profile, won: 1.5 })).toBeNull();
		expect(readFigures('profile', { ...profile, open: -1 })).toBeNull();
	});

	it('refuses a whole team answer for one unreadable row', () => {
		const good = {
			person: { uid: 'u1', name: 'Ann' },
			calls: { made: 1, connected: 1, talkSeconds: 5, answered: 0 },
			texts: { sent: 0, received: 0 },
			emails: { sent: 0, received: 0 },
			meetings: 0,
			leads: { claimed: 0, medianMinutesToFirstContact: null },
			profile: { owned: 0, open: 0, won: 0, lost: 0, conversionPct: null }
		};
		expect(readFigures('team', { rows: [good] })).toHaveLength(1);
		expect(readFigures('team', { rows: [good, { ...good, meetings: '2' }] })).toBeNull();
	});

	it.each<[string, () => Promise<Response>, string, string]>([
		['not signed in', async () => Promise.reject(new Error(NOT_SIGNED_IN_TEXT)), 'refused', NOT_SIGNED_IN_TEXT],
		['403', answer(403, {}), 'refused', FIGURES_TEXT.refused],
		['a time-out', async () => Promise.reject(new ApiTimeoutError('u', 20_000)), 'offline', FIGURES_TEXT.timeout],
		['no connection', async () => Promise.reject(new TypeError('Failed to fetch')), 'offline', FIGURES_TEXT.unreachable],
		['404', answer(404, ''), 'unavailable', FIGURES_TEXT.unavailable],
		['500 with a message', answer(500, { message: 'Database is asleep' }), 'server', 'Database is asleep'],
		['502 without one', answer(502, 'Bad gateway'), 'server', 'The website could not work them out (502)'],
		['an unreadable answer', answer(200, { ...profile, streakDays: null }), 'server', FIGURES_TEXT.unreadable]
	])('%s fails as its kind', async (_, fetcher, kind, message) => {
		await expect(figuresClient(fetcher).profile()).rejects.toMatchObject({ kind, message });
	});
});
