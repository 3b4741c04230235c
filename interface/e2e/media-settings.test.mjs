// The media compression settings screen in the built interface.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { seriousViolations } from './axe.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession } from '../src/lib/native/mock-replies.js';

const saves = (page) => page.evaluate(() => window.__SOLVARO_MOCK__.calls.filter((c) => c.command === 'set_compression_settings').map((c) => c.args));

describe('media settings', () => {
	let harness;
	before(async () => (harness = await startHarness()));
	after(() => harness?.close());

	async function open(settings, viewport, colorScheme = 'light') {
		const opened = await harness.newPage({
			...signedIn(authSession('engineer')),
			colorScheme,
			bridge: { commands: { get_compression_settings: { ok: settings }, set_compression_settings: { ok: null } } }
		});
		await opened.page.setViewportSize(viewport);
		await opened.page.goto(harness.origin + '/');
		await opened.page.waitForURL(harness.origin + '/dashboard');
		await clientGo(opened.page, '/settings/media');
		return opened;
	}

	it('saves a preset and shows the estimate of each quality', async () => {
		const { context, page } = await open({ enabled: true, quality: 75 }, { width: 1366, height: 768 });
		const estimate = page.getByText('Estimated File Size (3MB original)').locator('..');
		await estimate.getByText('1.8 MB').waitFor();
		assert.match(await estimate.innerText(), /-40%/);
		assert.deepEqual(await page.locator('.presets button').allInnerTexts(), ['Low 50%', 'Medium 75%', 'High 90%']);
		await page.getByRole('button', { name: 'High 90%' }).click();
		await page.getByText('Quality updated').waitFor();
		assert.equal(await page.getByRole('button', { name: 'High 90%' }).getAttribute('aria-pressed'), 'true');
		await estimate.getByText('2.0 MB').waitFor();
		assert.deepEqual(await saves(page), [{ enabled: true, quality: 90 }]);
		// The slider saves when released, in steps of 5.
		const slider = page.getByRole('slider');
		await slider.focus();
		await page.keyboard.press('Home');
		await page.getByText('Quality updated').waitFor();
		assert.deepEqual((await saves(page)).at(-1), { enabled: true, quality: 10 });
		await estimate.getByText('1.0 MB').waitFor();
		assert.match(await estimate.innerText(), /-66%/);
		await context.close();
	});

	it('leaves the switch where it was when the save is refused, and fits a phone', async () => {
		const { context, page } = await open({ enabled: false, quality: 75 }, { width: 390, height: 844 });
		const toggle = page.getByRole('switch', { name: 'Toggle compression' });
		await toggle.waitFor();
		assert.equal(await toggle.getAttribute('aria-checked'), 'false');
		await page.evaluate(() => window.__SOLVARO_MOCK__.answer('set_compression_settings', { err: 'Failed to save settings: disk full' }));
		await toggle.click();
		await page.getByRole('alert').getByText('Failed to save settings: disk full').waitFor();
		assert.equal(await toggle.getAttribute('aria-checked'), 'false');
		assert.equal(await page.getByText('Compression Quality').count(), 0);
		assert.equal(await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth), 0);
		await page.evaluate(() => window.__SOLVARO_MOCK__.answer('set_compression_settings', { ok: null }));
		await toggle.click();
		await page.getByText('Compression enabled').waitFor();
		assert.equal(await toggle.getAttribute('aria-checked'), 'true');
		assert.equal(await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth), 0);
		await context.close();
	});

	for (const colorScheme of ['light', 'dark']) {
		it(`passes axe, ${colorScheme}`, async () => {
			const { context, page } = await open({ enabled: true, quality: 75 }, { width: 1366, height: 768 }, colorScheme);
			await page.getByText('Estimated File Size (3MB original)').waitFor();
			assert.deepEqual(await seriousViolations(page, 'main'), []);
			await context.close();
		});
	}
});
