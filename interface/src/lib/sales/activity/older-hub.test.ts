import { describe, expect, it } from 'vitest';
import { emailsAwaitingReply, olderTab } from './older-hub';

describe('older hub', () => {
	it.each<[string | null, boolean, string, boolean]>([
		['stats', false, 'foryou', false],
		['stats', true, 'stats', false],
		['all', false, 'team', true],
		['team', true, 'team', false],
		['nonsense', true, 'foryou', false]
	])('show=%s (every screen %s) opens %s', (show, all, tab, everything) => expect(olderTab(show, all)).toEqual({ tab, everything }));

	it('lists the user’s leads e-mailed in the last 30 days with nothing sent since, newest first', () => {
		const now = Date.parse('2026-12-15T12:00:00Z');
		const lead = (id: string, owner: string, received: string | null, sent: string | null = null) => ({
			id,
			name: id,
			email: `${id}@x.co`,
			owner: { uid: owner } as never,
			emailContact: { lastReceived: received ? { at: received, mailbox: 'hello' } : null, lastSent: sent ? { at: sent, mailbox: null } : null }
		});
		const leads = [
			lead('old', 'me', '2026-11-10T12:00:00Z'),
			lead('answered', 'me', '2026-12-14T12:00:00Z', '2026-12-14T12:00:00Z'),
			lead('theirs', 'other', '2026-12-14T12:00:00Z'),
			lead('a', 'me', '2026-12-10T12:00:00Z', '2026-12-09T12:00:00Z'),
			lead('b', 'me', '2026-12-13T12:00:00Z')
		];
		expect(emailsAwaitingReply(leads, 'me', now).map((x) => x.lead.id)).toEqual(['b', 'a']);
	});
});
