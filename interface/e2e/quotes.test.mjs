// Quotes, the product list and the analytics screen in a real browser against
// the fake web service: a quote written with no connection is kept, sent on
// the next open under the same key and stored once.

import assert from 'node:assert/strict';
import { before, describe, it } from 'node:test';
import { clientGo } from './native-session.mjs';
import { websitePages } from './website-pages.mjs';

describe('quotes and analytics', () => {
	const pages = websitePages();
	const open = pages.open;
	let website;
	before(() => {
		website = pages.website;
		website.sales.seed(3);
	});

	it('keeps a quote written with no connection and sends it once, under the same key, on the next open', async () => {
		const { context, page } = await open('sales', '/quotes?person=m%3A07700900001');
		await page.getByRole('heading', { name: 'New quote' }).waitFor();
		await page.getByText('Person 1').first().waitFor();
		await page.getByLabel('Search: name or code').fill('430');
		await page.getByRole('button', { name: /Solar panel 430 W/ }).click();
		await page.getByRole('button', { name: /Solar panel 430 W/ }).click();
		await page.getByLabel('Count').fill('1,5');
		await page.getByText('£2,775').first().waitFor();
		website.refuse(true);
		await page.getByRole('button', { name: 'Save and mark as sent' }).click();
		await page.getByText("No connection: Person 1's quote is kept on this device and will be sent when you're back online").waitFor();
		await page.getByRole('heading', { name: 'Waiting to send · 1' }).waitFor();
		const kept = await page.evaluate(() => JSON.parse(localStorage.getItem('kowa-quote-waiting:u-sales') ?? '[]'));
		assert.equal(kept.length, 1);
		assert.deepEqual(kept[0].input.lines, [{ productId: 'pv-430', description: 'Solar panel 430 W', quantity: 15, unitPrice: 185 }]);

		// Back online, the next open sends it under the same key; a send that reached the website before is not stored again.
		website.refuse(false);
		await clientGo(page, '/analytics');
		await page.getByText('Your figures').waitFor();
		await clientGo(page, '/quotes');
		await page.getByText('1 quote written offline is now saved').waitFor();
		await page.getByRole('heading', { name: /Waiting to send/ }).waitFor({ state: 'detached' });
		const creates = website.quotes.created.filter((c) => c.person === 'm:07700900001');
		assert.ok(creates.length >= 1);
		assert.ok(creates.every((c) => c.key === kept[0].localId));
		assert.equal(website.quotes.quotes.filter((q) => q.customerName === 'Person 1').length, 1);
		assert.equal(await page.evaluate(() => localStorage.getItem('kowa-quote-waiting:u-sales')), null);
		await context.close();
	});

	it('names the product form problems and keeps the list as it was', async () => {
		const { context, page } = await open('admin', '/quotes/products');
		await page.getByRole('button', { name: 'Add product' }).click();
		const form = page.getByRole('dialog', { name: 'Add product' });
		await form.getByLabel('Price, before VAT').fill('-2');
		await form.getByRole('button', { name: 'Add to the list' }).click();
		await form.getByText('A product needs a name').waitFor();
		await form.getByText('The price must be £0 or more').waitFor();
		assert.equal(website.requests.filter((r) => r.method === 'POST' && r.path.endsWith('/quote-products/manage')).length, 0);
		await form.getByLabel('Name').fill('  Bird guard  ');
		await form.getByLabel('Price, before VAT').fill('£1,200');
		await form.getByRole('button', { name: 'Add to the list' }).click();
		await page.getByText('Bird guard is on the list at £1,200').waitFor();
		assert.equal(website.quotes.products.at(-1).name, 'Bird guard');
		await context.close();
	});

	it('shows a rep only their own figures, and an admin the charts by arrow key', async () => {
		const rep = await open('sales', '/analytics');
		await rep.page.getByRole('heading', { name: 'You', exact: true }).waitFor();
		assert.equal(await rep.page.getByLabel('Whose').count(), 0);
		assert.equal(await rep.page.getByRole('tab', { name: 'Charts' }).count(), 0);
		await rep.page.getByText('Your figures').waitFor();
		await rep.page.getByText('Sam Reed (you)').waitFor();
		await rep.context.close();

		const admin = await open('admin', '/analytics', { viewport: { width: 400, height: 844 }, storage: { 'kowa.analytics.view': 'charts' } });
		const chart = admin.page.getByRole('img', { name: /from our campaigns and .* paid\. Use the arrow keys to read each day\./ });
		await chart.waitFor();
		await admin.page.getByText('Last 14 days').waitFor();
		await chart.focus();
		await admin.page.keyboard.press('End');
		await admin.page.getByRole('img', { name: /^Today, Tue 15 Dec: \d+ from our campaigns, \d+ paid$/ }).waitFor();
		await admin.page.keyboard.press('ArrowLeft');
		await admin.page.getByRole('img', { name: /^Mon 14 Dec: / }).waitFor();
		await admin.context.close();
	});

	it('opens a rep page asked for 90 days on 7 days, titled with the rep’s name', async () => {
		website.automations.reps.push({
			uid: 'u-sales',
			name: 'Sam Reed',
			email: 'sam@morvelenergy.co.uk',
			active: true,
			available: true,
			paused: false,
			pauseReason: null,
			weight: 1
		});
		const { context, page } = await open('admin', '/team/u-sales?range=90d');
		await page.locator('#main').getByRole('heading', { name: 'Sam Reed' }).waitFor();
		await page.getByText('Given to them').waitFor();
		// The top bar and the window name the rep.
		await page.waitForFunction(() => document.title === 'Sam Reed · Solvaro');
		assert.equal(await page.getByRole('button', { name: '7 days' }).getAttribute('aria-pressed'), 'true');
		assert.deepEqual(website.quotes.analyticsAsked.at(-1), { range: '7d', uid: 'u-sales' });
		await context.close();
	});
});
