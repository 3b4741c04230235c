// What each role may open in the built interface: for every role one screen
// it may open, which shows, and one it may not, which lands it on its home.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

// A company with no web service: the website screens are closed even to administrators.
const noWebsite = { service: { websiteUrl: null } };

const ROLES = [
	// role, may open, may not, home, session changes
	['customer', null, '/jobs', '/dashboard'],
	['subcontractor', '/jobs', '/admin/jobs', '/dashboard'],
	['engineer', '/surveys', '/people', '/dashboard'],
	['sales', '/people', '/jobs', '/activity'],
	['staff', '/test-results', '/customers', '/dashboard'],
	['manager', '/surveys', '/jobs', '/dashboard'],
	['admin', '/admin/jobs', null, '/activity'],
	['admin', null, '/leads', '/activity', noWebsite],
	['super_admin', '/settings/debug', null, '/activity'],
	['super_admin', null, '/quotes', '/activity', noWebsite]
];

/** A restored session of `role`; a subcontractor's application is approved, so only his role decides. */
function page(role, changes) {
	const session = authSession(role, changes);
	const cloud = cloudScript([role], { restoredUser: { uid: session.user_id, email: session.user_email } });
	cloud.projects['halvern-v3'].documents[`users/u-${role}`] = { role, approvalStatus: 'approved' };
	// The debug screen also wants the developer tools switched on, which the page keeps in local storage.
	return signedIn(session, { cloud, storage: { devToolsEnabled: '1' } });
}

/** Signs `role` in at the start page, waits for his home, and marks the screen shown there. */
async function atHome(harness, role, changes, home) {
	const opened = await harness.newPage(page(role, changes));
	await opened.page.goto(harness.origin + '/');
	await opened.page.waitForURL(harness.origin + home);
	return opened;
}

/**
 * Follows a link to `path`, as a click does, and waits until the router has
 * settled on `end`, one history entry on (a refusal replaces the entry it
 * opened), showing a screen drawn after the link was followed, or none.
 */
async function follow(p, path, end, { screen }) {
	const entries = await p.evaluate(() => {
		document.querySelector('#main .page')?.setAttribute('data-before', '');
		return history.length;
	});
	await clientGo(p, path);
	await p.waitForFunction(([entries, end]) => history.length === entries + 1 && location.pathname === end, [entries, end]);
	const fresh = p.locator('#main .page:not([data-before])');
	if (screen) await fresh.waitFor({ state: 'attached' });
	else assert.equal(await fresh.count(), 0);
	assert.equal(new URL(p.url()).pathname, end);
}

describe('role screens', () => {
	let harness;
	before(async () => (harness = await startHarness()));
	after(() => harness?.close());

	for (const [role, allowed, refused, home, changes] of ROLES) {
		const company = changes ? ' in a company without a website' : '';
		if (allowed) {
			it(`lets ${role}${company} open ${allowed}`, async () => {
				const { context, page: p } = await atHome(harness, role, changes, home);
				await follow(p, allowed, allowed, { screen: true });
				await context.close();
			});
		}
		if (refused) {
			it(`sends ${role}${company} from ${refused} to ${home}`, async () => {
				const { context, page: p } = await atHome(harness, role, changes, home);
				// A customer has no screen at all, his home included.
				await follow(p, refused, home, { screen: role !== 'customer' });
				await context.close();
			});
		}
	}
});
