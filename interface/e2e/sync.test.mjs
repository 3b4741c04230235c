// The top bar's sync button and tasks badge in the built interface.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { seriousViolations } from './axe.mjs';
import { startHarness, until } from './harness.mjs';
import { signedIn } from './native-session.mjs';
import { adminTask, authSession, cloudScript, fullSyncResult } from '../src/lib/native/mock-replies.js';

const engineer = authSession('engineer');
// The page's cloud session is restored, so the jobs feed has no error of its own.
const cloud = cloudScript(['engineer'], { restoredUser: { uid: engineer.user_id, email: engineer.user_email } });

const fullSyncs = (page) => page.evaluate(() => window.__SOLVARO_MOCK__.calls.filter((c) => c.command === 'full_sync').length);
const answer = (page, command, reply) => page.evaluate(([name, value]) => window.__SOLVARO_MOCK__.answer(name, value), [command, reply]);

describe('sync button and tasks badge', () => {
	let harness;
	before(async () => (harness = await startHarness()));
	after(() => harness?.close());

	async function open({ tasks = [], viewport = { width: 1366, height: 768 }, colorScheme = 'light' } = {}) {
		const opened = await harness.newPage({
			...signedIn(engineer, { cloud }),
			colorScheme,
			permissions: ['clipboard-read', 'clipboard-write'],
			bridge: { commands: { full_sync: { ok: fullSyncResult() }, list_admin_tasks: { ok: tasks } } }
		});
		await opened.page.clock.install();
		await opened.page.setViewportSize(viewport);
		await opened.page.goto(harness.origin + '/');
		await opened.page.waitForURL(harness.origin + '/dashboard');
		return opened;
	}

	it('a clean sync says "All synced" 1500 ms later; pending items and counts show', async () => {
		const { context, page } = await open();
		const button = page.getByRole('button', { name: 'Send photos to the office and refresh job status' });
		await button.hover();
		const tip = page.getByRole('tooltip');
		assert.deepEqual(await tip.locator(':scope > *').allInnerTexts(), ['All synced', 'Sends photos to the office & refreshes job status', 'Last: Never']);
		await page.evaluate(() => window.addEventListener('syncTriggered', () => (window.triggered = (window.triggered ?? 0) + 1)));
		// Time stands still from here on; the test moves it.
		await page.clock.pauseAt(Date.now() + 1000);
		await button.click();
		await until(() => page.evaluate(() => window.triggered === 1), 'the sync it triggered');
		assert.equal(await fullSyncs(page), 1);
		await page.clock.runFor(1499);
		assert.equal(await page.locator('.toast').count(), 0);
		await page.clock.runFor(1);
		await page.getByRole('status').getByText('All synced').waitFor();

		await answer(page, 'full_sync', { ok: fullSyncResult({ pending_uploads: 150, last_sync_at: new Date(Date.now() - 90 * 60_000).toISOString() }) });
		await button.click();
		await page.getByRole('status').getByText('150 items are still waiting to upload').waitFor();
		assert.equal(await button.locator('.ui-count').innerText(), '99+');
		await button.hover();
		assert.deepEqual(await tip.locator(':scope > *').allInnerTexts(), ['150 pending', 'Sends photos to the office & refreshes job status', 'Last: 1h ago']);
		await page.clock.runFor(6000);
		assert.equal(await page.getByText('150 items are still waiting to upload').count(), 0);
		await context.close();
	});

	it('a failed sync shows its error, its dialog copies it and retries', async () => {
		const { context, page } = await open();
		await answer(page, 'full_sync', { err: 'disk full' });
		await page.getByRole('button', { name: 'Send photos to the office and refresh job status' }).click();
		await page.getByRole('alert').getByText('Sync failed: disk full').waitFor();
		const failed = page.getByRole('button', { name: 'View sync error' });
		assert.equal(await failed.locator('.dot').count(), 1);
		await failed.hover();
		assert.equal(await page.getByRole('tooltip').locator('strong').innerText(), 'Sync failed - tap for details');
		await failed.click();
		const dialog = page.getByRole('dialog', { name: 'Sync Error' });
		await dialog.getByText('disk full', { exact: true }).waitFor();
		await dialog.getByRole('button', { name: 'Copy Error' }).click();
		await dialog.getByRole('button', { name: 'Copied!' }).waitFor();
		assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'disk full');
		await page.clock.runFor(2000);
		await dialog.getByRole('button', { name: 'Copy Error' }).waitFor();
		await answer(page, 'full_sync', { ok: fullSyncResult() });
		await dialog.getByRole('button', { name: 'Retry Sync' }).click();
		await page.getByRole('button', { name: 'Send photos to the office and refresh job status' }).waitFor();
		assert.equal(await fullSyncs(page), 2);
		assert.equal(await dialog.count(), 0);
		await context.close();
	});

	it('reports a sync finished elsewhere like its own', async () => {
		const { context, page } = await open();
		await page.evaluate(() => window.dispatchEvent(new CustomEvent('syncCompleteWithNotification', { detail: null })));
		await page.getByRole('alert').getByText('Sync failed: unknown error').waitFor();
		await context.close();
	});

	it('lists the first five open tasks, opens a task’s job and all tasks on the dashboard, and fits a phone', async () => {
		const tasks = [
			adminTask({ id: 't0', title: 'Roof photo rejected', priority: 'urgent', job_id: 'job-7', description: 'Too dark' }),
			...Array.from({ length: 6 }, (_, i) => adminTask({ id: `t${i + 1}`, title: `Task ${i + 1}`, task_type: 'document_required' })),
			adminTask({ id: 'done', title: 'Closed', status: 'completed' })
		];
		const { context, page } = await open({ tasks, viewport: { width: 390, height: 844 } });
		const bell = page.getByRole('button', { name: 'View tasks' });
		assert.equal(await bell.innerText(), '7');
		assert.match(await bell.getAttribute('class'), /urgent/);
		await bell.click();
		await page.getByRole('heading', { name: 'Tasks (7)' }).waitFor();
		const rows = page.locator('.menu li');
		assert.equal(await rows.count(), 5);
		assert.match(await rows.first().innerText(), /Roof photo rejected\s+Too dark\s+Urgent/);
		assert.equal(await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth), 0);
		await rows.first().getByRole('button').click();
		await page.waitForURL(harness.origin + '/jobs/job-7');
		await bell.click();
		await page.getByRole('button', { name: 'View all 7 tasks' }).click();
		await page.waitForURL(harness.origin + '/dashboard');
		assert.equal(await page.getByRole('heading', { name: 'Tasks (7)' }).count(), 0);
		await context.close();
	});

	for (const colorScheme of ['light', 'dark']) {
		it(`the top bar's sync parts pass axe, ${colorScheme}`, async () => {
			const tasks = [adminTask({ priority: 'urgent' }), adminTask({ id: 't2', priority: 'high' }), adminTask({ id: 't3' })];
			const { context, page } = await open({ tasks, colorScheme });
			await answer(page, 'full_sync', { ok: fullSyncResult({ pending_uploads: 3 }) });
			await page.getByRole('button', { name: 'Send photos to the office and refresh job status' }).click();
			await page.getByText('3 items are still waiting to upload').waitFor();
			await page.getByRole('button', { name: 'Send photos to the office and refresh job status' }).hover();
			await page.getByRole('tooltip').waitFor();
			assert.deepEqual(await seriousViolations(page, 'header'), []);
			await page.getByRole('button', { name: 'View tasks' }).click();
			await page.getByRole('heading', { name: 'Tasks (3)' }).waitFor();
			assert.deepEqual(await seriousViolations(page, 'header'), []);
			await answer(page, 'full_sync', { err: 'disk full' });
			await page.keyboard.press('Escape');
			await page.getByRole('button', { name: 'Send photos to the office and refresh job status' }).click();
			await page.getByRole('button', { name: 'View sync error' }).click();
			await page.getByRole('dialog', { name: 'Sync Error' }).waitFor();
			assert.deepEqual(await seriousViolations(page, '[role=dialog]'), []);
			await context.close();
		});
	}
});
