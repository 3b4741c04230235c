import { describe, expect, it } from 'vitest';
import { SalesApiFailure } from '$lib/sales-data/api';
import { errorText, keeperText, madeDocument, personTabs, requestWhen, sentText, videoRefusal } from './panel-texts';

const owner = (uid: string, name: string | null) => ({ uid, name, at: null, via: null });

describe('panel texts', () => {
	it('counts jobs and files on their tabs only when there are some', () => {
		expect(personTabs(0, 0).map((t) => t.label)).toEqual(['Chat', 'Details', 'Jobs', 'Files']);
		expect(personTabs(2, 11).map((t) => t.label)).toEqual(['Chat', 'Details', 'Jobs (2)', 'Files (11)']);
	});

	it.each([
		['a refusal in the website’s words', new SalesApiFailure('Only the owner may do that', 'forbidden', 403), 'Only the owner may do that'],
		['a refusal the website coded', new SalesApiFailure('Not yours', 'server', 409, null, 'forbidden'), 'Not yours'],
		['any other failure with what failed', new SalesApiFailure('The website answered 500', 'server', 500), 'It wasn’t saved: The website answered 500']
	])('words %s', (_, error, text) => expect(errorText('It wasn’t saved', error)).toBe(text));

	it.each([
		['note', 'Note saved'],
		['sms', 'Text sent'],
		['email', 'Email sent']
	] as const)('confirms a %s as %s', (channel, text) => expect(sentText(channel)).toBe(text));

	it.each([
		['a full answer', { id: 7, name: 'Quote.pdf', url: 'https://x/q.pdf' }, { id: '7', name: 'Quote.pdf', url: 'https://x/q.pdf' }],
		['a sample without a file', { id: 'd', name: 'Report', url: '' }, { id: 'd', name: 'Report', url: null }],
		['a bare answer', {}, { id: '', name: 'Document', url: null }]
	])('lists %s', (_, made, doc) => expect(madeDocument(made)).toEqual(doc));

	it.each([
		[false, true, 'Acme', 'Video calls need the live sales data: these people are samples'],
		[true, false, 'Acme', "Video calls aren't set up on Acme's website yet"],
		[true, false, 'the company', "Video calls aren't set up on this company's website yet"],
		[true, false, null, "Video calls aren't set up on this company's website yet"],
		[true, true, 'Acme', null]
	])('live %s, service up %s, company %s: %s', (live, up, company, text) => expect(videoRefusal(live, up, company)).toBe(text));

	it.each([
		['nobody without a survey', { survey: null, owner: owner('ann', 'Ann') }, null],
		['you on an unowned survey', { survey: {}, owner: null }, 'you'],
		['you on your own', { survey: {}, owner: owner('me', 'Me') }, 'you'],
		['its owner by name', { survey: {}, owner: owner('ann', 'Ann') }, 'Ann'],
		['its owner unnamed', { survey: {}, owner: owner('ann', null) }, 'its owner']
	])('keeps the survey with %s', (_, person, keeper) => expect(keeperText(person as Parameters<typeof keeperText>[0], 'me')).toBe(keeper));

	it('adds how far off the preferred time is only when it reads as a time', () => {
		const now = Date.parse('2026-12-15T12:00:00.000Z');
		expect(requestWhen({ preferredText: 'Tuesday morning', preferredAt: null }, now)).toBe('Tuesday morning');
		expect(requestWhen({ preferredText: 'Soon', preferredAt: 'not a time' }, now)).toBe('Soon');
		expect(requestWhen({ preferredText: 'Wed 10:00', preferredAt: '2026-12-16T10:00:00.000Z' }, now)).toBe('Wed 10:00 (Tomorrow 10:00)');
	});
});
