// Live document-store data in the built interface: a subcontractor's approval
// moving him between the waiting screen and the shell, and the notice of a job
// assigned while he is signed in.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startHarness } from './harness.mjs';
import { nativeSession } from './native-session.mjs';
import { authSession, cloudScript, firebaseConfig, morvelDirect, PASSWORD } from '../src/lib/native/mock-replies.js';

/** A restored session of `role`, the cloud holding `documents` and restoring the same user. */
function signedIn(role, documents = {}) {
	const session = authSession(role);
	const cloud = cloudScript([role], { restoredUser: { uid: session.user_id, email: session.user_email } });
	Object.assign(cloud.projects['halvern-v3'].documents, documents);
	return {
		native: nativeSession,
		nativeArg: { sessions: [session], password: PASSWORD, config: firebaseConfig, companies: [morvelDirect], signedIn: session },
		cloud,
		permissions: ['notifications']
	};
}

/** Records every notification the page shows, through the real API. */
const recordNotices = () => {
	window.__notices = [];
	const Real = window.Notification;
	window.Notification = class extends Real {
		constructor(title, options) {
			super(title, options);
			window.__notices.push({ title, body: options?.body, tag: options?.tag, icon: options?.icon });
		}
	};
};

describe('live data', () => {
	let harness;
	before(async () => (harness = await startHarness()));
	after(() => harness?.close());

	it('keeps a pending subcontractor on the waiting screen, and lets him in once approved, without a reload', async () => {
		const { context, page } = await harness.newPage(
			signedIn('subcontractor', { 'users/u-subcontractor': { role: 'subcontractor', approvalStatus: 'pending' } })
		);
		await page.goto(harness.origin + '/jobs');
		await page.waitForURL(harness.origin + '/awaiting-approval');
		assert.equal(await page.getByRole('navigation', { name: 'Main' }).count(), 0);
		await page.evaluate(() => (window.__samePage = true));
		await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.updateDocument('users/u-subcontractor', { approvalStatus: 'approved' }));
		await page.waitForURL(harness.origin + '/dashboard');
		await page.getByRole('navigation', { name: 'Main' }).waitFor();
		assert.equal(await page.evaluate(() => window.__samePage), true);
		await context.close();
	});

	it('shows one "New Job Assigned" for a job added after sign-in, and none for the jobs already there', async () => {
		const { context, page } = await harness.newPage(
			signedIn('engineer', { 'jobs/old': { assignedSubcontractorId: 'u-engineer', tenantId: 'morvel-direct', address: '1 Old Rd' } })
		);
		await context.addInitScript(recordNotices);
		await page.goto(harness.origin + '/dashboard');
		await page.waitForFunction(() => window.__SOLVARO_CLOUD_MOCK__.openListeners > 0);
		await page.waitForFunction(() => window.__SOLVARO_CLOUD_MOCK__.calls.some(([name, d]) => name === 'onQuery' && d === 'jobs'));
		await page.evaluate(() =>
			window.__SOLVARO_CLOUD_MOCK__.setDocument('jobs/j-new', {
				assignedSubcontractorId: 'u-engineer',
				tenantId: 'morvel-direct',
				address: '12 High St',
				postcode: 'BS1 4DJ',
				installationType: 'heat_pump'
			})
		);
		await page.waitForFunction(() => window.__notices.length > 0);
		await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.updateDocument('jobs/j-new', { status: 'scheduled' }));
		// The change reaches every job listener at once; the dashboard's activity shows it has come.
		await page.getByText('12 High St - heat pump').waitFor();
		const notices = await page.evaluate(() => window.__notices);
		assert.deepEqual(notices, [{ title: 'New Job Assigned', body: '12 High St, BS1 4DJ\nheat pump', tag: 'job-j-new', icon: '/favicon.png' }]);
		await context.close();
	});
});
