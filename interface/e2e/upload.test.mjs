// The upload screen keeps nothing: a chosen file never reads as uploaded,
// and nothing reaches the cloud.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession } from '../src/lib/native/mock-replies.js';

describe('upload screen', () => {
	let harness;
	before(async () => (harness = await startHarness()));
	after(() => harness?.close());

	it('lists the categories and ends every chosen file "Not stored here"', async () => {
		const { context, page } = await harness.newPage(signedIn(authSession('admin')));
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(activity|dashboard)$/);
		await clientGo(page, '/upload');
		const photos = page.getByRole('button', { name: /^Compliance Photos/ });
		await photos.getByText('Required').waitFor();
		assert.equal(
			await page
				.getByRole('button', { name: /^Invoices/ })
				.getByText('Required')
				.count(),
			0
		);
		await page.getByText('No recent uploads').waitFor();

		await photos.click();
		await page.getByText('Max file size: 20MB per file').waitFor();
		await page.getByText('Accepted formats: JPEG, PNG, HEIC').waitFor();
		await page.getByRole('heading', { name: 'Tips for Compliance Photos' }).waitFor();
		assert.equal(await page.locator('input[type=file]').getAttribute('accept'), 'image/jpeg,image/png,image/heic');
		await page.locator('input[type=file]').setInputFiles([
			{ name: 'roof.jpg', mimeType: 'image/jpeg', buffer: Buffer.from([0xff, 0xd8, 0xff]) },
			{ name: 'label.png', mimeType: 'image/png', buffer: Buffer.from([0x89, 0x50]) }
		]);
		const rows = page.getByRole('list', { name: 'Chosen files' }).getByRole('listitem');
		await rows.nth(1).waitFor();
		assert.deepEqual(await rows.allInnerTexts(), [
			'roof.jpg\nNot stored here: send documents from Documents.',
			'label.png\nNot stored here: send documents from Documents.'
		]);
		assert.equal(await page.getByLabel('Uploaded').count(), 0);
		const writes = await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.calls.filter(([name]) => /upload|addDoc|setDoc/.test(name)));
		assert.deepEqual(writes, []);

		await page.getByRole('button', { name: 'Back to categories' }).click();
		await page.getByRole('heading', { name: 'SELECT DOCUMENT TYPE' }).waitFor();
		await context.close();
	});
});
