// The settings page and its screens in the built interface.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startHarness } from './harness.mjs';
import { clientGo, nativeSession } from './native-session.mjs';
import { authSession, cloudScript, firebaseConfig, morvelDirect, PASSWORD } from '../src/lib/native/mock-replies.js';

describe('settings', () => {
	let harness;
	before(async () => (harness = await startHarness()));
	after(() => harness?.close());

	it('unlocks the developer tools with seven taps, and shows the debug logs', async () => {
		const { context, page } = await harness.newPage({
			native: nativeSession,
			nativeArg: {
				sessions: [],
				password: PASSWORD,
				config: firebaseConfig,
				companies: [morvelDirect],
				signedIn: authSession('engineer')
			},
			bridge: { commands: { 'plugin:app|version': { ok: '1.1.0' } } },
			cloud: cloudScript(['engineer'])
		});
		await page.goto(harness.origin + '/');
		await page.waitForURL(harness.origin + '/dashboard');
		await clientGo(page, '/settings');
		const version = page.getByRole('button', { name: /^Version/ });
		await version.waitFor();
		assert.match(await version.innerText(), /1\.1\.0/);
		assert.equal(await page.getByText('Platform').count(), 1);
		for (let i = 0; i < 3; i++) await version.click();
		await page.getByText('4 more to show developer tools').waitFor();
		for (let i = 0; i < 4; i++) await version.click();
		await page.getByRole('link', { name: /Debug Logs/ }).click();
		await page.waitForURL(harness.origin + '/settings/debug');
		await page.getByText('[App] Debug log capture started').waitFor();
		assert.match(await page.getByText(/^Showing \d+ logs$/).innerText(), /Showing \d+ logs/);
		assert.equal(await page.evaluate(() => localStorage.getItem('devToolsEnabled')), '1');
		// No update section on linux, and no check asked for.
		await clientGo(page, '/settings');
		await version.waitFor();
		assert.equal(await page.getByRole('heading', { name: 'Updates' }).count(), 0);
		const asked = await page.evaluate(() => window.__SOLVARO_MOCK__.calls.filter((c) => c.command === 'update_check').length);
		assert.equal(asked, 0);
		await context.close();
	});

	it('lets an admin with developer tools read sample sales data, start it again and go back', async () => {
		const { context, page } = await harness.newPage({
			native: nativeSession,
			nativeArg: { sessions: [], password: PASSWORD, config: firebaseConfig, companies: [morvelDirect], signedIn: authSession('admin') },
			cloud: cloudScript(['admin'])
		});
		await page.goto(harness.origin + '/');
		await page.waitForURL(/\/activity$/);
		await clientGo(page, '/settings');
		const version = page.getByRole('button', { name: /^Version/ });
		for (let i = 0; i < 7; i++) await version.click();
		const choice = page.getByRole('group', { name: 'Sales data' });
		const line = page.getByText(/^Where Activity, People, Jobs, Analytics and Automations read from on this device/);
		assert.match(await line.innerText(), /This build's default: website$/);
		assert.equal(await page.getByRole('button', { name: 'Start the sample data again' }).count(), 0);
		await choice.getByRole('button', { name: 'Sample' }).click();
		await page.getByText('Sales screens now read sample data').waitFor();
		assert.match(await line.innerText(), /This build's default: website \(changed here\)$/);
		assert.equal(await choice.getByRole('button', { name: 'Sample' }).getAttribute('aria-pressed'), 'true');
		assert.equal(await page.evaluate(() => localStorage.getItem('kowa-sales-api')), 'fixtures');
		await page.getByRole('button', { name: 'Start the sample data again' }).click();
		await page.getByText('Sample data started again').waitFor();
		await choice.getByRole('button', { name: 'Website' }).click();
		await page.getByText('Sales screens now read the website (v2 api)').waitFor();
		assert.match(await line.innerText(), /default: website$/);
		assert.equal(await page.evaluate(() => localStorage.getItem('kowa-sales-api')), null);
		await context.close();
	});

	it('offers a sales user no sales-data choice, even with developer tools on', async () => {
		const { context, page } = await harness.newPage({
			native: nativeSession,
			nativeArg: { sessions: [], password: PASSWORD, config: firebaseConfig, companies: [morvelDirect], signedIn: authSession('sales') },
			cloud: cloudScript(['sales'])
		});
		await page.goto(harness.origin + '/');
		await page.waitForURL(harness.origin + '/activity');
		await page.evaluate(() => localStorage.setItem('devToolsEnabled', '1'));
		await clientGo(page, '/settings');
		await page.getByRole('button', { name: /^Version/ }).waitFor();
		assert.equal(await page.getByRole('group', { name: 'Sales data' }).count(), 0);
		assert.equal(await page.getByText('Sales data').count(), 0);
		await context.close();
	});

	it('keeps the bottom bar the user chose, and drops it when it equals the standard one', async () => {
		const { context, page } = await harness.newPage({
			native: nativeSession,
			nativeArg: {
				sessions: [],
				password: PASSWORD,
				config: firebaseConfig,
				companies: [morvelDirect],
				signedIn: authSession('sales')
			},
			cloud: cloudScript(['sales'])
		});
		await page.goto(harness.origin + '/');
		await page.waitForURL(harness.origin + '/activity');
		await clientGo(page, '/settings/dock');
		await page.getByText('This is the standard bar for Sales.').waitFor();
		await page.getByRole('button', { name: 'Move People left' }).click();
		await page.getByText('This is your own bar.').waitFor();
		const dock = page.getByRole('navigation', { name: 'Bottom bar' });
		assert.deepEqual(await dock.getByRole('link').allInnerTexts(), ['People', 'Activity', 'Roof Designer', 'Quotes']);
		await page.getByRole('button', { name: 'Add Calls to the bar' }).click();
		assert.ok(await page.getByRole('button', { name: 'Add Calendar to the bar' }).isDisabled());
		assert.match(await page.getByRole('heading', { name: /Other screens/ }).textContent(), /\(the bar is full: take one out to add another\)/);
		await page.getByRole('button', { name: 'Take Calls out of the bar' }).click();
		await page.getByRole('button', { name: 'Move Activity left' }).click();
		await page.getByText('This is the standard bar for Sales.').waitFor();
		assert.equal(await page.evaluate(() => localStorage.getItem('kowa-dock:u-sales:sales')), null);
		await context.close();
	});

	it("previews a custom theme's colours on every kind of element, and Cancel puts the theme back", async () => {
		const { context, page } = await harness.newPage({
			native: nativeSession,
			nativeArg: { sessions: [], password: PASSWORD, config: firebaseConfig, companies: [morvelDirect], signedIn: authSession('engineer') },
			cloud: cloudScript(['engineer'])
		});
		await page.goto(harness.origin + '/');
		await page.waitForURL(harness.origin + '/dashboard');
		await clientGo(page, '/settings/theme');
		await page.getByRole('button', { name: '+ Create Custom' }).click();
		const preview = page.getByRole('group', { name: 'Live Preview' });
		assert.deepEqual(await preview.getByRole('heading').allInnerTexts(), [
			'Buttons',
			'Badges',
			'Job card',
			'Stat cards',
			'Form elements',
			'Toggles',
			'Navigation'
		]);
		await preview.getByText('Your Brand Gradient').waitFor();
		await preview.getByRole('textbox', { name: 'Sample field' }).waitFor();
		await preview.getByRole('checkbox', { name: 'Sample tick box' }).waitFor();
		const toggle = preview.getByRole('switch', { name: 'Sample toggle' });
		await toggle.click();
		assert.equal(await toggle.getAttribute('aria-checked'), 'false');
		// A new primary colour shows at once on the stat card and the current navigation entry.
		await page.getByLabel('Primary Color hex').fill('#123456');
		const colours = () =>
			preview.evaluate((box) => [
				getComputedStyle(box.querySelector('.stat')).borderTopColor,
				getComputedStyle(box.querySelector('.nav-item.current')).backgroundColor
			]);
		await page.waitForFunction(() => getComputedStyle(document.querySelector('.stat')).borderTopColor === 'rgb(18, 52, 86)');
		assert.deepEqual(await colours(), ['rgb(18, 52, 86)', 'rgb(18, 52, 86)']);
		await page.getByRole('button', { name: 'Cancel' }).click();
		assert.notEqual(await page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--ui-accent').trim()), '#123456');
		await context.close();
	});

	it('keeps only colours in a custom theme: a stored style stays out of the swatch, and a typed one is refused', async () => {
		const planted = 'red; position: fixed; inset: 0; background-image: url(https://example.test/x.png)';
		const stored = { name: 'Custom', light: { brandPrimary: planted, brandSecondary: '#16a34a' }, dark: { brandPrimary: planted } };
		const { context, page } = await harness.newPage({
			native: nativeSession,
			nativeArg: { sessions: [], password: PASSWORD, config: firebaseConfig, companies: [morvelDirect], signedIn: authSession('engineer') },
			cloud: cloudScript(['engineer']),
			storage: { 'active-theme-name': 'Custom', 'custom-theme': JSON.stringify(stored) }
		});
		await page.goto(harness.origin + '/');
		await page.waitForURL(harness.origin + '/dashboard');
		await clientGo(page, '/settings/theme');
		const custom = page.getByRole('button', { name: 'Custom', exact: true });
		const swatches = () =>
			custom.locator('.swatch').evaluateAll((spans) => spans.map((span) => `${getComputedStyle(span).position} ${getComputedStyle(span).backgroundColor}`));
		await custom.waitFor();
		// The planted value gave way to the base colour.
		assert.deepEqual(await swatches(), ['static rgb(34, 197, 94)', 'static rgb(22, 163, 74)']);

		await page.getByRole('button', { name: '+ Create Custom' }).click();
		await page.getByLabel('Secondary Color hex').fill('#fff; position: fixed');
		await page.getByRole('button', { name: 'Save Theme' }).click();
		await page.getByRole('alert').getByText("Secondary Color isn't a colour: write it as #rgb or #rrggbb, such as #22c55e.").waitFor();
		assert.equal(await page.getByRole('button', { name: 'Save Theme' }).count(), 1, 'the editor stays open with what was typed');
		assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('custom-theme'))), stored);
		await page.getByLabel('Secondary Color hex').fill('#abc');
		await page.getByRole('button', { name: 'Save Theme' }).click();
		await page.getByText(/^Custom • /).waitFor();
		assert.deepEqual(await swatches(), ['static rgb(34, 197, 94)', 'static rgb(170, 187, 204)']);
		await context.close();
	});

	it("puts a chosen preset on the kit's buttons across the app", async () => {
		const { context, page } = await harness.newPage({
			native: nativeSession,
			nativeArg: { sessions: [], password: PASSWORD, config: firebaseConfig, companies: [morvelDirect], signedIn: authSession('engineer') },
			cloud: cloudScript(['engineer'])
		});
		await page.goto(harness.origin + '/');
		await page.waitForURL(harness.origin + '/dashboard');
		const addPhoto = page.getByRole('button', { name: 'Add Photo' });
		const looks = () =>
			addPhoto.evaluate((button) => {
				const accent = getComputedStyle(document.documentElement).getPropertyValue('--ui-accent').trim();
				const probe = document.createElement('i');
				probe.style.color = accent;
				document.body.append(probe);
				const wanted = getComputedStyle(probe).color;
				probe.remove();
				return { button: getComputedStyle(button).backgroundColor, accent: wanted };
			});
		await clientGo(page, '/photos');
		await addPhoto.waitFor();
		const before = await looks();
		assert.equal(before.button, before.accent);

		await clientGo(page, '/settings/theme');
		await page.getByRole('button', { name: 'Ocean', exact: true }).click();
		await page.getByText(/^Ocean • /).waitFor();
		await clientGo(page, '/photos');
		await addPhoto.waitFor();
		const after = await looks();
		assert.equal(after.button, after.accent);
		assert.notEqual(after.button, before.button);
		// Ocean's blue, darkened just enough for the button's white text.
		const [red, green, blue] = after.button.match(/\d+/g).map(Number);
		assert.ok(blue > green && green > red, after.button);
		await context.close();
	});

	it('shows desktop notifications as on while the app runs, with nothing to enable', async () => {
		const { context, page } = await harness.newPage({
			native: nativeSession,
			nativeArg: { sessions: [], password: PASSWORD, config: firebaseConfig, companies: [morvelDirect], signedIn: authSession('engineer') },
			cloud: cloudScript(['engineer'])
		});
		await page.goto(harness.origin + '/');
		await page.waitForURL(harness.origin + '/dashboard');
		await clientGo(page, '/settings/notifications');
		await page.getByText('On while the app is running').waitFor();
		assert.equal(await page.getByRole('button', { name: 'Enable' }).count(), 0);
		await context.close();
	});
	it('pairs the laser, follows it through each state, and shows its last shot', async () => {
		const { context, page } = await harness.newPage({
			native: nativeSession,
			nativeArg: { sessions: [], password: PASSWORD, config: firebaseConfig, companies: [morvelDirect], signedIn: authSession('engineer') },
			bridge: {
				commands: {
					'plugin:disto|status': { ok: { state: 'off' } },
					'plugin:disto|start': { ok: { state: 'searching' } },
					'plugin:disto|stop': { ok: { state: 'off' } }
				}
			},
			cloud: cloudScript(['engineer'])
		});
		await page.goto(harness.origin + '/');
		await page.waitForURL(harness.origin + '/dashboard');
		await clientGo(page, '/settings/laser');
		const card = page.locator('.card').first();
		const emit = (event, payload) => page.evaluate(([e, p]) => window.__SOLVARO_MOCK__.emit(e, p), [event, payload]);
		await page.getByRole('heading', { name: 'Laser measure' }).waitFor();
		await card.getByText('Leica DISTO over Bluetooth, straight into the plan').waitFor();
		await card.getByText('Last shot: none yet').waitFor();
		await page.getByRole('button', { name: 'Pair a DISTO' }).click();
		// Each state the laser reports, what the card then says, and the one button it offers.
		const states = [
			[null, ['Searching…', 'Looking for the laser. Press its Bluetooth button to wake it.'], 'Stop searching'],
			[{ state: 'connecting', name: 'DISTO D2' }, ['Connecting…', 'Connecting to DISTO D2…'], 'Stop searching'],
			[
				{ state: 'ready', name: 'DISTO D2', batteryPercent: 104.6 },
				['DISTO D2', '100%', 'DISTO D2 connected. Shots land in the survey you have open.'],
				'Disconnect'
			],
			[{ state: 'unavailable', reason: 'Bluetooth is switched off.' }, ['Unavailable', 'Bluetooth is switched off.'], 'Try again'],
			[{ state: 'sleeping' }, ['Unavailable', 'The laser is not available here.'], 'Try again']
		];
		for (const [status, texts, button] of states) {
			if (status) await emit('disto://state', status);
			for (const text of texts) await card.getByText(text, { exact: true }).waitFor();
			assert.deepEqual(await card.getByRole('button').allInnerTexts(), [button], JSON.stringify(status));
		}
		await emit('disto://shot', { distanceM: 3.2 });
		await card.getByText('Last shot: 3.200 m').waitFor();
		await emit('disto://state', { state: 'ready', name: 'DISTO D2' });
		await page.getByRole('button', { name: 'Disconnect' }).click();
		await page.getByRole('button', { name: 'Pair a DISTO' }).waitFor();
		const asked = await page.evaluate(() => window.__SOLVARO_MOCK__.calls.map((c) => c.command).filter((c) => c.startsWith('plugin:disto|')));
		assert.deepEqual(asked, ['plugin:disto|status', 'plugin:disto|start', 'plugin:disto|stop']);
		await context.close();
	});
});
