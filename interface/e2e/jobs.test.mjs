// The jobs list and the workflows screen against the cloud fake and the
// scripted bridge: the status pills, the side panel on a wide window and the
// empty workflows of this build.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const job = (fields) => ({
	customerName: 'Ada Lovelace',
	installationType: 'solar',
	status: 'scheduled',
	address: '3 Mill Lane',
	postcode: 'QQ1 1AA',
	createdAt: '2026-03-01T10:00:00.000Z',
	...fields
});

describe('jobs list', () => {
	let harness;
	before(async () => (harness = await startHarness()));
	after(() => harness?.close());

	async function open(role, documents, commands = {}) {
		const session = authSession(role);
		const cloud = cloudScript([role], {
			documents: { [`users/${session.user_id}`]: { role, approvalStatus: 'approved' }, ...documents },
			restoredUser: { uid: session.user_id, email: session.user_email }
		});
		const { context, page } = await harness.newPage({ ...signedIn(session, { cloud }), bridge: { commands } });
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(dashboard|activity)$/);
		return { context, page };
	}

	it('counts Active as in progress only, and opens a job beside the list on a wide window only', async () => {
		const { context, page } = await open('engineer', {
			'jobs/J1': job({ customerName: 'Ada Lovelace', status: 'in_progress', address: '', scheduledDate: '2026-03-02T10:00:00.000Z' }),
			'jobs/J2': job({
				reference: 'MV-2',
				customerName: 'Brian Bell',
				status: 'scheduled',
				installationType: 'heat_pump',
				customerPhone: '07700 900123',
				notes: 'Dog in garden'
			}),
			'jobs/J3': job({ reference: 'MV-3', customerName: 'Cleo Cole', status: 'completed', address: '3 mill lane ', assignedSubcontractorId: 'someone-else' })
		});
		await page.setViewportSize({ width: 1280, height: 800 });
		await clientGo(page, '/jobs');
		await page.getByRole('heading', { name: 'My Jobs' }).waitFor();
		// An engineer's list holds every job, so the heading says so.
		await page.getByText('Every job of Morvel Direct, whoever it is assigned to').waitFor();
		await page.getByRole('button', { name: 'All Jobs (3)' }).waitFor();
		// Two jobs at one address carry their job numbers; a job alone at its address does not.
		const names = await page.getByRole('list', { name: 'Jobs' }).locator('.name').allInnerTexts();
		assert.deepEqual(names.sort(), ['Ada Lovelace', 'Brian Bell · #MV-2', 'Cleo Cole · #MV-3']);
		await page.getByRole('button', { name: 'Active (1)' }).click();
		const cards = page.getByRole('list', { name: 'Jobs' }).getByRole('listitem');
		await page.getByRole('button', { name: 'Active (1)', pressed: true }).waitFor();
		assert.equal(await cards.count(), 1);
		await cards.first().getByText('Address pending, QQ1 1AA').waitFor();
		await cards.first().getByText('IN PROGRESS').waitFor();
		await cards.first().getByText('2 Mar 2026').waitFor();

		await page.getByRole('button', { name: 'Completed (1)' }).click();
		await page.getByRole('button', { name: 'Scheduled (1)' }).click();
		const url = page.url();
		await page.getByRole('link', { name: /^Brian Bell/ }).click();
		const panel = page.getByRole('complementary', { name: 'Job details' });
		await panel.getByText('Dog in garden').waitFor();
		// An engineer does not manage leads: a plain phone link, no call from the company line.
		assert.equal(await panel.getByRole('link', { name: 'Call customer' }).getAttribute('href'), 'tel:07700 900123');
		assert.equal(page.url(), url);
		await panel.getByRole('button', { name: 'Close details' }).click();
		await panel.waitFor({ state: 'detached' });

		await page.setViewportSize({ width: 800, height: 800 });
		await page.getByRole('link', { name: /^Brian Bell/ }).click();
		await page.waitForURL(/\/jobs\/J2$/);
		await context.close();
	});

	it("builds only the cards near the view of a long list, keeping the focused one and each card's place", async () => {
		const many = {};
		for (let i = 0; i < 300; i++)
			many[`jobs/L${String(i).padStart(3, '0')}`] = job({ customerName: `Customer ${i}`, status: i % 2 ? 'scheduled' : 'in_progress' });
		const { context, page } = await open('engineer', many);
		await page.setViewportSize({ width: 800, height: 700 });
		await clientGo(page, '/jobs');
		await page.getByRole('button', { name: 'All Jobs (300)' }).waitFor();
		const list = page.getByRole('list', { name: 'Jobs' });
		const cards = list.getByRole('listitem');
		await cards.first().waitFor();
		assert.ok((await cards.count()) < 60, `${await cards.count()} cards built for a window of 700 px`);
		assert.equal(await cards.first().getAttribute('aria-setsize'), '300');

		const first = cards.first().getByRole('link').first();
		const name = await first.textContent();
		await first.focus();
		// To the end of the list by its scrolling box: the last card is built in its place, the focused one kept.
		await list.evaluate((node) => {
			let box = node.parentElement;
			while (box && !/(auto|scroll)/.test(getComputedStyle(box).overflowY)) box = box.parentElement;
			box.scrollTop = box.scrollHeight;
		});
		const last = list.locator('li[aria-posinset="300"]');
		await last.waitFor();
		await page.waitForFunction(() => {
			const card = document.querySelector('ul[aria-label="Jobs"] li[aria-posinset="300"]');
			const rect = card?.getBoundingClientRect();
			return rect && rect.bottom <= innerHeight && rect.top >= 0;
		});
		assert.equal(await page.evaluate(() => document.activeElement?.textContent), name);
		assert.equal(await list.locator('li[aria-posinset="1"]').count(), 1);
		assert.ok((await cards.count()) < 60);

		// A switch to a shorter list while at the bottom shows its cards, not an empty stretch.
		await page.getByRole('button', { name: 'Active (150)' }).click();
		await list.locator('li[aria-setsize="150"]').first().waitFor();
		await page.waitForFunction(() =>
			[...document.querySelectorAll('ul[aria-label="Jobs"] > li')].some((card) => {
				const rect = card.getBoundingClientRect();
				return rect.bottom > 0 && rect.top < innerHeight;
			})
		);
		await context.close();
	});

	it("words a subcontractor's empty list by filter", async () => {
		const { context, page } = await open('subcontractor', {});
		await clientGo(page, '/jobs');
		await page.getByText('Jobs assigned to you by Morvel Direct').waitFor();
		await page.getByText('No Jobs Assigned Yet').waitFor();
		await page.getByText('When Morvel Direct assigns jobs to you, they will appear here. Check back soon!').waitFor();
		await page.getByRole('button', { name: 'Active (0)' }).click();
		await page.getByText('No in progress jobs').waitFor();
		await context.close();
	});

	it('shows the workflows screen empty under every filter, and a locally completed task stays completed', async () => {
		const refused = { err: 'Not implemented' };
		const empty = await open('admin', {}, { list_workflows: { ok: [] }, advance_workflow_stage: refused });
		await clientGo(empty.page, '/workflows');
		await empty.page.getByText('No active workflows').waitFor();
		await empty.page.getByRole('button', { name: 'Completed (0)' }).click();
		await empty.page.getByText('No completed workflows').waitFor();
		assert.equal(await empty.page.getByText(/\d+ Active/).count(), 0);
		await empty.context.close();

		// A list the native side might give one day: the screen reads it and keeps its own change.
		const flow = {
			id: 'w1',
			jobRef: 'JOB-J1',
			customerName: 'Ada Lovelace',
			installationType: 'Solar PV',
			status: 'active',
			address: '3 Mill Lane',
			progress: 0,
			tasks: [
				{ id: 't1', name: 'Check meter', status: 'in_progress', isRequired: true },
				{ id: 't2', name: 'Roof photos', status: 'pending' }
			]
		};
		const { context, page } = await open('admin', {}, { list_workflows: { ok: [flow] }, advance_workflow_stage: refused });
		await clientGo(page, '/workflows');
		await page.getByText('1 Active').waitFor();
		await page.getByText('Current: Check meter').waitFor();
		await page.getByRole('button', { name: /Ada Lovelace/ }).click();
		await page.getByRole('button', { name: 'Mark Complete' }).click();
		await page.getByText('1/2 tasks').waitFor();
		await page.getByRole('link', { name: 'Open Camera' }).waitFor();
		assert.equal(await page.getByRole('link', { name: 'View Job Details' }).getAttribute('href'), '/jobs/j1');
		// On a phone the opened workflow fits the width.
		await page.setViewportSize({ width: 390, height: 844 });
		assert.ok(await page.evaluate(() => document.scrollingElement.scrollWidth <= innerWidth), 'no sideways scroll at 390 px');
		await context.close();
	});
});
