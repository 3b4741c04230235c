// Routing in the built interface: redirect routes, unknown paths and the error page.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startHarness } from './harness.mjs';

describe('routes', () => {
	let harness;
	before(async () => (harness = await startHarness()));
	after(() => harness?.close());

	for (const [from, to] of [
		['/calls?x=1', '/activity?x=1&tab=calls'],
		['/texts/', '/activity?tab=conversations&channel=sms'],
		['/whatsapp?person=p%2F1', '/activity?person=p%2F1&tab=conversations&channel=whatsapp'],
		['/email-inbox', '/activity?tab=email-inbox'],
		['/inbox?tab=calls', '/activity?tab=calls'],
		['/my-work', '/dashboard']
	]) {
		it(`redirects ${from} to ${to}`, async () => {
			const { context, page } = await harness.newPage();
			await page.goto(harness.origin + from);
			await page.waitForURL(harness.origin + to);
			await context.close();
		});
	}

	it('shows "Page Not Found" for an unknown path and copies a report of it', async () => {
		const { context, page } = await harness.newPage({ permissions: ['clipboard-read', 'clipboard-write'] });
		await page.clock.install();
		const errors = [];
		page.on('pageerror', (error) => errors.push(error));
		await page.goto(harness.origin + '/no/such/place');
		await page.getByRole('heading', { name: 'Page Not Found' }).waitFor();
		assert.ok(await page.getByText("The page you're looking for doesn't exist or has been moved.").isVisible());
		assert.ok(await page.getByText('/no/such/place', { exact: true }).isVisible());

		await page.getByRole('button', { name: 'Developer Details' }).click();
		// From here the page's clock moves only when the test moves it.
		await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
		await page.getByRole('button', { name: 'Copy Error Details' }).click();
		await page.getByRole('button', { name: 'Copied!' }).waitFor();
		const report = await page.evaluate(() => navigator.clipboard.readText());
		assert.match(report, /^Error Report\n============\nStatus: 404\nMessage: Not Found\nURL: \/no\/such\/place\n/);
		assert.match(report, /\nStack Trace:\nNot available\nDev Log History:\n\[/);
		// The label goes back after two seconds, not before.
		await page.clock.runFor(1999);
		assert.ok(await page.getByRole('button', { name: 'Copied!' }).isVisible());
		await page.clock.runFor(1);
		await page.getByRole('button', { name: 'Copy Error Details' }).waitFor();
		assert.deepEqual(errors, []);
		await context.close();
	});

	it('shows the error page, not a blank window, when a load fails', async () => {
		const { context, page } = await harness.newPage();
		await page.goto(harness.origin + '/no/such/place');
		await page.getByRole('heading', { name: 'Page Not Found' }).waitFor();
		// A module that cannot be fetched fails the next navigation's load.
		await page.route('**/_app/immutable/nodes/**', (route) => route.abort('failed'));
		await page.evaluate(() => {
			const link = document.createElement('a');
			link.href = '/calls';
			document.body.append(link);
			link.click();
		});
		await page.getByRole('heading', { name: 'Server Error' }).waitFor();
		assert.ok(await page.getByText('/calls', { exact: true }).isVisible());
		await context.close();
	});

	it('leaves the error page by its buttons', async () => {
		const { context, page } = await harness.newPage();
		const visited = [];
		page.on('framenavigated', (frame) => visited.push(new URL(frame.url()).pathname));
		await page.goto(harness.origin + '/first');
		await page.goto(harness.origin + '/second');
		await page.getByRole('button', { name: 'Go Back' }).click();
		await page.waitForURL(harness.origin + '/first');
		await page.getByRole('button', { name: 'Home' }).click();
		await page.waitForURL(harness.origin + '/');
		await page.goBack();
		// Signed out, the dashboard sends the user on to the sign-in page.
		await page.getByRole('link', { name: 'Dashboard' }).click();
		await page.waitForURL(harness.origin + '/');
		assert.deepEqual(visited.slice(-2), ['/dashboard', '/']);
		await context.close();
	});
});
