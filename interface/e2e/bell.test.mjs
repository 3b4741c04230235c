// What waits for staff in the built interface: the top bar's notification
// bell over the fake web service and the cloud fake, the sidebar's badges,
// and the sync button's word about Team.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { colleague, hubCounts } from './fake-website-hub.mjs';
import { startHarness, until } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript, fullSyncResult } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';
const COUNTS_PATH = '/api/solvaro/v2/hub-counts';

const bellRows = () => [
	{ kind: 'teamMessages', label: 'Team messages', count: 2, threads: [{ id: 't1', with: { uid: 'u-ann', name: 'Ann Lee' }, lastText: 'Van is at the yard' }] },
	{ kind: 'inbox', label: 'Inbox', count: 3, waiting: 1, href: '/admin/inbox?chip=missed' },
	{ kind: 'mystery', label: 'Something new', count: 1, href: '/x' },
	{ kind: 'unsafe', label: 'Somewhere else', count: 0, href: '//evil.example/x' },
	{ kind: 'pool', label: 'Leads in the pool', count: '7' }
];

describe('what waits for staff', () => {
	let harness;
	let website;
	before(async () => {
		harness = await startHarness();
		website = await startFakeWebsite();
		website.accept = (token) => token.startsWith('fake-id.halvern-v3.');
	});
	after(async () => {
		await harness?.close();
		await website?.close();
	});

	/** A signed-in page of `role` with the website mapped; `documents` go into the cloud fake. */
	async function open(role, { session = authSession(role), documents = {}, clock = false, viewport = { width: 1366, height: 768 } } = {}) {
		const cloud = cloudScript([role], { restoredUser: { uid: session.user_id, email: session.user_email } });
		Object.assign(cloud.projects['halvern-v3'].documents, documents);
		const opened = await harness.newPage({
			...signedIn(session, { cloud }),
			bridge: {
				http: { [WEBSITE]: website.origin },
				commands: { 'plugin:opener|open_url': { ok: null }, full_sync: { ok: fullSyncResult() }, list_admin_tasks: { ok: [] } }
			},
			reachable: [website.origin]
		});
		if (clock) await opened.page.clock.install();
		await opened.page.setViewportSize(viewport);
		await opened.page.goto(harness.origin + '/');
		await opened.page.waitForURL(/\/(activity|dashboard|awaiting-approval)/);
		return opened;
	}
	const opened = (page) => page.evaluate(() => window.__SOLVARO_MOCK__.calls.filter((c) => c.command === 'plugin:opener|open_url').map((c) => c.args.url));
	const asked = (path) => website.requests.filter((r) => r.path.split('?')[0] === path).length;

	it('shows the total, lists the rows and leads each to its page or to the website', async () => {
		website.hub.counts = hubCounts({ bell: { rows: bellRows() } });
		const { context, page } = await open('sales');
		const bell = page.getByRole('button', { name: 'Notifications, 6 waiting' });
		assert.equal(await bell.innerText(), '6');
		await bell.click();
		const card = page.getByRole('region', { name: 'Notifications' });
		await card.getByText('Van is at the yard').waitFor();
		assert.equal(await card.getByText('1 waiting').count(), 1);
		assert.equal(await card.getByTitle('Could not be read').textContent(), '– (could not be read)');

		await card.getByRole('button', { name: /^Something new/ }).click();
		await until(async () => (await opened(page)).length === 1, 'the opener');
		assert.deepEqual(await opened(page), [`${WEBSITE}/x`]);
		assert.equal(await card.count(), 0);

		await bell.click();
		await card.getByRole('button', { name: /^Somewhere else/ }).click();
		await card.getByRole('button', { name: /^Inbox/ }).click();
		await page.waitForURL(`${harness.origin}/activity?tab=conversations&chip=missed`);
		assert.deepEqual(await opened(page), [`${WEBSITE}/x`]);

		await bell.click();
		await card.getByRole('button', { name: /^Ann Lee/ }).click();
		await page.waitForURL(`${harness.origin}/colleagues?with=u-ann`);
		await context.close();
	});

	it('keeps the last counts when a refresh fails, and says when none could be read', async () => {
		website.hub.counts = hubCounts({ bell: { rows: [{ kind: 'pool', label: 'Leads in the pool', count: 4 }] } });
		const { context, page } = await open('sales', { clock: true });
		const bell = page.getByRole('button', { name: 'Notifications, 4 waiting' });
		await bell.waitFor();
		website.answer(COUNTS_PATH, { status: 500, body: '<html>oops</html>' });
		await page.clock.runFor(25_000);
		await bell.click();
		const card = page.getByRole('region', { name: 'Notifications' });
		await card.getByText('Could not refresh; showing the last counts.').waitFor();
		assert.equal(await card.getByText('Leads in the pool').count(), 1);
		assert.equal(await bell.innerText(), '4');
		await context.close();

		website.hub.counts = hubCounts({ bell: null });
		const second = await open('sales');
		const alarm = second.page.getByRole('button', { name: 'Notifications' });
		await until(async () => (await alarm.innerText().catch(() => '')) === '!', 'the "!"');
		await alarm.click();
		await second.page.getByText('Notifications could not be loaded.').waitFor();
		await second.context.close();
	});

	it('adds the office counts for an administrator, from the cloud fake and the inbox', async () => {
		website.hub.counts = hubCounts();
		website.hub.inbox.waiting = { call: 0, text: 3, message: 0, total: 3 };
		website.forms.addSubmission({ id: 'fs-back', formId: 'site-check', status: 'returned' });
		website.forms.addSubmission({ id: 'fs-done', formId: 'site-check', status: 'accepted' });
		const job = (status, fields = {}) => ({ status, customerName: 'Sam', ...fields });
		const { context, page } = await open('admin', {
			documents: {
				'phase_submissions/p1': { status: 'escalated' },
				'phase_submissions/p2': { status: 'escalated' },
				'phase_submissions/p3': { status: 'approved' },
				'jobs/j1': job('pending_review', { assignedSubcontractorId: 's-1' }),
				'jobs/j2': job('pending_review', { assignedTo: 'Ann', archivedAt: 1 }),
				'jobs/j3': job('scheduled', { assignedTo: '  ' }),
				'jobs/j4': job('completed')
			}
		});
		const bell = page.getByRole('button', { name: 'Notifications, 8 waiting' });
		await bell.click();
		const card = page.getByRole('region', { name: 'Notifications' });
		const rows = card.getByRole('button');
		await until(async () => (await rows.count()) === 5, 'five rows');
		assert.deepEqual(
			(await rows.allInnerTexts()).map((text) => text.replace(/\s+/g, ' ').trim()),
			[
				'Photo sets escalated for review 2',
				'Jobs awaiting sign-off 1',
				'Jobs with nobody assigned 1',
				"Texts from numbers we don't hold 3",
				'Forms sent back to change 1'
			]
		);
		assert.equal(await card.getByText("Couldn't check").count(), 0);
		await rows.first().click();
		await page.waitForURL(`${harness.origin}/admin/submissions`);
		await context.close();
	});

	it('badges Communications and Team, "99+" above 99, and says after Sync what waits on Team', async () => {
		website.hub.counts = hubCounts({ comms: { conversations: 120, emailInbox: 5, calls: 40, stamps: {} } });
		website.hub.waiting = { count: 2, items: [] };
		website.hub.people = [colleague('u-ann', 'Ann Lee')];
		const { context, page } = await open('sales', { clock: true });
		const sidebar = page.getByRole('navigation', { name: 'Main' });
		await sidebar.getByRole('link', { name: 'Communications 99+' }).waitFor();
		await sidebar.getByRole('link', { name: 'Team 2' }).waitFor();

		website.hub.waiting = { count: 3, items: [] };
		await page.clock.pauseAt(Date.now() + 1000);
		const counted = asked(COUNTS_PATH);
		await page.getByRole('button', { name: 'Send photos to the office and refresh job status' }).click();
		await until(() => asked('/api/solvaro/team/waiting') >= 2, 'the re-read of Team');
		await page.clock.runFor(1499);
		assert.equal(await page.getByText('waiting for you on Team').count(), 0);
		await page.clock.runFor(1);
		await page.getByRole('status').getByText('3 things are waiting for you on Team').waitFor();
		await sidebar.getByRole('link', { name: 'Team 3' }).waitFor();
		assert.ok(asked(COUNTS_PATH) >= counted, 'the counts are asked again or already fresh');
		await context.close();
	});

	it('asks nothing for a user who may not see it', async () => {
		const by = (uid, path) => website.requests.filter((r) => r.path.split('?')[0] === path && String(r.headers.authorization).includes(`.${uid}.`)).length;

		const pending = await open('subcontractor', { documents: { 'users/u-subcontractor': { role: 'subcontractor', approvalStatus: 'pending' } } });
		await pending.page.waitForURL(`${harness.origin}/awaiting-approval`);
		assert.deepEqual([by('u-subcontractor', '/api/solvaro/team/waiting'), by('u-subcontractor', COUNTS_PATH)], [0, 0]);
		await pending.context.close();

		// A company without a website: no bell for sales, no counts asked.
		const session = authSession('sales', { tenant_slug: 'elsewhere', service: { salesData: 'live' } });
		const { context, page } = await open('sales', { session });
		await page.getByRole('button', { name: 'Send photos to the office and refresh job status' }).waitFor();
		await clientGo(page, '/calendar');
		await page.waitForURL(`${harness.origin}/calendar`);
		assert.equal(await page.getByRole('button', { name: /^Notifications/ }).count(), 0);
		const tried = await page.evaluate(
			() => window.__SOLVARO_MOCK__.calls.filter((c) => c.command === 'plugin:http|fetch' && String(c.args?.clientConfig?.url).includes('hub-counts')).length
		);
		assert.equal(tried, 0);
		await context.close();
	});

	it('names the forms among the office counts it could not check', async () => {
		website.hub.counts = hubCounts();
		website.answer('/api/solvaro/forms/submissions', ...Array.from({ length: 5 }, () => ({ status: 500, body: { error: 'The forms service is down.' } })));
		const { context, page } = await open('admin');
		await page.getByRole('button', { name: /^Notifications/ }).click();
		const card = page.getByRole('region', { name: 'Notifications' });
		await card.getByText(/^Couldn't check: .*\bforms\.$/).waitFor();
		assert.equal(await card.getByText('Forms sent back to change').count(), 0);
		await context.close();
	});

	for (const viewport of [
		{ width: 1366, height: 768 },
		{ width: 390, height: 844 }
	]) {
		it(`fits the card in ${viewport.width}×${viewport.height}`, async () => {
			website.hub.counts = hubCounts({ bell: { rows: bellRows() } });
			const { context, page } = await open('sales', { viewport });
			await page.getByRole('button', { name: 'Notifications, 6 waiting' }).click();
			const card = page.getByRole('region', { name: 'Notifications' });
			await card.getByText('Van is at the yard').waitFor();
			const box = await card.boundingBox();
			assert.ok(box && box.x >= 0 && box.x + box.width <= viewport.width && box.y + box.height <= viewport.height, JSON.stringify(box));
			assert.equal(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), true);
			await page.keyboard.press('Escape');
			await card.waitFor({ state: 'detached' });
			await context.close();
		});
	}
});
