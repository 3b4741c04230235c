// The subcontractors screen in a real browser: the website's applications
// decided against the fake web service, the accounts with their details and
// adding an account directly.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';
const admin = authSession('admin');
const USERS = {
	'users/u-admin': { role: 'admin' },
	'users/s-ann': {
		role: 'subcontractor',
		firstName: 'Ann',
		lastName: 'Able',
		email: 'ann@trade.test',
		trade: 'ashp',
		approvalStatus: 'approved',
		completedJobs: 4
	},
	'users/s-bob': { role: 'contractor', firstName: 'Bob', lastName: 'Brick', email: 'bob@trade.test', trade: 'Plumber', phone: '07700 900111' }
};

describe('subcontractors', () => {
	let harness;
	let website;
	before(async () => {
		harness = await startHarness();
		website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: 'u-admin' } });
		website.subcontractors.known.add('s-bob');
	});
	after(async () => {
		await harness?.close();
		await website?.close();
	});

	async function open(path, { permissions = [] } = {}) {
		const cloud = cloudScript(['admin'], { documents: USERS, restoredUser: { uid: 'u-admin', email: admin.user_email } });
		const { context, page } = await harness.newPage({
			...signedIn(admin, { cloud }),
			bridge: { http: { [WEBSITE]: website.origin } },
			reachable: [website.origin],
			permissions
		});
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(activity|dashboard)/);
		await clientGo(page, path);
		await page.getByRole('main').getByRole('heading', { name: 'Subcontractors', level: 1 }).waitFor();
		return { context, page };
	}
	const decisions = () => website.requests.filter((r) => r.method === 'POST' && r.path === '/api/solvaro/applications').map((r) => JSON.parse(r.body));

	it('decides applications: approving shows the new account once, a blank decline sends no notes, a known e-mail is refused', async () => {
		const reviewing = website.subcontractors.addApplication({
			status: 'in_review',
			submission: {
				companyName: 'Heat Ltd',
				contactName: 'Hal Heat',
				trades: ['ashp', 'Plumber'],
				vatRegistered: 'yes',
				certifications: [{ type: 'gas_safe', reference: 'GS-1', expiry: '2027-01-31' }, { type: 'foo_bar' }]
			}
		});
		const declining = website.subcontractors.addApplication({ submission: { companyName: 'Nope Ltd' } });
		const taken = website.subcontractors.addApplication({ submission: { companyName: 'Twice Ltd', email: 'taken@trade.test' } });
		website.subcontractors.accounts.add('taken@trade.test');
		const { context, page } = await open('/subcontractors?tab=pending', { permissions: ['clipboard-read', 'clipboard-write'] });
		await page.getByRole('button', { name: 'Awaiting review (3)' }).waitFor();
		await page
			.getByRole('tab', { name: /Pending/ })
			.getByText('3')
			.waitFor();

		await page.getByRole('button', { name: /^Heat Ltd/ }).click();
		for (const text of ['VAT registered', 'Gas Safe Registration: GS-1 (expires 31 Jan 2027)', 'foo bar: Not supplied', 'Company no. —']) {
			await page.getByText(text, { exact: false }).first().waitFor();
		}
		await page.getByRole('button', { name: 'Approve' }).click();
		const dialog = page.getByRole('dialog', { name: 'Account created' });
		await dialog.getByText('have Hal Heat change it on first sign-in', { exact: false }).waitFor();
		await dialog.getByRole('button', { name: 'Copy both' }).click();
		await dialog.getByRole('button', { name: 'Copied' }).waitFor();
		const clip = await page.evaluate(() => navigator.clipboard.readText());
		assert.match(clip, new RegExp(`^Morvel Direct Login\\n\\nEmail: ${reviewing.submission.email}\\nPassword: Sv-\\d+-kQ7!x\\n\\n`));
		await dialog.getByRole('button', { name: 'Done' }).click();
		await page.getByRole('button', { name: 'Awaiting review (2)' }).waitFor();

		await page.getByRole('button', { name: /^Nope Ltd/ }).click();
		await page.getByRole('button', { name: 'Decline' }).click();
		await page.getByText('Decline Nope Ltd? The application is marked declined', { exact: false }).waitFor();
		await page.getByLabel('Reason (optional, kept on the application)').fill('   ');
		await page.getByRole('dialog').getByRole('button', { name: 'Decline' }).click();
		await page.getByRole('button', { name: 'Awaiting review (1)' }).waitFor();

		await page.getByRole('button', { name: /^Twice Ltd/ }).click();
		await page.getByRole('button', { name: 'Approve' }).click();
		await page.getByRole('alert').filter({ hasText: 'An account already uses that email.' }).waitFor();

		assert.deepEqual(decisions(), [
			{ id: reviewing.id, action: 'approve' },
			{ id: declining.id, action: 'decline' },
			{ id: taken.id, action: 'approve' }
		]);
		await page.getByRole('button', { name: 'All', exact: true }).click();
		await page.getByRole('button', { name: /^Nope Ltd/ }).click();
		await page.getByText('Declined by Office Admin. No account was created.').waitFor();
		await context.close();
	});

	it('refuses a non-administrator the applications with the fixed sentence', async () => {
		website.subcontractors.nonAdmins.add('u-admin');
		try {
			const { context, page } = await open('/subcontractors?tab=pending');
			await page.getByText('Only an administrator can review applications.').waitFor();
			await context.close();
		} finally {
			website.subcontractors.nonAdmins.delete('u-admin');
		}
	});

	it('lists accounts with the trade’s stream name, and approves from the details', async () => {
		const { context, page } = await open('/subcontractors');
		await page.getByText('Air Source Heat Pump · ann@trade.test').waitFor();
		await page.getByRole('button', { name: /Bob Brick/ }).click();
		const details = page.getByRole('region', { name: 'Details' });
		await details.getByText('Pending Approval').waitFor();
		assert.equal(await details.getByRole('link', { name: 'Message' }).getAttribute('href'), '/activity?to=s-bob');
		assert.equal(await details.getByRole('link', { name: 'Call' }).getAttribute('href'), 'tel:07700900111');
		await details.getByRole('button', { name: 'Approve' }).click();
		await page.waitForFunction(() => !document.querySelector('[aria-label="Details"] button[disabled]'));
		assert.deepEqual(website.subcontractors.approvals.at(-1), { id: 's-bob', status: 'approved' });
		const bob = page.getByRole('button', { name: /Bob Brick/ });
		await page.getByRole('button', { name: 'Active', exact: true }).click();
		await bob.waitFor({ state: 'detached' });
		// The listener brings the new state.
		await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.updateDocument('users/s-bob', { approvalStatus: 'approved' }));
		await bob.waitFor();
		// A narrow window shows the open details in a dialog, closed by its cross or by "Close".
		await page.setViewportSize({ width: 390, height: 844 });
		const dialog = page.getByRole('dialog', { name: 'Subcontractor details' });
		await dialog.getByText('bob@trade.test').waitFor();
		await dialog.getByRole('button', { name: 'Close dialog', exact: true }).click();
		await dialog.waitFor({ state: 'detached' });
		await page.getByRole('button', { name: /Ann Able/ }).click();
		await dialog.getByRole('button', { name: 'Close', exact: true }).click();
		await dialog.waitFor({ state: 'detached' });
		await context.close();
	});

	it('adds an account and clears the form', async () => {
		const { context, page } = await open('/subcontractors?tab=add');
		await page.getByRole('button', { name: 'Add Subcontractor' }).click();
		await page.getByRole('alert').filter({ hasText: 'Please fill in all required fields' }).waitFor();
		await page.getByLabel('Email *').fill(' Eve@Trade.Test');
		await page.getByLabel('First Name *').fill('Eve');
		await page.getByLabel('Last Name *').fill('Evans');
		await page.getByLabel('Company').fill('Evans Sparks');
		await page.getByRole('button', { name: 'EV Charger' }).click();
		await page.getByRole('button', { name: 'Add Subcontractor' }).click();
		const dialog = page.getByRole('dialog', { name: 'Account Created!' });
		await dialog.getByText('Eve Evans').waitFor();
		assert.deepEqual(
			{ ...website.subcontractors.added.at(-1), password: 'x' },
			{ firstName: 'Eve', lastName: 'Evans', email: 'eve@trade.test', phone: '', companyName: 'Evans Sparks', trades: ['ev_charger'], password: 'x' }
		);
		await dialog.getByRole('button', { name: 'Done' }).click();
		await page.getByRole('button', { name: /Ann Able/ }).waitFor();
		await context.close();
	});

	for (const [width, height] of [
		[1366, 768],
		[390, 844]
	]) {
		it(`fits ${width}×${height}`, async () => {
			const { context, page } = await open('/subcontractors');
			await page.setViewportSize({ width, height });
			await page.getByRole('button', { name: /Bob Brick/ }).click();
			await page.getByRole('region', { name: 'Details' }).waitFor();
			assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
			await page.screenshot({ path: `/tmp/subcontractors-${width}.png` });
			await context.close();
		});
	}
});
