// The office's review screens in a real browser: all jobs with the job
// dialog, the review queue, and the developer test pages, against the cloud
// fake and the fake web service.

import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';
const LONG = { timeout: 30_000 };

const JOBS = {
	'jobs/job-ann': {
		reference: 'BW-3001',
		customerName: 'Ann Able',
		address: '1 High St',
		postcode: 'BR1 1AA',
		status: 'in_progress',
		installationType: 'solar',
		createdAt: '2026-12-03T09:00:00.000Z',
		assignedSubcontractorId: 's-dan'
	},
	'jobs/job-bob': { reference: 'BW-3002', customerName: 'Bob Brick', status: 'pending', installationType: 'heat_pump', createdAt: '2026-12-02T09:00:00.000Z' },
	'jobs/job-old': {
		reference: 'BW-2999',
		customerName: 'Old Archive',
		status: 'completed',
		createdAt: '2026-11-01T09:00:00.000Z',
		archivedAt: '2026-12-01T09:00:00.000Z'
	},
	'phase_submissions/ps-mid': {
		jobId: 'job-ann',
		phase: 'mid_install',
		status: 'submitted',
		submittedByName: 'Dan Bright',
		submittedAt: '2026-12-10T09:00:00.000Z',
		mediaFileIds: ['m1', 'm2']
	},
	'phase_submissions/ps-pre': {
		jobId: 'job-ann',
		phase: 'pre_install',
		status: 'approved',
		submittedByName: 'Dan Bright',
		submittedAt: '2026-12-05T09:00:00.000Z',
		mediaFileIds: ['m0']
	},
	'phase_submissions/ps-bob': { jobId: 'job-bob', phase: 'pre_install', status: 'escalated', submittedAt: '2026-12-11T09:00:00.000Z', mediaFileIds: [] },
	'users/s-dan': { role: 'subcontractor', firstName: 'Dan', lastName: 'Bright', email: 'dan@bright.test' }
};

describe('admin review screens', () => {
	let harness;
	let website;
	before(async () => {
		harness = await startHarness();
		website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: 'u-admin' } });
	});
	after(async () => {
		await harness?.close();
		await website?.close();
	});
	beforeEach(() => {
		website.requests.length = 0;
		Object.assign(website.reviews, { decisions: [], assignments: [], held: null, onDecision: () => {} });
		website.reviews.submissions = [
			{ id: 'ps-mid', jobId: 'job-ann', phase: 'mid_install', status: 'submitted', submittedAt: '2026-12-10T09:00:00.000Z', mediaFileIds: ['m1', 'm2'] },
			{ id: 'ps-bob', jobId: 'job-bob', phase: 'pre_install', status: 'escalated', submittedAt: '2026-12-11T09:00:00.000Z' }
		];
	});

	/** A page signed in as `role`, its cloud holding `documents`, already past the start page. */
	async function open(path, { role = 'admin', documents = JOBS, commands = {}, storage = {}, before: prepare } = {}) {
		const session = authSession(role);
		const cloud = cloudScript([role], {
			documents: { ...documents, [`users/${session.user_id}`]: { role } },
			restoredUser: { uid: session.user_id, email: session.user_email }
		});
		const { context, page } = await harness.newPage({
			...signedIn(session, { cloud, storage }),
			bridge: { http: { [WEBSITE]: website.origin }, commands },
			reachable: [website.origin]
		});
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(activity|dashboard)/);
		await prepare?.(page);
		await clientGo(page, path);
		return { context, page };
	}
	const cloudCalls = (page, name) => page.evaluate((n) => window.__SOLVARO_CLOUD_MOCK__.calls.filter(([call]) => call === n).map(([, d]) => d), name);
	const cloudDocument = (page, path) => page.evaluate((p) => window.__SOLVARO_CLOUD_MOCK__.document(p), path);

	describe('all jobs', () => {
		it('opens the asked job once after the first snapshot, and leaves archived jobs out', async () => {
			const { context, page } = await open('/admin/jobs?job=job-ann');
			const dialog = page.getByRole('dialog', { name: 'Job Details' });
			await dialog.getByText('#BW-3001').waitFor();
			assert.equal(await page.getByRole('button', { name: /^Job #BW-2999/ }).count(), 0);
			await dialog.getByRole('button', { name: 'Close modal' }).click();
			await dialog.waitFor({ state: 'detached' });
			// A later snapshot does not open it again.
			await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.updateDocument('jobs/job-ann', { customerName: 'Ann Able-Smith' }));
			await page.getByRole('button', { name: 'Job #BW-3001, Ann Able-Smith' }).waitFor();
			assert.equal(await dialog.count(), 0);
			await context.close();

			const unknown = await open('/admin/jobs?job=nope');
			await unknown.page.getByRole('button', { name: /^Job #BW-3001/ }).waitFor();
			assert.equal(await unknown.page.getByRole('dialog').count(), 0);
			await unknown.context.close();
		});

		it('keeps a job archived while open on screen, says so, and refuses to move it', async () => {
			const { context, page } = await open('/admin/jobs?job=job-bob');
			const dialog = page.getByRole('dialog', { name: 'Job Details' });
			await dialog.getByText('#BW-3002').waitFor();
			await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.updateDocument('jobs/job-bob', { archivedAt: '2026-12-15T09:00:00.000Z' }));
			await dialog.getByText('This job was archived on the website while it was open here.').waitFor();
			await page.getByRole('button', { name: /^Job #BW-3002/ }).waitFor({ state: 'detached' });
			await dialog.getByLabel('Job status').selectOption('scheduled');
			await dialog.getByText('This job was archived on the website. Restore it there before moving it.').waitFor();
			assert.equal(await dialog.getByLabel('Job status').inputValue(), 'pending');
			assert.equal((await cloudDocument(page, 'jobs/job-bob')).status, 'pending');
			await context.close();
		});

		it('sends back only with a reason, trimmed; decided entries carry no buttons', async () => {
			website.reviews.onDecision = ({ submission }) => (decided = submission.id);
			let decided = '';
			const { context, page } = await open('/admin/jobs?job=job-ann');
			const dialog = page.getByRole('dialog', { name: 'Job Details' });
			const entries = dialog.getByRole('list', { name: 'Phase submissions' }).getByRole('listitem');
			await entries.filter({ hasText: 'Pre Install' }).getByText('Approved').waitFor();
			assert.equal(await entries.filter({ hasText: 'Pre Install' }).getByRole('button').count(), 0);
			const mid = entries.filter({ hasText: 'Mid Install' });
			await mid.getByText('· 2 photos').waitFor();
			await mid.getByRole('button', { name: 'Reject' }).click();
			const reason = mid.getByLabel('What needs changing? The installer sees this.');
			await reason.fill('   ');
			assert.equal(await mid.getByRole('button', { name: 'Send back' }).isDisabled(), true);
			await reason.fill('  fix it  ');
			// The store follows the website's decision, as the web service writes it.
			await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.updateDocument('phase_submissions/ps-mid', { status: 'rejected' }));
			await mid.getByRole('button', { name: 'Send back' }).click();
			await dialog.getByText('Sent back. A notification to the installer was triggered.').waitFor();
			assert.deepEqual(website.reviews.decisions, [{ jobId: 'job-ann', phase: 'mid_install', decision: 'reject', submissionId: 'ps-mid', reason: 'fix it' }]);
			assert.equal(decided, 'ps-mid');
			await entries.filter({ hasText: 'Mid Install' }).getByText('Rejected').waitFor();
			assert.equal(await entries.filter({ hasText: 'Mid Install' }).getByRole('button').count(), 0);
			await context.close();
		});

		it('asks before cancelling: No writes nothing; assigning says who has the job', async () => {
			website.reviews.subcontractors['s-dan'] = { name: 'Dan Bright' };
			const { context, page } = await open('/admin/jobs?job=job-bob', { commands: { 'plugin:dialog|message': { ok: false } } });
			const dialog = page.getByRole('dialog', { name: 'Job Details' });
			await dialog.getByText('#BW-3002').waitFor();
			await dialog.getByLabel('Job status').selectOption('cancelled');
			await page.waitForFunction(() => window.__SOLVARO_MOCK__.calls.some((c) => c.command === 'plugin:dialog|message'));
			await page.waitForFunction(() => document.querySelector('[role="dialog"] select:not([disabled])') !== null);
			const asked = await page.evaluate(() => window.__SOLVARO_MOCK__.calls.find((c) => c.command === 'plugin:dialog|message').args);
			assert.equal(asked.message, 'Cancel job #BW-3002?');
			assert.equal(asked.title, 'Cancel job');
			assert.equal(await dialog.getByLabel('Job status').inputValue(), 'pending');
			assert.deepEqual(await cloudCalls(page, 'updateDoc'), []);

			await dialog.getByLabel('Subcontractor').selectOption('s-dan');
			await dialog.getByRole('button', { name: 'Assign' }).click();
			await dialog
				.getByText('Dan Bright has the job: not emailed: they have no email address; a notification to their app was triggered. It has no date yet.')
				.waitFor();
			await dialog.getByRole('button', { name: 'Reassign' }).waitFor();
			assert.deepEqual(website.reviews.assignments, [{ jobId: 'job-bob', subcontractorUid: 's-dan' }]);
			await context.close();
		});

		it('a reply that comes back after another job was opened changes only the messages', async () => {
			const release = website.reviews.hold();
			const { context, page } = await open('/admin/jobs?job=job-ann');
			const dialog = page.getByRole('dialog', { name: 'Job Details' });
			const mid = dialog.getByRole('list', { name: 'Phase submissions' }).getByRole('listitem').filter({ hasText: 'Mid Install' });
			await mid.getByRole('button', { name: 'Approve' }).click();
			await mid.getByRole('button', { name: 'Saving...' }).waitFor();
			await dialog.getByRole('button', { name: 'Close modal' }).click();
			await page.getByRole('button', { name: /^Job #BW-3002/ }).click();
			await dialog.getByText('#BW-3002').waitFor();
			release();
			await dialog.getByText('Approved. A notification to the installer was triggered.').waitFor();
			// Bob's job keeps its own status and submissions; the reply's status was Ann's.
			assert.equal(await dialog.getByLabel('Job status').inputValue(), 'pending');
			await dialog.getByRole('list', { name: 'Phase submissions' }).getByText('Pre Install').waitFor();
			assert.equal(await dialog.getByText('Mid Install').count(), 0);
			await context.close();
		});
	});

	describe('review queue', () => {
		const QUEUED = {
			...JOBS,
			'documents/d1': {
				name: 'Gas certificate',
				type: 'certificate',
				reviewStatus: 'pending_review',
				submittedByName: 'Dan Bright',
				url: 'javascript:alert(1)'
			},
			'documents/d2': { name: 'Wiring diagram', reviewStatus: 'pending_review', url: 'https://files.test/wiring.pdf', submittedAt: '2026-12-01T09:00:00.000Z' }
		};

		it('shows a superseded submission without buttons, and a decided one leaving its open dialog', async () => {
			website.reviews.submissions[1].reviewable = false;
			const { context, page } = await open('/admin/submissions', { documents: QUEUED });
			const rows = page.getByRole('list', { name: 'Phase submissions' }).getByRole('listitem');
			const superseded = rows.filter({ hasText: 'Escalated' });
			await superseded.getByText('Sent in again since: review the newest.').waitFor();
			// A row names its job by number and customer.
			await superseded.getByText(/^Job #BW-3002 · Bob Brick · /).waitFor();
			assert.equal(await superseded.getByRole('button', { name: 'Approve' }).count(), 0);

			await page.getByRole('button', { name: /^Mid Install/ }).click();
			const dialog = page.getByRole('dialog', { name: 'Phase Submission' });
			await dialog.getByRole('button', { name: 'Approve' }).waitFor();
			website.reviews.submissions[0].status = 'approved';
			await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.updateDocument('phase_submissions/ps-mid', { status: 'approved' }));
			await dialog.getByText('This submission has left the queue.').waitFor();
			await dialog.getByText('Job ID: job-ann').waitFor();
			await context.close();
		});

		it('links only a safe document address', async () => {
			const { context, page } = await open('/admin/submissions', { documents: QUEUED });
			await page.getByRole('tab', { name: /Docs/ }).click();
			await page.getByRole('button', { name: 'Review Gas certificate' }).click();
			const dialog = page.getByRole('dialog', { name: 'Document Submission' });
			await dialog.getByText('Type: certificate').waitFor();
			assert.equal(await dialog.getByRole('link', { name: 'View Document' }).count(), 0);
			await dialog.getByRole('button', { name: 'Close modal' }).click();
			await page.getByRole('button', { name: 'Review Wiring diagram' }).click();
			assert.equal(
				await page.getByRole('dialog', { name: 'Document Submission' }).getByRole('link', { name: 'View Document' }).getAttribute('href'),
				'https://files.test/wiring.pdf'
			);
			await context.close();
		});

		it('asks before clearing, then dismisses documents, expenses and timesheets in order up to the first failure', async () => {
			const one = { ...JOBS, 'documents/d1': { name: 'Only one', reviewStatus: 'pending_review' } };
			const { context, page } = await open('/admin/submissions', { documents: one, commands: { 'plugin:dialog|message': { ok: false } } });
			await page.getByRole('button', { name: 'Clear All' }).click();
			await page.waitForFunction(() => window.__SOLVARO_MOCK__.calls.some((c) => c.command === 'plugin:dialog|message'));
			const asked = await page.evaluate(() => window.__SOLVARO_MOCK__.calls.find((c) => c.command === 'plugin:dialog|message').args);
			assert.equal(asked.message, 'Dismiss 1 pending document, expense and timesheet submission? They stay in Firestore but leave this queue. Phases stay.');
			assert.equal(asked.title, 'Clear Submissions');
			assert.deepEqual(await cloudCalls(page, 'updateDoc'), []);

			await page.evaluate(() => {
				const cloud = window.__SOLVARO_CLOUD_MOCK__;
				cloud.setDocument('timesheets/t1', { date: '2026-12-12', hours: 7, reviewStatus: 'pending_review' });
				cloud.setDocument('expenses/e1', { description: 'Pipe', amount: 12, reviewStatus: 'pending_review', submittedAt: '2026-12-12T09:00:00.000Z' });
				cloud.setDocument('expenses/e2', { description: 'Van', amount: 80, reviewStatus: 'pending_review', submittedAt: '2026-12-11T09:00:00.000Z' });
				cloud.refuse('expenses/e2', ['write']);
				window.__SOLVARO_MOCK__.answer('plugin:dialog|message', { ok: true });
			});
			await page.getByRole('tab', { name: /Time/ }).getByText('1').waitFor();
			await page.getByRole('button', { name: 'Clear All' }).click();
			await page.getByText('Failed to clear some submissions').waitFor();
			assert.deepEqual(await cloudCalls(page, 'updateDoc'), ['documents/d1', 'expenses/e1', 'expenses/e2']);
			assert.equal((await cloudDocument(page, 'documents/d1')).reviewStatus, 'dismissed');
			assert.equal((await cloudDocument(page, 'documents/d1')).reviewedBy, 'u-admin');
			assert.equal((await cloudDocument(page, 'timesheets/t1')).reviewStatus, 'pending_review');
			// Phases stay.
			await page
				.getByRole('tab', { name: /Phases/ })
				.getByText('2')
				.waitFor();
			await context.close();
		});

		it('refuses a decision when the cloud user is gone, writing nothing', async () => {
			const one = { ...JOBS, 'documents/d1': { name: 'Only one', reviewStatus: 'pending_review' } };
			const { context, page } = await open('/admin/submissions', { documents: one });
			await page.getByRole('tab', { name: /Docs/ }).click();
			const approve = page.getByRole('list', { name: 'Docs waiting' }).getByRole('button', { name: 'Approve' });
			await approve.waitFor();
			await page.evaluate(() => {
				window.__SOLVARO_CLOUD_MOCK__.app.auth.user = null;
			});
			await approve.click();
			await page.getByText('Failed to approve submission').waitFor();
			assert.deepEqual(await cloudCalls(page, 'updateDoc'), []);
			assert.equal((await cloudDocument(page, 'documents/d1')).reviewStatus, 'pending_review');
			await context.close();
		});

		it('ends loading after ten seconds when a listener never answers', async () => {
			const { context, page } = await open('/admin/submissions', {
				before: (p) => p.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.silence('timesheets'))
			});
			await page.getByText('Loading submissions...').waitFor();
			await page.getByRole('button', { name: /^Mid Install/ }).waitFor(LONG);
			await page.getByText('Loading submissions...').waitFor({ state: 'detached', ...LONG });
			await context.close();
		});
	});

	describe('fit', () => {
		const SCREENS = [
			['all jobs with a job open', '/admin/jobs?job=job-ann', (page) => page.getByRole('dialog', { name: 'Job Details' }).getByText('Mid Install')],
			['the review queue', '/admin/submissions', (page) => page.getByRole('button', { name: /^Mid Install/ })],
			['admin actions test', '/admin/test-admin', (page) => page.getByRole('heading', { name: 'Related Admin Pages' })],
			['storage permission test', '/admin/test-storage', (page) => page.getByRole('heading', { name: 'Storage Paths to Test (9)' })],
			['permission tests', '/settings/permissions-test', (page) => page.getByRole('heading', { name: 'HOW TO READ RESULTS' })]
		];
		for (const [width, height] of [
			[1366, 768],
			[390, 844]
		]) {
			it(`fits ${width}×${height}`, async () => {
				for (const [name, path, ready] of SCREENS) {
					const { context, page } = await open(path, { storage: { devToolsEnabled: '1' } });
					await page.setViewportSize({ width, height });
					await ready(page).waitFor();
					// The screen slides in; it is measured once it has come to rest.
					await page.waitForFunction(() =>
						document.getAnimations().every((a) => a.playState !== 'running' || a.effect?.getComputedTiming().iterations === Infinity)
					);
					// Nothing wider than the page, nor cut off inside the screen's own area (the innermost main).
					const fits = await page.evaluate(() => {
						const main = [...document.querySelectorAll('main')].at(-1);
						return document.documentElement.scrollWidth <= window.innerWidth && main.scrollWidth <= main.clientWidth;
					});
					assert.ok(fits, `${name} fits ${width}`);
					await page.screenshot({ path: `/tmp/admin-review-${path.split('?')[0].replaceAll('/', '-')}-${width}.png` });
					await context.close();
				}
			});
		}
	});

	describe('developer pages', () => {
		it('go to the settings while the developer tools are off', async () => {
			const { context, page } = await open('/admin/test-storage');
			await page.waitForURL(/\/settings$/);
			await context.close();
		});

		it('counts a blocked test that expected it as passed, and a network failure as an error', async () => {
			const { context, page } = await open('/settings/permissions-test', {
				role: 'super_admin',
				storage: { devToolsEnabled: '1' },
				before: (p) =>
					p.evaluate(() => {
						window.__SOLVARO_CLOUD_MOCK__.refuse('complianceDocuments', ['write']);
						window.__SOLVARO_CLOUD_MOCK__.failQueries('documentAcknowledgments', 'unavailable');
					})
			});
			await page.getByText('Role: subcontractor').waitFor();
			await page.getByRole('button', { name: 'Firestore', exact: true }).click();
			const results = page.getByRole('region', { name: 'Firestore results' });
			await results.getByText('7 passed').waitFor();
			await results.getByText('2 failed').waitFor();
			await results.getByText('2 errors').waitFor();
			await results
				.getByRole('listitem')
				.filter({ hasText: 'cannot_modify_compliance_docs' })
				.getByText(/· Expected$/)
				.waitFor();
			await results
				.getByRole('listitem')
				.filter({ hasText: 'cannot_read_other_acknowledgments' })
				.getByText(/· Unexpected$/)
				.waitFor();
			await context.close();
		});

		it('writes, reads and deletes a file at every storage path, leaving none', async () => {
			const { context, page } = await open('/admin/test-storage', { storage: { devToolsEnabled: '1' } });
			await page.getByRole('button', { name: 'Run All 9 Storage Tests' }).click();
			await page.getByText('9 passed').waitFor(LONG);
			const calls = await page.evaluate(() =>
				window.__SOLVARO_CLOUD_MOCK__.calls.filter(([n]) => ['uploadResumable', 'downloadUrl', 'deleteFile'].includes(n))
			);
			assert.equal(calls.length, 27);
			assert.ok(calls.every(([, detail]) => String(detail?.path ?? detail).startsWith('tenants/morvel-direct/')));
			assert.deepEqual(await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.files()), []);
			await context.close();
		});
	});
});
