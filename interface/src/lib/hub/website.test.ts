// The hub, inbox and team clients against the fake web service over loopback:
// the headers they send, the ones they read, and the fake's own refusals.

import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { ApiInit } from '$lib/website/client';
import { teamClient } from '$lib/team/client';
import { startFakeWebsite } from '../../../e2e/fake-website.mjs';
import { colleague, hubCounts } from '../../../e2e/fake-website-hub.mjs';
import { HubCountsFailure, readHubCounts } from './counts';
import { markCalledBack, readCallInbox } from './inbox';

let website: Awaited<ReturnType<typeof startFakeWebsite>>;
beforeAll(async () => {
	website = await startFakeWebsite();
	website.accept = (token: string) => token === 'good';
});
afterAll(() => website.close());
beforeEach(() => (website.requests.length = 0));

/** The page's request as the website client would send it, straight to the fake. */
const toFake = async (url: string, init: ApiInit) => {
	const headers = new Headers(init.headers);
	headers.set('X-Morvel-App', '1.0.0');
	headers.set('Authorization', 'Bearer good');
	const { pathname, search } = new URL(url);
	return fetch(website.origin + pathname + search, { ...init, headers });
};

describe('what waits, over loopback', () => {
	it('reads the counts, then a 429 with its "retry-after", then a 404 without a body', async () => {
		website.hub.counts = hubCounts({ bell: { rows: [{ kind: 'pool', label: 'Leads in the pool', count: 4, href: '/admin/pool' }] } });
		const counts = await readHubCounts(toFake);
		expect(counts).not.toBeInstanceOf(HubCountsFailure);
		expect(!(counts instanceof HubCountsFailure) && counts.bell?.rows.map((r) => [r.kind, r.count])).toEqual([['pool', 4]]);
		website.answer('/api/solvaro/v2/hub-counts', { status: 429, headers: { 'retry-after': '120' } }, { status: 404 });
		expect(await readHubCounts(toFake)).toMatchObject({ kind: 'rate_limited', retryAfterMs: 120_000 });
		expect(await readHubCounts(toFake)).toMatchObject({ kind: 'not_deployed', status: 404 });
	});

	it('reads the inbox and marks a call as called back', async () => {
		website.hub.inbox.items = [{ id: 'c1', kind: 'call', from: '07700900001', receivedAt: '2026-12-15T08:00:00Z' }];
		expect((await readCallInbox(toFake)).items.map((i) => i.id)).toEqual(['c1']);
		await markCalledBack('c1', toFake);
		expect(website.hub.marks).toEqual([{ kind: 'call', id: 'c1', calledBack: true }]);
		expect((await readCallInbox(toFake)).items).toEqual([]);
	});

	it('sends the team notices header the website insists on', async () => {
		website.hub.people = [colleague('u-ann', 'Ann Lee')];
		const team = teamClient(toFake);
		expect((await team.readTeam()).groups.find((g) => g.key === 'sales')?.people.map((p) => p.name)).toEqual(['Ann Lee']);
		expect((await team.sendMessage('u-ann', 'Van is at the yard')).messages.map((m) => m.text)).toEqual(['Van is at the yard']);
		const bare = teamClient(async (url, init) => toFake(url, { ...init, headers: {} }));
		await expect(bare.readWaiting()).rejects.toMatchObject({ status: 400, message: 'This app needs updating to send team messages.' });
	});
});
