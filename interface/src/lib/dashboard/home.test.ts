import { describe, expect, it } from 'vitest';
import { activityFeed, formsLine, greetingName, relativeTime } from './home';

describe('the field home', () => {
	it.each([
		['his own display name', { uid: 'u1', displayName: 'Ann Smith' }, 'ann.smith@x.io', 'Ann Smith'],
		['a name from the e-mail', null, 'ann.smith@x.io', 'Ann'],
		['a name cut at "_" or "-"', null, 'bob_jones-x@x.io', 'Bob'],
		["another account's display name ignored", { uid: 'u2', displayName: 'Someone' }, 'cara-lee@x.io', 'Cara'],
		['nobody', null, '', 'there'],
		['an e-mail starting with a full stop', null, '.x@x.io', 'there']
	])('greets %s', (_, user, email, name) => {
		expect(greetingName(user, 'u1', email)).toBe(name);
	});

	const now = Date.parse('2026-03-10T12:00:00.000Z');

	it('builds the activity from the jobs, newest first', () => {
		const feed = activityFeed(
			[
				{ id: 'a', status: 'scheduled', address: '1 High St', installationType: 'heat_pump_hybrid', createdAt: '2026-03-09T10:00:00.000Z' },
				{ id: 'b', status: 'pending_review', title: 'Loft', updatedAt: { seconds: Date.parse('2026-03-10T09:00:00.000Z') / 1000 } },
				{ id: 'c', status: 'approved', completedDate: '2026-03-01T09:00:00.000Z' },
				{ id: 'd', status: 'in_progress', type: 'solar' },
				{ id: 'e', status: 'cancelled', createdAt: '2026-03-10T11:00:00.000Z' }
			],
			{ firmName: 'Morvel Direct', accountCreated: '2026-01-01T00:00:00.000Z', now }
		);
		expect(feed.map((i) => [i.title, i.description, i.read, i.timestamp])).toEqual([
			['Job assigned', 'New job - solar', false, '2026-03-10T12:00:00.000Z'],
			['Awaiting review', 'Loft - Your submission is being reviewed', true, '2026-03-10T09:00:00.000Z'],
			['Job assigned', '1 High St - heat pump_hybrid', false, '2026-03-09T10:00:00.000Z'],
			['Job approved', 'Job - Well done!', true, '2026-03-01T09:00:00.000Z'],
			['Welcome to Morvel Direct', "You're set up and ready to receive jobs.", true, '2026-01-01T00:00:00.000Z']
		]);
		expect(feed.filter((i) => i.link === '/jobs/a')).toHaveLength(1);
	});

	it.each([
		['2026-03-10T11:59:30.000Z', 'Just now'],
		['2026-03-10T11:15:00.000Z', '45m ago'],
		['2026-03-10T10:30:00.000Z', '1h ago'],
		['2026-03-07T12:00:00.000Z', '3d ago'],
		['2026-03-01T12:00:00.000Z', '1 Mar'],
		['2025-09-01T23:30:00.000Z', '2 Sep'],
		['not a time', 'Recently'],
		[undefined, 'Recently']
	])('%s reads "%s"', (time, text) => {
		expect(relativeTime(time, now)).toBe(text);
	});

	it.each([
		[[], [], 'Test results and paperwork for the office', false],
		[[{ queued: true }, {}, {}], [{ status: 'returned' }, { status: 'accepted' }], '1 sent back to change · 1 waiting for signal · 2 started', true],
		[[{ queued: true }], [], '1 waiting for signal', false]
	])('sums up the forms', (drafts, submissions, text, returned) => {
		expect(formsLine(drafts, submissions)).toEqual({ text, returned });
	});
});
