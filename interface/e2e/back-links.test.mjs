// The ways back that read as words: each screen's link shows them, and they
// lead where they say, in a real browser against the fake web service.

import assert from 'node:assert/strict';
import { before, describe, it } from 'node:test';
import { websitePages } from './website-pages.mjs';

describe('back links with words', () => {
	const pages = websitePages();
	before(() => {
		pages.website.testResults.add({
			id: 'tr-back',
			jobNumber: 'BW-7',
			revision: 1,
			values: { testDate: '', boards: [{ id: 'b1', role: 'new' }], circuits: [] }
		});
	});

	for (const { screen, role, path, ready, words, href } of [
		{ screen: 'the product list', role: 'admin', path: '/quotes/products', ready: 'Large systems', words: 'Quotes', href: '/quotes' },
		{ screen: 'a rep page', role: 'admin', path: '/team/u-sales', ready: 'Given to them', words: 'Analytics', href: '/analytics' },
		{ screen: 'a test result', role: 'engineer', path: '/test-results/tr-back', ready: 'Supply and earthing', words: 'All test results', href: '/test-results' }
	]) {
		it(`shows "${words}" on ${screen}`, async () => {
			const { context, page } = await pages.open(role, path);
			await page.locator('#main').getByText(ready, { exact: true }).first().waitFor();
			const back = page.locator('#main header').first().getByRole('link').first();
			assert.equal((await back.innerText()).trim(), words);
			assert.equal(await back.getAttribute('href'), href);
			await back.click();
			await page.waitForURL((url) => url.pathname === href);
			await context.close();
		});
	}
});
