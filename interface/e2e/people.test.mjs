// The people page in a real browser: the address's stage choice, the person
// beside the list or on its own page, the customers board, a bulk text sent in
// batches and resumed, a whole stage of 1,500 reached from the board (or only
// those shown when that read fails), a search matching only archived people,
// a pool take a colleague won first, the "found" chip,
// the pages kept when coming back, the quiet refresh on focus at most once a
// minute (Playwright's clock moves the minute), and the dialler view's list.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';
const soon = (hours) => new Date(Date.now() + hours * 3_600_000).toISOString();

describe('people page', () => {
	let harness;
	let website;
	before(async () => {
		harness = await startHarness();
		website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: 'u-sales' } });
	});
	after(async () => {
		await harness?.close();
		await website?.close();
	});

	async function open(path, { role = 'sales', sample = false, storage = {}, viewport = { width: 1280, height: 800 }, clock = false } = {}) {
		const session = authSession(role);
		const cloud = cloudScript([role], { restoredUser: { uid: session.user_id, email: session.user_email } });
		const { context, page } = await harness.newPage({
			...signedIn(session, { cloud, storage: { ...(sample ? { 'kowa-sales-api': 'fixtures' } : {}), ...storage } }),
			bridge: { http: { [WEBSITE]: website.origin } },
			reachable: [website.origin]
		});
		if (clock) await page.clock.install();
		await page.setViewportSize(viewport);
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(activity|dashboard|my-work|people)/);
		await clientGo(page, path);
		return { context, page };
	}

	it('moves stored Leads to Everyone for closed stages in the address, and opens a person beside the list or on its own page', async () => {
		const { context, page } = await open('/people?stages=won,lost', {
			role: 'admin',
			sample: true,
			storage: { 'kowa-people-view': JSON.stringify({ view: 'list', filter: 'open' }) }
		});
		try {
			await page.getByRole('button', { name: 'Everyone', pressed: true }).waitFor();
			await page.getByRole('button', { name: 'Remove filter: Won' }).waitFor();
			await page.getByRole('button', { name: 'Remove filter: Lost' }).waitFor();
			await page.getByText('Won, Lost, No response and Cancelled are not open enquiries, so they are listed under Everyone.').waitFor();
			await page.getByRole('button', { name: 'Remove filter: Won' }).click();
			await page.getByRole('button', { name: 'Remove filter: Lost' }).click();
			const first = page.getByRole('list', { name: 'People' }).locator('li').first().locator('button.open');
			await first.click();
			await page.getByRole('complementary', { name: 'Person' }).getByRole('tab', { name: 'Chat' }).waitFor();
			assert.match(page.url(), /\/people(\?|$)/);

			await page.setViewportSize({ width: 800, height: 900 });
			await first.click();
			await page.waitForURL(/\/people\/[^/?]+/);
		} finally {
			await context.close();
		}
	});

	it('narrows the customers board by the search, says owner and source do not narrow it, and shows the person under a chosen job', async () => {
		const { context, page } = await open('/people?view=board&owner=mine', {
			role: 'admin',
			sample: true,
			storage: { 'kowa-people-view': JSON.stringify({ view: 'board', filter: 'customers' }) }
		});
		try {
			await page.getByText("Jobs have no owner, so Mine doesn't narrow this board.").waitFor();
			const board = page.getByRole('region', { name: 'Jobs by install stage' });
			const cards = board.getByRole('button');
			await cards.first().waitFor();
			const search = page.getByRole('searchbox', { name: 'Search people' });
			await search.fill('nobody-like-this');
			await page.getByText('No jobs match "nobody-like-this"').waitFor();
			await page.getByRole('button', { name: 'Clear the search' }).click();
			await search.fill('JOB-1003');
			await page.waitForFunction(() => document.querySelectorAll('[aria-label="Jobs by install stage"] button').length === 1, null, { timeout: 30_000 });
			await cards.first().click();
			await page.getByRole('button', { name: 'Close job' }).waitFor();
			await page.getByRole('region', { name: 'Person' }).getByRole('tab', { name: 'Chat' }).waitFor();
		} finally {
			await context.close();
		}
	});

	it('texts 60 people in batches of 25, resumes a failed batch under its key, and hides a pool lead a colleague took first', async () => {
		website.sales.seed(60);
		website.people.templates.push({ id: 'tpl-hi', name: 'Hello', channel: 'sms', body: 'Hi {first_name}, are you still after solar?' });
		website.people.failOnce.add(1);
		website.people.pool.push(
			{
				leadId: 'lead-p1',
				personKey: 'm:07700900501',
				name: 'Pat Taken',
				appointment: { kind: 'virtual', at: soon(24) },
				from: { name: 'Kim' },
				pooledAt: soon(-1),
				note: 'Keen',
				take: 'take'
			},
			{
				leadId: 'lead-p2',
				personKey: 'm:07700900502',
				name: 'Sam Free',
				appointment: { kind: 'onsite', at: soon(48) },
				from: { name: 'Kim' },
				pooledAt: soon(-1),
				note: '',
				take: 'take'
			}
		);
		website.people.takenFirst.add('lead-p1');
		const { context, page } = await open('/people?stages=new&owner=all');
		try {
			await page.getByText('New · 60').waitFor();
			await page.getByRole('button', { name: 'Text these 60' }).click();
			const dialog = page.getByRole('dialog', { name: 'Text New' });
			await dialog.getByText('Goes to 60 people.').waitFor();
			await dialog.getByRole('button', { name: 'Send to 60' }).click();
			await dialog.getByText('Stopped after 25 of 60 (25 sent): The text service is busy. Send carries on with the rest.').waitFor();
			await dialog.getByRole('button', { name: 'Send to the other 35' }).click();
			await page.getByText('Sent to 60').waitFor();
			await dialog.waitFor({ state: 'detached' });
			const sent = website.people.bulkSent;
			assert.deepEqual(
				sent.map((b) => [b.personKeys.length, b.idempotencyKey.split(':').pop()]),
				[
					[25, '0'],
					[25, '1'],
					[10, '2']
				]
			);
			const draft = sent[0].idempotencyKey.split(':')[0];
			assert.ok(sent.every((b) => b.idempotencyKey.startsWith(`${draft}:`)));
			assert.equal(website.people.bulkRequests.filter((b) => b.idempotencyKey === `${draft}:1`).length, 2);

			await page.getByRole('button', { name: /^Waiting for a closer/ }).click();
			await page.getByRole('button', { name: 'Take it: Pat Taken' }).click();
			const refusal = page.getByText('Kim took this lead a moment ago.');
			await refusal.waitFor();
			await page.getByRole('button', { name: 'Take it: Pat Taken' }).waitFor({ state: 'detached' });
			await page.getByRole('button', { name: 'Take it: Sam Free' }).waitFor();
			await page.getByRole('button', { name: 'OK' }).click();
			await refusal.waitFor({ state: 'detached' });
		} finally {
			await context.close();
		}
	});

	it('shows the identifier a search matched, keeps the pages read when coming back, and reads again on focus at most once a minute', async () => {
		website.sales.seed(250);
		website.sales.people[4].vantoryId = 'VX-7741';
		const { context, page } = await open('/people?view=list&owner=all', { clock: true });
		const rows = page.getByRole('list', { name: 'People' }).locator('li');
		try {
			await page.getByRole('searchbox', { name: 'Search people' }).fill('VX-7741');
			const chip = page.getByTitle("Found by Vantory's identifier");
			await chip.waitFor();
			assert.equal(await chip.textContent(), 'VX-7741');
			assert.equal(await rows.count(), 1);
			await page.getByRole('searchbox', { name: 'Search people' }).fill('');
			await page.getByRole('button', { name: 'Show more' }).click();
			await page.waitForFunction(() => document.querySelectorAll('main ul[aria-label="People"] > li').length === 200);

			await clientGo(page, '/settings');
			await page.waitForURL(/\/settings/);
			await clientGo(page, '/people?view=list&owner=all');
			await page.waitForFunction(() => document.querySelectorAll('main ul[aria-label="People"] > li').length === 200);
			assert.equal(await page.getByRole('button', { name: 'Show more' }).count(), 1, 'the cursor is kept with the pages');

			const reads = () => website.requests.filter((r) => r.method === 'GET' && /\/v2\/people\?/.test(r.path)).length;
			website.sales.people[0].name = 'Renamed Person';
			const settled = reads();
			await page.evaluate(() => window.dispatchEvent(new Event('focus')));
			await page.clock.runFor(1_000);
			assert.equal(reads(), settled, 'a focus within the minute reads nothing');
			await page.clock.fastForward(61_000);
			await page.evaluate(() => window.dispatchEvent(new Event('focus')));
			await rows.first().getByText('Renamed Person').waitFor();
			assert.equal(await rows.count(), 200, 'the quiet read keeps the pages below the first');
		} finally {
			await context.close();
		}
	});

	it('reaches a whole stage of 1,500 from the board, or only those shown when that read fails', async () => {
		website.sales.seed(1500);
		const storage = { 'kowa-people-view': JSON.stringify({ view: 'board', filter: 'open' }) };
		const bar = (page) => page.getByRole('group', { name: 'New at once' });
		const earlier = website.requests.length;
		const whole = await open('/people?owner=all', { storage });
		try {
			await bar(whole.page).getByRole('button', { name: 'Call these 1500' }).waitFor({ timeout: 30_000 });
			const staged = website.requests.slice(earlier).filter((r) => /\/v2\/people\?.*\bstage=new\b/.test(r.path));
			assert.equal(staged.length, 15, 'the stage is read along its cursor to the end');
		} finally {
			await whole.context.close();
		}

		website.sales.failStageRead = 'new';
		const shown = await open('/people?owner=all', { storage });
		try {
			await shown.page.getByText(/^New: only the people shown can be called or messaged at once \(.+\)$/).waitFor();
			await bar(shown.page).getByRole('button', { name: 'Call these 100' }).waitFor();
		} finally {
			website.sales.failStageRead = '';
			await shown.context.close();
		}
	});

	it('says a search matched only archived people, and lists them once asked', async () => {
		website.sales.seed(5);
		Object.assign(website.sales.people[2], {
			name: 'Olive Archer',
			archive: { leadId: 'lead-3', self: true, at: '2026-11-02T10:00:00Z', by: 'Kim', reason: 'Duplicate' }
		});
		const { context, page } = await open('/people?view=list&owner=all', {
			storage: { 'kowa-people-view': JSON.stringify({ view: 'list', filter: 'everyone' }) }
		});
		try {
			await page.getByRole('list', { name: 'People' }).waitFor();
			await page.getByText('Stage', { exact: true }).click();
			await page.getByRole('checkbox', { name: /^Won \(/ }).check();
			await page.getByRole('button', { name: 'Remove filter: Won' }).click();
			await page.getByRole('searchbox', { name: 'Search people' }).fill('olive');
			await page.getByText('Nobody matches.').waitFor();
			await page.getByText('1 archived person matches:').waitFor();
			await page.getByRole('button', { name: 'Show archived' }).first().click();
			const row = page.getByRole('list', { name: 'People' }).locator('li');
			await row.getByText('Olive Archer').waitFor();
			await row.getByText('Archived', { exact: true }).waitFor();
			await page.getByRole('button', { name: 'Remove filter: Showing archived' }).waitFor();
			assert.equal(await page.getByText('1 archived person matches:').count(), 0);
		} finally {
			await context.close();
		}
	});

	it('builds my dialler list from a search, clears it and puts it back with Undo, and keeps it per user', async () => {
		website.sales.seed(12);
		const { context, page } = await open('/people?view=dialler&owner=all');
		try {
			await page.getByRole('button', { name: 'My list (0)' }).click();
			await page.getByText('Nobody on your list yet. Search above to find people and add them, or add them from the automatic list.').waitFor();
			await page.getByRole('searchbox', { name: 'Search people' }).fill('Person 1');
			await page.getByRole('heading', { name: 'Search: “Person 1”' }).waitFor();
			for (const name of ['Person 12', 'Person 1', 'Person 10']) await page.getByRole('button', { name: `Add ${name} to my list` }).click();
			await page.getByText('My list: 3 people you chose.').waitFor();
			const mine = page.getByRole('list', { name: 'My list' }).locator('li button.name');
			await page.waitForFunction(() => ![...document.querySelectorAll('ol[aria-label="My list"] button.name')].some((b) => b.textContent === 'Reading…'));
			assert.deepEqual(await mine.allTextContents(), ['Person 12', 'Person 1', 'Person 10']);

			await page.getByRole('button', { name: 'Clear list' }).click();
			await page.getByText('List cleared (3) ·').waitFor();
			await page.getByRole('button', { name: 'Undo' }).click();
			await page.getByText('My list: 3 people you chose.').waitFor();
			assert.deepEqual(await mine.allTextContents(), ['Person 12', 'Person 1', 'Person 10']);

			await page.getByRole('button', { name: 'Clear list' }).click();
			await page.getByRole('button', { name: 'Add Person 11 to my list' }).click();
			await page.getByText('My list: 1 person you chose.').waitFor();
			assert.equal(await page.getByRole('button', { name: 'Undo' }).count(), 0, 'adding after clearing withdraws the Undo');
			const stored = await page.evaluate(() => Object.entries(localStorage).filter(([k]) => k.startsWith('kowa-dial-list:')));
			assert.equal(stored.length, 1);
			assert.deepEqual(JSON.parse(stored[0][1]), { mode: 'mine', keys: [website.sales.people[10].personKey] });
		} finally {
			await context.close();
		}
	});
});
