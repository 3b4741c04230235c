// Live document-store data in the real window: a job assigned to a signed-in
// engineer through the cloud fake shows as a desktop notification (the page's
// own Notification API, allowed by the shell for the app's page), and a
// subcontractor whose application waits sits on the waiting screen. Needs
// SOLVARO_PROGRAM, SOLVARO_FAKES, SOLVARO_FAKE_NOTIFICATIONS (on a private
// session bus) and SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { startNotifications } from './notifications.mjs';
import { startSignedIn, startSignedOut } from './signed-in.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const ENGINEER = { uid: 'u-field', email: 'field@acme.test', password: 'correct horse', role: 'engineer' };
const WAITING = { uid: 'u-sub', email: 'sub@acme.test', password: 'other horse', role: 'subcontractor' };
const WORLD = {
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	company: { id: 'solvaro', name: 'Acme' },
	users: [ENGINEER, WAITING],
	documents: { 'users/u-sub': { role: 'subcontractor', approvalStatus: 'pending' } }
};

async function screenshot(window, name) {
	await mkdir(process.env.SOLVARO_SCREENSHOTS, { recursive: true });
	await writeFile(join(process.env.SOLVARO_SCREENSHOTS, name), await window.screenshot());
}

describe('live data in the real window', () => {
	let notifications;
	before(async () => (notifications = await startNotifications()));
	after(() => notifications?.close());

	it('shows "New Job Assigned" for a job assigned to the engineer while he is signed in', async () => {
		const road = await startSignedIn(programs, WORLD, { user: ENGINEER });
		try {
			const { window } = road;
			// WebKit asks only from a user's gesture: the shell grants the app's page from the start.
			assert.equal(await window.run('return Notification.permission;'), 'granted');
			await window.until(
				"return window.__SOLVARO_CLOUD_MOCK__.calls.some(([name, d]) => name === 'onQuery' && d === 'jobs');",
				'the assigned-jobs feed'
			);
			await window.run(
				`window.__SOLVARO_CLOUD_MOCK__.setDocument('jobs/j-new', {
					assignedSubcontractorId: 'u-field', tenantId: 'solvaro',
					address: '12 High St', postcode: 'BS1 4DJ', installationType: 'heat_pump'
				});
				return true;`
			);
			// A loaded desktop can answer the first notification call late.
			const end = Date.now() + 45_000;
			while (!notifications.shown.includes('New Job Assigned') && Date.now() < end) await new Promise((r) => setTimeout(r, 100));
			assert.deepEqual(notifications.shown.filter((title) => title === 'New Job Assigned'), ['New Job Assigned']);
		} finally {
			await road.close();
		}
	});

	it('keeps a subcontractor whose application waits on the waiting screen, without the shell', async () => {
		const road = await startSignedOut(programs, WORLD, { user: WAITING });
		try {
			const { window, page } = road;
			await page.signIn(WAITING, WORLD.company.name);
			await window.until("return location.pathname === '/awaiting-approval';", 'the waiting screen');
			// Still there once the profile listener has had its say.
			await window.until(
				"return window.__SOLVARO_CLOUD_MOCK__.calls.some(([name, d]) => name === 'onDoc' && d === 'users/u-sub');",
				'the profile listener'
			);
			await new Promise((r) => setTimeout(r, 500));
			const seen = await window.run(
				"return { path: location.pathname, shell: document.querySelector('nav[aria-label=\"Main\"]') !== null };"
			);
			assert.deepEqual(seen, { path: '/awaiting-approval', shell: false });
			await screenshot(window, 'awaiting-approval.png');
		} finally {
			await road.close();
		}
	});
});
