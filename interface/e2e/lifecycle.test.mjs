// What a sign-in starts, counted at the in-memory cloud: the listeners each
// user holds once the live set is up, on both sign-in roads.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startHarness } from './harness.mjs';
import { nativeSession } from './native-session.mjs';
import { authSession, cloudScript, firebaseConfig, morvelDirect, PASSWORD } from '../src/lib/native/mock-replies.js';

const ACCEPTED = { termsAccepted: JSON.stringify({ version: '1', acceptedAt: '2024-01-01T00:00:00Z' }) };
const NO_WEBSITE = { service: { websiteUrl: null } };

/** A page whose native side knows `session`; `held` when it already holds it (the restore road). */
function page(session, { held, documents = {} }) {
	// A held session finds the page's cloud session restored, as after a reload.
	const cloud = cloudScript([session.user_role], held ? { restoredUser: { uid: session.user_id, email: session.user_email } } : {});
	Object.assign(cloud.projects['halvern-v3'].documents, documents);
	return {
		native: nativeSession,
		nativeArg: { sessions: [session], password: PASSWORD, config: firebaseConfig, companies: [morvelDirect], signedIn: held ? session : null },
		cloud,
		storage: ACCEPTED
	};
}

/** Signs in by `road` and waits for the live set: its push feed listener is opened with the rest. */
async function signIn(harness, session, road, documents) {
	const { context, page: tab } = await harness.newPage(page(session, { held: road === 'restore', documents }));
	await tab.goto(harness.origin + '/');
	if (road === 'password') {
		await tab.getByLabel('Email').fill(session.user_email);
		await tab.getByLabel('Password').focus();
		await tab.getByText('✓ Morvel Direct').waitFor();
		await tab.getByLabel('Password').fill(PASSWORD);
		await tab.getByRole('button', { name: 'Sign In', exact: true }).click();
	}
	await tab.waitForFunction((uid) => window.__SOLVARO_CLOUD_MOCK__.listenersOn(`push_feed/${uid}`).length === 1, session.user_id);
	const listeners = (/** @type {string} */ target) => tab.evaluate((t) => window.__SOLVARO_CLOUD_MOCK__.listenersOn(t), target);
	return { context, tab, listeners };
}

describe('listeners of a sign-in', () => {
	let harness;
	before(async () => (harness = await startHarness()));
	after(() => harness?.close());

	for (const road of ['password', 'restore']) {
		it(`gives sales the lead index only when the company has a website (${road})`, async () => {
			for (const [session, expected] of [
				[authSession('sales', NO_WEBSITE), 0],
				[authSession('sales'), 1]
			]) {
				const { context, listeners } = await signIn(harness, session, road);
				assert.equal((await listeners('lead_index')).length, expected, `website: ${session.service ? 'none' : 'yes'}`);
				await context.close();
			}
		});
	}

	it('holds one listener per jobs query: the screens and the assigned-jobs feed share it', async () => {
		for (const [role, documents, queries] of [
			['engineer', {}, 1],
			['sales', {}, 1],
			// A subcontractor's list is the Part's two queries: by `assignedSubcontractorId` and by `assignedTo`.
			['subcontractor', { 'users/u-subcontractor': { role: 'subcontractor', approvalStatus: 'approved' } }, 2]
		]) {
			const { context, tab, listeners } = await signIn(harness, authSession(role), 'restore', documents);
			await tab.waitForFunction(() => window.__SOLVARO_CLOUD_MOCK__.listenersOn('jobs').length > 0);
			const jobs = await listeners('jobs');
			assert.equal(jobs.length, queries, `${role}: ${jobs.join(' | ')}`);
			assert.equal(new Set(jobs).size, jobs.length, `${role} listens to one query twice`);
			await context.close();
		}
	});
});
