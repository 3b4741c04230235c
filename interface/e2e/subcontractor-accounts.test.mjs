// The settings screens of subcontractor accounts in a real browser, against
// the cloud fake and the fake web service that checks the cloud user's token.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness, until } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';
const admin = authSession('admin');
const account = (first, last, fields) => ({
	role: 'subcontractor',
	firstName: first,
	lastName: last,
	email: `${first.toLowerCase()}@trade.test`,
	trade: 'Electrician',
	...fields
});
const USERS = {
	'users/u-admin': { role: 'admin' },
	'users/s-ann': account('Ann', 'Able', { approvalStatus: 'approved' }),
	'users/s-bob': account('Bob', 'Brick', { approvalStatus: 'pending' }),
	'users/s-cat': account('Cat', 'Crane', { approvalStatus: 'rejected' })
};

describe('subcontractor accounts in settings', () => {
	let harness;
	let website;
	before(async () => {
		harness = await startHarness();
		website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: 'u-admin' } });
		for (const id of ['s-ann', 's-bob', 's-cat']) website.subcontractors.known.add(id);
	});
	after(async () => {
		await harness?.close();
		await website?.close();
	});

	async function open(path, { documents = USERS, permissions = [] } = {}) {
		const cloud = cloudScript(['admin'], { documents, restoredUser: { uid: 'u-admin', email: admin.user_email } });
		const { context, page } = await harness.newPage({
			...signedIn(admin, { cloud }),
			bridge: { http: { [WEBSITE]: website.origin } },
			reachable: [website.origin],
			permissions
		});
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(activity|dashboard)/);
		await clientGo(page, path);
		return { context, page };
	}

	it('groups accounts by state, approves, rejects with a cut reason and sends back to review', async () => {
		const { context, page } = await open('/settings/subcontractors');
		await page.getByRole('heading', { name: 'ACTIVE (1)' }).waitFor();
		for (const tab of ['All (3)', 'Active (1)', 'Pending (1)', 'Rejected (1)']) await page.getByRole('tab', { name: tab }).waitFor();
		const row = (name) => page.getByRole('listitem').filter({ hasText: name });
		assert.equal(await row('Ann Able').getByRole('button').count(), 0);

		await row('Bob Brick').getByRole('button', { name: 'Reject' }).click();
		await page.getByText('Are you sure you want to reject Bob Brick?').waitFor();
		await page.getByLabel('Reason (optional, shown to them when they sign in)').fill('x'.repeat(600));
		await page.getByRole('dialog').getByRole('button', { name: 'Reject' }).click();
		await page.getByRole('dialog').waitFor({ state: 'detached' });
		await row('Cat Crane').getByRole('button', { name: 'Re-review' }).click();
		await row('Bob Brick').getByRole('button', { name: 'Approve' }).click();
		await page.waitForFunction(() => document.querySelectorAll('button[disabled]').length === 0);
		await until(() => website.subcontractors.approvals.length >= 3, 'the three decisions');
		assert.deepEqual(website.subcontractors.approvals, [
			{ id: 's-bob', status: 'rejected', reason: 'x'.repeat(500) },
			{ id: 's-cat', status: 'pending' },
			{ id: 's-bob', status: 'approved' }
		]);

		// The service's refusal reads as its own sentence; the listener brings a new state.
		website.subcontractors.known.delete('s-cat');
		await row('Cat Crane').getByRole('button', { name: 'Approve' }).click();
		await page.getByRole('alert').filter({ hasText: 'That subcontractor no longer exists.' }).waitFor();
		website.subcontractors.known.add('s-cat');
		await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.updateDocument('users/s-cat', { approvalStatus: 'approved' }));
		await page.getByRole('heading', { name: 'ACTIVE (2)' }).waitFor();
		await context.close();
	});

	it('sends a refused approval once, and words a reply that is not JSON by its status', async () => {
		const { context, page } = await open('/settings/subcontractors');
		const sent = [];
		await page.route(/\/api\/solvaro\/subcontractors\/[^/]+\/approval$/, (route) => {
			sent.push(route.request().url());
			return sent.length === 1
				? route.fulfill({ status: 401, contentType: 'application/json', body: JSON.stringify({ error: 'unauthorised', message: 'Sign in again' }) })
				: route.fulfill({ status: 502, contentType: 'text/html', body: '<html><body><h1>Bad gateway</h1></body></html>' });
		});
		const approve = page.getByRole('listitem').filter({ hasText: 'Bob Brick' }).getByRole('button', { name: 'Approve' });
		await approve.click();
		await page.getByRole('alert').filter({ hasText: 'Sign in again' }).waitFor();
		await page.waitForFunction(() => document.querySelectorAll('button[disabled]').length === 0);
		assert.equal(sent.length, 1);
		await approve.click();
		await page.getByRole('alert').filter({ hasText: 'Could not update approval (502)' }).waitFor();
		assert.equal(sent.length, 2);
		await context.close();
	});

	it('shows the empty screen and the listener’s failure', async () => {
		const { context, page } = await open('/settings/subcontractors', { documents: { 'users/u-admin': { role: 'admin' } } });
		await page.getByText('No Subcontractors').waitFor();
		await page.getByText('Add your first subcontractor to get started.').waitFor();
		await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.refuse('users', ['read']));
		await page.getByText('Permission denied - check Firestore rules').waitFor();
		await page.getByRole('heading', { name: 'Error' }).waitFor();
		await page.getByRole('button', { name: 'Try Again', exact: true }).waitFor();
		await context.close();
	});

	it('checks the add form in order', async () => {
		const { context, page } = await open('/settings/subcontractors/add');
		const create = page.getByRole('button', { name: 'Create Account' });
		for (const [name, email, problem] of [
			['', 'a@b.co', 'Name is required'],
			['Ann', '  ', 'Email is required'],
			['Ann', 'ann@localhost', 'Please enter a valid email address']
		]) {
			await page.getByLabel('Full Name *').fill(name);
			await page.getByLabel('Email Address *').fill(email);
			await create.click();
			await page.getByRole('alert').filter({ hasText: problem }).waitFor();
		}
		assert.equal(website.subcontractors.added.length, 0);
		await context.close();
	});

	it('creates an account, hands its password over without an address, and copies the share text', async () => {
		const { context, page } = await open('/settings/subcontractors/add', { permissions: ['clipboard-read', 'clipboard-write'] });
		const addresses = [];
		page.on('framenavigated', (frame) => frame === page.mainFrame() && addresses.push(frame.url()));
		await page.getByLabel('Full Name *').fill('  Dee  Van  Dyke ');
		await page.getByLabel('Email Address *').fill(' Dee@Trade.Test ');
		await page.getByLabel('Phone Number').fill(' 07700 900123 ');
		await page.getByLabel('Trade Type').selectOption('solar_installer');
		await page.getByRole('button', { name: 'Create Account' }).click();
		await page.getByRole('heading', { name: 'Subcontractor Created' }).waitFor();
		const [added] = website.subcontractors.added;
		assert.deepEqual(
			{ ...added, password: undefined },
			{ firstName: 'Dee', lastName: 'Van Dyke', email: 'dee@trade.test', phone: '07700 900123', trades: ['solar_installer'], password: undefined }
		);
		await page.getByText("Van Dyke's account is ready.", { exact: false }).waitFor();
		await page.getByText(added.password).waitFor();
		addresses.push(await page.evaluate(() => window.location.href));
		for (const address of addresses) assert.ok(!address.includes(added.password), address);

		await page.getByRole('button', { name: 'Copy All' }).click();
		await page.getByRole('button', { name: 'Copied!' }).waitFor();
		const shared = 'Morvel Direct Login\n\nEmail: dee@trade.test\nPassword: ' + added.password + '\n\nDownload the app from the Play Store or App Store.';
		assert.equal(await page.evaluate(() => navigator.clipboard.readText()), shared);
		await page.getByRole('button', { name: 'Copy All' }).waitFor({ timeout: 4000 });

		// Going back to the screen finds no password: it was never in the address.
		await page.getByRole('link', { name: 'Done' }).click();
		await page.getByRole('heading', { name: 'ACTIVE (1)' }).waitFor();
		await page.goBack();
		await page.getByRole('heading', { name: 'Subcontractor Created' }).waitFor();
		await page.getByText("Van Dyke's account is ready.", { exact: false }).waitFor();
		assert.equal(await page.getByText(added.password).count(), 0);

		// The same e-mail again is refused with the service's answer worded for the screen.
		await clientGo(page, '/settings/subcontractors/add');
		await page.getByLabel('Full Name *').fill('Dee');
		await page.getByLabel('Email Address *').fill('dee@trade.test');
		await page.getByRole('button', { name: 'Create Account' }).click();
		await page.getByRole('alert').filter({ hasText: 'This email is already registered. Check if they already have an account.' }).waitFor();
		await context.close();
	});

	for (const [width, height] of [
		[1366, 768],
		[390, 844]
	]) {
		it(`fits ${width}×${height}`, async () => {
			const { context, page } = await open('/settings/subcontractors');
			await page.setViewportSize({ width, height });
			await page.getByRole('heading', { name: 'ACTIVE (1)' }).waitFor();
			assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
			await page.screenshot({ path: `/tmp/settings-subcontractors-${width}.png` });
			await context.close();
		});
	}
});
