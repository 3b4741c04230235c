// The people page in a real browser: the address's stage choice, the person
// beside the list or on its own page, the customers board, a bulk text sent in
// batches and resumed, and a pool take a colleague won first.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { salesRow } from './fake-website-sales.mjs';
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

	async function open(path, { role = 'sales', sample = false, storage = {}, viewport = { width: 1280, height: 800 } } = {}) {
		const session = authSession(role);
		const cloud = cloudScript([role], { restoredUser: { uid: session.user_id, email: session.user_email } });
		const { context, page } = await harness.newPage({
			...signedIn(session, { cloud, storage: { ...(sample ? { 'kowa-sales-api': 'fixtures' } : {}), ...storage } }),
			bridge: { http: { [WEBSITE]: website.origin } },
			reachable: [website.origin]
		});
		await page.setViewportSize(viewport);
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(activity|dashboard|my-work|people)/);
		await clientGo(page, path);
		return { context, page };
	}

	it('moves stored Leads to Everyone for closed stages in the address, and opens a person beside the list or on its own page', async () => {
		const { context, page } = await open('/people?stages=won,lost', { role: 'admin', sample: true, storage: { 'kowa-people-view': JSON.stringify({ view: 'list', filter: 'open' }) } });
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
		const { context, page } = await open('/people?view=board&owner=mine', { role: 'admin', sample: true, storage: { 'kowa-people-view': JSON.stringify({ view: 'board', filter: 'customers' }) } });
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
			{ leadId: 'lead-p1', personKey: 'm:07700900501', name: 'Pat Taken', appointment: { kind: 'virtual', at: soon(24) }, from: { name: 'Kim' }, pooledAt: soon(-1), note: 'Keen', take: 'take' },
			{ leadId: 'lead-p2', personKey: 'm:07700900502', name: 'Sam Free', appointment: { kind: 'onsite', at: soon(48) }, from: { name: 'Kim' }, pooledAt: soon(-1), note: '', take: 'take' }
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
			assert.deepEqual(sent.map((b) => [b.personKeys.length, b.idempotencyKey.split(':').pop()]), [[25, '0'], [25, '1'], [10, '2']]);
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
});
