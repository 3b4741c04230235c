// The window's first colour comes from the start page's inline script, before
// any style sheet or module arrives.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { pixelColour, startHarness } from './harness.mjs';

const DARK = '#0a0a0a';
const LIGHT = '#f2efe8';

describe('start page', () => {
	let harness;
	before(async () => (harness = await startHarness()));
	after(() => harness?.close());

	for (const [system, stored, colour, mode] of [
		['dark', undefined, DARK, 'dark'],
		['light', undefined, LIGHT, 'light'],
		['dark', 'system', DARK, 'dark'],
		['light', 'dark', DARK, 'dark'],
		['dark', 'light', LIGHT, 'light']
	]) {
		it(`paints ${colour} with the system ${system} and theme-mode ${stored ?? 'absent'}`, async () => {
			const storage = stored ? { 'theme-mode': stored } : {};
			const { context, page } = await harness.newPage({ colorScheme: system, storage });
			// Hold every style sheet and module: what shows now is the inline script's work.
			let release;
			const released = new Promise((resolve) => (release = resolve));
			await page.route('**/_app/**', (route) => released.then(() => route.continue()));
			await page.goto(harness.origin + '/', { waitUntil: 'commit' });
			await page.waitForFunction(() => document.documentElement.style.backgroundColor !== '');
			const root = await page.evaluate(() => ({
				background: getComputedStyle(document.documentElement).backgroundColor,
				theme: document.documentElement.dataset.theme,
				dark: document.documentElement.classList.contains('dark'),
				sheets: document.styleSheets.length
			}));
			const rgb = `rgb(${[1, 3, 5].map((i) => parseInt(colour.slice(i, i + 2), 16)).join(', ')})`;
			assert.deepEqual(root, { background: rgb, theme: mode, dark: mode === 'dark', sheets: 0 });

			release();
			await page.getByText('Solvaro', { exact: true }).waitFor();
			assert.equal(await pixelColour(page, 0, 0), colour);
			await context.close();
		});
	}

	it('tells an Android host that injects its theme bridge late, once', async () => {
		const { context, page } = await harness.newPage({ colorScheme: 'dark' });
		// The page's clock moves only when the test moves it: the bridge arrives
		// between two looks for it, whatever the machine's speed.
		await context.clock.install({ time: 0 });
		await context.clock.pauseAt(1000);
		await context.addInitScript(() => {
			window.themeCalls = [];
			setTimeout(() => (window.AndroidTheme = { setTheme: (...args) => window.themeCalls.push(args) }), 350);
		});
		await page.goto(harness.origin + '/');
		const calls = () => page.evaluate(() => window.themeCalls);
		await context.clock.runFor(300);
		assert.deepEqual(await calls(), [], 'no bridge yet');
		await context.clock.runFor(100);
		assert.deepEqual((await calls())[0], ['#0a0a0a', false], 'the next look finds it');
		await context.clock.runFor(5000);
		// The start script's call; the theme store, once started, tells the same colour.
		const all = await calls();
		assert.ok(
			all.every((call) => call[0] === '#0a0a0a' && call[1] === false),
			JSON.stringify(all)
		);
		await context.close();
	});

	it('shows a plain error document, not a blank window, when the application cannot start', async () => {
		const { context, page } = await harness.newPage();
		await page.route('**/_app/immutable/entry/app.*', (route) => route.abort('failed'));
		await page.goto(harness.origin + '/jobs');
		const alert = page.getByRole('alert');
		await alert.waitFor();
		assert.match(await alert.innerText(), /^500\n+Failed to fetch dynamically imported module/);
		await context.close();
	});

	it('carries the page metadata', async () => {
		const { context, page } = await harness.newPage();
		await page.goto(harness.origin + '/');
		assert.equal(await page.title(), 'Solvaro');
		assert.equal(await page.locator('html').getAttribute('lang'), 'en');
		assert.deepEqual(await page.locator('meta[name="theme-color"]').evaluateAll((metas) => metas.map((m) => m.content)), ['#22c55e', '#22c55e']);
		assert.equal(await page.locator('body').getAttribute('data-sveltekit-preload-data'), 'hover');
		await context.close();
	});
});
