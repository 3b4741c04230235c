// The field home of an approved subcontractor against the cloud fake: its
// counts and activity, signing from it, and the session's one first sync.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript, fullSyncResult } from '../src/lib/native/mock-replies.js';

const UID = 'u-subcontractor';
const fullSyncs = (page) => page.evaluate(() => window.__SOLVARO_MOCK__.calls.filter((c) => c.command === 'full_sync').length);

describe('dashboard', () => {
	let harness;
	before(async () => (harness = await startHarness()));
	after(() => harness?.close());

	it('counts, lists activity, signs in place, and runs the first full sync once a session', async () => {
		const session = authSession('subcontractor', { user_email: 'ann.smith@panel.test' });
		const cloud = cloudScript(['subcontractor'], {
			documents: {
				[`users/${UID}`]: { role: 'subcontractor', approvalStatus: 'approved' },
				'complianceDocuments/d1': { title: 'Site rules', description: 'Read before work', isActive: true, fileUrl: '' },
				'jobs/j1': {
					assignedSubcontractorId: UID,
					status: 'scheduled',
					address: '4 Elm Road',
					installationType: 'heat_pump',
					createdAt: new Date(Date.now() - 90 * 60_000).toISOString()
				},
				'jobs/j2': { assignedSubcontractorId: UID, status: 'completed', title: 'Loft', completedDate: '2026-01-05T10:00:00.000Z' }
			},
			restoredUser: { uid: UID, email: session.user_email }
		});
		const { context, page } = await harness.newPage({
			...signedIn(session, { cloud }),
			bridge: { commands: { full_sync: { ok: fullSyncResult() }, list_admin_tasks: { ok: [] } } }
		});
		const completions = [];
		await page.exposeFunction('heardSyncComplete', (detail) => completions.push(detail));
		await context.addInitScript(() => {
			if (!sessionStorage.getItem('first-load')) sessionStorage.removeItem('session-synced');
			sessionStorage.setItem('first-load', 'done');
			window.addEventListener('syncCompleteWithNotification', (event) => window.heardSyncComplete(event.detail));
		});
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/dashboard$/);

		await page.getByRole('heading', { name: 'Welcome back, Ann' }).waitFor();
		const tiles = page.getByRole('list', { name: 'At a glance' });
		await tiles.getByRole('link', { name: /^1\s*Active Jobs$/ }).waitFor();
		await tiles.getByRole('link', { name: /^1\s*To sign$/ }).waitFor();
		assert.deepEqual(await tiles.getByRole('link').evaluateAll((links) => links.map((a) => a.getAttribute('href'))), ['/jobs', '/documents', '/colleagues']);

		const assigned = page.getByRole('listitem').filter({ hasText: 'Job assigned' });
		await assigned.getByText('4 Elm Road - heat pump').waitFor();
		await assigned.getByText('1h ago').waitFor();
		assert.equal(await assigned.getByRole('img', { name: 'New' }).count(), 1);
		await page.getByRole('listitem').filter({ hasText: 'Job completed' }).getByText('Loft - Well done!').waitFor();

		// A refused signature says so and keeps the row.
		await page.waitForFunction(() => window.__SOLVARO_CLOUD_MOCK__.app?.auth?.user);
		await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.refuse('documentAcknowledgments', ['write']));
		await page.getByRole('heading', { name: '1 document to read and sign' }).waitFor();
		await page.getByRole('button', { name: 'Read and sign' }).click();
		await page.getByRole('button', { name: "I've read and agree" }).click();
		await page.getByText('Couldn\'t sign "Site rules": Missing or insufficient permissions.').waitFor();

		await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.allow('documentAcknowledgments'));
		await page.getByRole('button', { name: "I've read and agree" }).click();
		await page.getByRole('heading', { name: 'All documents signed' }).waitFor();
		await page.getByText(/^Signed \d{1,2} \w{3} \d{4}$/).waitFor();
		assert.equal(await page.getByRole('dialog').count(), 0);
		assert.equal(await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.documents('documentAcknowledgments').length), 1);

		assert.equal(await fullSyncs(page), 1);
		assert.equal(completions.length, 1);
		assert.equal(completions[0]?.pending_uploads, 0);
		await clientGo(page, '/documents');
		await page.getByText('All Caught Up!').waitFor();
		await clientGo(page, '/dashboard');
		await page.getByRole('heading', { name: 'Welcome back, Ann' }).waitFor();
		await page.getByRole('heading', { name: 'Activity' }).waitFor();
		assert.equal(await fullSyncs(page), 1);
		await context.close();
	});
});
