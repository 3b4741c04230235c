// The colleagues screen in a real browser against the fake team service:
// threads opened from the address, the message limit, e-mails under one
// draft name, what waits for the user, the e-mail buttons by role and the
// remembered group chip.

import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { colleague } from './fake-website-hub.mjs';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';
const SENDERS = {
	senders: [
		{ key: 'office', address: 'office@example.com', name: 'The office' },
		{ key: 'sales', address: 'sales@example.com', name: 'Sales desk' }
	],
	default: 'office',
	replyTo: 'me@example.com'
};

describe('colleagues', () => {
	let harness;
	let website;
	before(async () => {
		harness = await startHarness();
		website = await startFakeWebsite();
		website.accept = () => true;
	});
	after(async () => {
		await harness?.close();
		await website?.close();
	});
	beforeEach(() => {
		website.hub.people = [
			colleague('ann', 'Ann Able', { group: 'sales', unread: 2, waitingOnMe: true }),
			colleague('bob', 'Bob Brick', { role: 'engineer', group: 'engineers', email: null, callable: false, callWhy: 'Bob has no phone line' }),
			colleague('cat', 'Cat Cole', { role: 'manager', group: 'managers', extension: '204' })
		];
		website.hub.waiting = { count: 0, items: [] };
		website.hub.threads = new Map();
		website.hub.teamWrites.length = 0;
		website.hub.senders = structuredClone(SENDERS);
	});

	async function open(path, { role = 'sales', storage = {}, context: given } = {}) {
		const session = authSession(role);
		const documents = { [`users/${session.user_id}`]: { role, ...(role === 'subcontractor' ? { approvalStatus: 'approved' } : {}) } };
		const cloud = cloudScript([role], { documents, restoredUser: { uid: session.user_id, email: session.user_email } });
		const { context, page } =
			given ??
			(await harness.newPage({ ...signedIn(session, { cloud, storage }), bridge: { http: { [WEBSITE]: website.origin } }, reachable: [website.origin] }));
		await page.goto(`${harness.origin}/`);
		await page.waitForURL((url) => url.pathname !== '/' && !url.pathname.startsWith('/sign'));
		await clientGo(page, path);
		await page.getByRole('heading', { name: 'People' }).waitFor();
		return { context, page };
	}

	it('opens the thread the address names, and ignores a uid with a slash', async () => {
		const { context, page } = await open('/colleagues?with=ann');
		const thread = page.getByRole('region', { name: 'Messages with Ann Able' });
		await thread.getByText('No messages yet. Write the first one below.').waitFor();
		await thread.getByRole('button', { name: 'Back to Team' }).click();
		await thread.waitFor({ state: 'detached' });
		await page.waitForURL((url) => url.pathname === '/colleagues' && !url.searchParams.has('with'));

		const before = website.requests.length;
		await open('/colleagues?with=a%2Fb', { context: { context, page } });
		await page.getByText('Ann Able').first().waitFor();
		await page.getByRole('heading', { name: /^Waiting for you/ }).waitFor();
		assert.equal(await page.getByRole('button', { name: 'Back to Team' }).count(), 0);
		assert.ok(!website.requests.slice(before).some((r) => r.path.includes('/messages/')));
		await context.close();
	});

	it('refuses a message over 10,000 characters, and sends one with Ctrl+Enter', async () => {
		const { context, page } = await open('/colleagues');
		await page.getByRole('button', { name: 'Message Cat Cole' }).click();
		const box = page.getByLabel('Message to Cat Cole');
		await box.fill('x'.repeat(10_001));
		await page.getByText('A message can be at most 10,000 characters.').waitFor();
		const send = page.getByRole('region', { name: 'Messages with Cat Cole' }).getByRole('button', { name: 'Send' });
		assert.equal(await send.isDisabled(), true);
		await box.fill('See you at the depot');
		await box.press('Control+Enter');
		await page.getByText('See you at the depot').waitFor();
		assert.equal(await box.inputValue(), '');
		assert.deepEqual(website.hub.teamWrites, [{ path: '/messages/cat', body: { text: 'See you at the depot' } }]);
		await context.close();
	});

	it('sends an e-mail again under the same draft name, and a changed one under a new name', async () => {
		const { context, page } = await open('/colleagues');
		await page.getByRole('button', { name: 'Email Ann Able' }).click();
		const form = page.getByRole('form', { name: 'Email Ann Able' });
		await form.getByText('Shows as The office · Replies to me@example.com').waitFor();
		await form.getByLabel('Subject').fill('Survey on Friday');
		await form.getByLabel('Message').fill('Can you take it?');
		website.answer('/api/solvaro/team/email', { body: { ok: true, to: 'ann@example.com', recorded: false, problem: 'The thread is full' } });
		await form.getByRole('button', { name: 'Send' }).click();
		await form.getByText('Sent to ann@example.com · not added to your thread: The thread is full').waitFor();
		await form.getByRole('button', { name: 'Add to thread' }).click();
		await page.getByText('Email sent to ann@example.com').waitFor();
		await page.getByRole('region', { name: 'Messages with Ann Able' }).waitFor();
		const sent = website.requests.filter((r) => r.method === 'POST' && r.path === '/api/solvaro/team/email').map((r) => JSON.parse(r.body));
		assert.equal(sent.length, 2);
		assert.deepEqual(sent[0], { uid: 'ann', from: 'office', subject: 'Survey on Friday', text: 'Can you take it?', draft: sent[0].draft });
		assert.deepEqual(sent[1], sent[0]);

		await page.getByRole('button', { name: 'Email Ann Able' }).click();
		await form.getByLabel('From').selectOption('sales');
		await form.getByLabel('Subject').fill('Survey on Friday');
		await form.getByLabel('Message').fill('Can you take it?');
		await form.getByRole('button', { name: 'Send' }).click();
		await form.waitFor({ state: 'detached' });
		const last = website.requests
			.filter((r) => r.method === 'POST' && r.path === '/api/solvaro/team/email')
			.map((r) => JSON.parse(r.body))
			.at(-1);
		assert.equal(last.from, 'sales');
		assert.notEqual(last.draft, sent[0].draft);
		await context.close();
	});

	it('works the waiting items one at a time and says when one fails', async () => {
		website.hub.waiting = {
			count: 2,
			problems: ['The call summaries are late today.'],
			items: [
				{
					kind: 'call',
					id: 'call-1',
					at: '2026-12-14T10:00:00.000Z',
					with: { uid: 'ann', name: 'Ann Able' },
					text: 'Quote follow-up',
					points: ['Wants a battery'],
					actions: [{ index: 0, who: 'You', what: 'Send the battery quote', when: 'Friday', added: false }]
				},
				{
					kind: 'note',
					id: 'note-item-1',
					at: '2026-12-13T10:00:00.000Z',
					leadId: 'lead-7',
					noteId: 'note-1',
					leadName: 'Hana Hart',
					text: '@Jo please call',
					mention: true
				}
			]
		};
		const { context, page } = await open('/colleagues');
		await page.getByRole('heading', { name: 'Waiting for you · 2' }).waitFor();
		await page.getByText('The call summaries are late today.').waitFor();
		await page.getByText('You: Send the battery quote (Friday)').waitFor();
		await page.getByRole('button', { name: 'Add to my to-dos' }).click();
		await page.getByText('On your to-dos').waitFor();
		website.answer('/api/solvaro/team/calls/call-1/seen', { status: 409, body: { error: 'That call was closed on another device' } });
		await page.getByRole('button', { name: 'Done', exact: true }).click();
		await page.getByRole('alert').filter({ hasText: 'That call was closed on another device' }).waitFor();
		await page.getByRole('button', { name: 'Message Ann', exact: true }).click();
		await page.getByRole('region', { name: 'Messages with Ann Able' }).waitFor();
		await page.getByRole('button', { name: 'Open the lead' }).click();
		await page.waitForURL((url) => url.pathname === '/people' && url.searchParams.get('lead') === 'lead-7');
		assert.deepEqual(
			website.hub.teamWrites.map((w) => w.path),
			['/calls/call-1/todo', '/notes/note-1/seen']
		);
		await context.close();
	});

	it('shows a subcontractor no e-mail buttons', async () => {
		const { context, page } = await open('/colleagues', { role: 'subcontractor' });
		await page.getByRole('button', { name: 'Message Ann Able' }).waitFor();
		assert.equal(await page.getByRole('button', { name: /^Email / }).count(), 0);
		await context.close();
	});

	it('keeps the chosen group for the same user through a reload, and falls back to All when it goes', async () => {
		const { context, page } = await open('/colleagues');
		await page.getByRole('button', { name: 'Managers 1' }).click();
		assert.equal(await page.getByRole('button', { name: 'Message Ann Able' }).count(), 0);
		assert.equal(await page.evaluate(() => localStorage.getItem('team-chip:u-sales')), 'managers');
		await open('/colleagues', { context: { context, page } });
		await page.getByRole('button', { name: 'Managers 1', pressed: true }).waitFor();
		assert.equal(await page.getByRole('button', { name: 'Message Ann Able' }).count(), 0);

		website.hub.people = website.hub.people.filter((p) => p.group !== 'managers');
		await open('/colleagues', { context: { context, page } });
		await page.getByRole('button', { name: 'All 2', pressed: true }).waitFor();
		await page.getByRole('button', { name: 'Message Ann Able' }).waitFor();
		await context.close();
	});
});
