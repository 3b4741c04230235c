// The signed-in layout in the built interface: guard, bars, dock and title.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startHarness } from './harness.mjs';
import { clientGo, nativeSession, signedIn } from './native-session.mjs';
import { authSession, cloudScript, firebaseConfig, morvelDirect, PASSWORD } from '../src/lib/native/mock-replies.js';

const ACCEPTED = { termsAccepted: JSON.stringify({ version: '1', acceptedAt: '2024-01-01T00:00:00Z' }) };

describe('signed-in layout', () => {
	let harness;
	before(async () => (harness = await startHarness()));
	after(() => harness?.close());

	it('sends a signed-out user from a signed-in screen to the sign-in page', async () => {
		const { context, page } = await harness.newPage({
			native: nativeSession,
			nativeArg: { sessions: [], password: PASSWORD, config: firebaseConfig, companies: [] }
		});
		await page.goto(harness.origin + '/jobs');
		await page.waitForURL(harness.origin + '/');
		await context.close();
	});

	it('shows an engineer his dock and the dashboard, takes a sales user to Communications, and away from field jobs', async () => {
		const { context, page } = await harness.newPage(signedIn(authSession('engineer')));
		await page.goto(harness.origin + '/');
		await page.waitForURL(harness.origin + '/dashboard');
		const dock = page.getByRole('navigation', { name: 'Bottom bar' });
		assert.deepEqual(await dock.getByRole('link').allInnerTexts(), ['Home', 'Jobs', 'Camera', '2D Plan Editor', 'Gallery']);
		assert.equal(await page.title(), 'Dashboard · Solvaro');
		assert.equal(await dock.getByRole('link', { name: 'Home' }).getAttribute('aria-current'), 'page');
		// Its entries fit the sidebar: nothing scrolls sideways.
		const main = page.getByRole('navigation', { name: 'Main' });
		assert.equal(await main.evaluate((nav) => nav.scrollWidth - nav.clientWidth), 0);
		// On a short window the sections scroll inside the sidebar and its foot stays in view.
		await page.setViewportSize({ width: 1366, height: 480 });
		for (const name of [/^Theme: /, 'Sign Out']) {
			const box = await main.getByRole('button', { name }).boundingBox();
			assert.ok(box && box.y >= 0 && box.y + box.height <= 480, `${name} is in view`);
		}
		assert.ok(await main.locator('.sections').evaluate((el) => el.scrollHeight > el.clientHeight));
		await context.close();

		// A sales user's home is Communications: the dashboard hands over to it,
		// and the title and the sidebar both name it.
		const sales = await harness.newPage(signedIn(authSession('sales'), { storage: { 'kowa-dock:u-sales:sales': '["/activity","/calls"]' } }));
		await sales.page.goto(harness.origin + '/');
		await sales.page.waitForURL(harness.origin + '/activity');
		await sales.page.waitForFunction(() => document.title === 'Communications · Solvaro');
		// The landing screen is where "/dashboard" leads: there is nowhere to go back to.
		assert.equal(await sales.page.getByRole('button', { name: 'Go back' }).count(), 0);
		const sidebar = sales.page.getByRole('navigation', { name: 'Main' });
		assert.equal((await sidebar.locator('[aria-current="page"]').innerText()).trim(), 'Communications');
		await clientGo(sales.page, '/people');
		await sales.page.waitForURL(harness.origin + '/people');
		await clientGo(sales.page, '/admin/jobs');
		await sales.page.waitForURL(harness.origin + '/activity');
		await clientGo(sales.page, '/activity?tab=calls');
		await sales.page.waitForURL(harness.origin + '/activity?tab=calls');
		const salesDock = sales.page.getByRole('navigation', { name: 'Bottom bar' });
		assert.equal(await salesDock.locator('[aria-current="page"]').innerText(), 'Calls');
		await sales.context.close();
	});

	it("puts the provider theme's colours over the company's after a sign-in, under the company's own style", async () => {
		// A Vantory company, whose theme's colours are not the page's first ones, with a brand colour of its own.
		const session = authSession('engineer', { tenant_id: 'vantory', tenant_slug: 'vantory' });
		const css = '.ui-page h1 { color: var(--brand-primary); border-bottom: 3px solid var(--color-success); }';
		const branding = { ...session.branding, primary_color: '#9333ea', custom_css: css };
		const { context, page } = await harness.newPage(signedIn({ ...session, branding }));
		await page.goto(harness.origin + '/');
		await page.waitForURL(harness.origin + '/dashboard');
		const heading = page.locator('.ui-page h1').first();
		await heading.waitFor();
		// The Vantory theme's brand blue and success green, not the company's purple.
		assert.deepEqual(await heading.evaluate((h) => [getComputedStyle(h).color, getComputedStyle(h).borderBottomColor]), [
			'rgb(14, 165, 233)',
			'rgb(16, 185, 129)'
		]);
		await context.close();
	});

	it("keeps the provider theme's colours over the user's own theme at every change of mode", async () => {
		// A Vantory company with a colour of its own, and a user's custom theme
		// whose colours are neither Vantory's nor the default ones.
		const session = authSession('engineer', { tenant_id: 'vantory', tenant_slug: 'vantory' });
		const branding = { ...session.branding, primary_color: '#9333ea' };
		const brand = { brandPrimary: '#111111', brandSecondary: '#222222', brandAccent: '#333333' };
		const custom = { name: 'Custom', light: brand, dark: brand };
		const { context, page } = await harness.newPage(
			signedIn({ ...session, branding }, { storage: { 'theme-mode': 'light', 'active-theme-name': 'Custom', 'custom-theme': JSON.stringify(custom) } })
		);
		// Vantory's own values for each mode, where the custom theme's differ.
		const vantory = {
			light: { '--brand-primary': '#0EA5E9', '--bg-primary': '#F8FAFC', '--color-success': '#10B981', '--glass-bg': 'rgba(255, 255, 255, 0.7)' },
			dark: { '--brand-primary': '#0EA5E9', '--bg-primary': '#0F172A', '--color-success': '#10B981', '--glass-bg': 'rgba(30, 41, 59, 0.7)' }
		};
		/** The root's values once the page is in `mode`. */
		async function root(/** @type {'light' | 'dark'} */ mode) {
			await page.waitForFunction((wanted) => document.documentElement.dataset.theme === wanted, mode);
			return page.evaluate(
				(names) => Object.fromEntries(names.map((name) => [name, document.documentElement.style.getPropertyValue(name)])),
				Object.keys(vantory.light)
			);
		}
		await page.goto(harness.origin + '/');
		await page.waitForURL(harness.origin + '/dashboard');
		assert.deepEqual(await root('light'), vantory.light, 'after the sign-in');
		await clientGo(page, '/settings/theme');
		const modes = page.getByRole('group', { name: 'Color Mode' });
		for (const [label, mode] of /** @type {const} */ ([
			['Dark', 'dark'],
			['Light', 'light']
		])) {
			await modes.getByRole('button', { name: label }).click();
			assert.deepEqual(await root(mode), vantory[mode], label);
		}
		await modes.getByRole('button', { name: 'System' }).click();
		for (const scheme of /** @type {const} */ (['dark', 'light'])) {
			await page.emulateMedia({ colorScheme: scheme });
			assert.deepEqual(await root(scheme), vantory[scheme], `system ${scheme}`);
		}
		await context.close();
	});

	it("keeps a screen's title when a sign-in started earlier brands the page again", async () => {
		// A Google sign-in left open in the browser while the admin signs in by
		// password; it completes later, on a screen of the layout.
		const session = authSession('admin');
		const { context, page } = await harness.newPage({
			native: nativeSession,
			nativeArg: { sessions: [session], password: PASSWORD, config: firebaseConfig, companies: [morvelDirect] },
			cloud: cloudScript(['admin']),
			storage: ACCEPTED,
			bridge: {
				commands: {
					start_google_oauth: { ok: { auth_url: 'https://accounts.google.com/o', redirect_uri: 'http://127.0.0.1:9/', state: 's1' } },
					'plugin:opener|open_url': { ok: null }
				}
			}
		});
		await page.goto(harness.origin + '/');
		await page.getByLabel('Email').fill(session.user_email);
		await page.getByLabel('Password').focus();
		await page.getByText('✓ Morvel Direct').waitFor();
		await page.getByRole('button', { name: 'Sign in with Google' }).click();
		await page.getByRole('button', { name: 'Connecting to Google...' }).waitFor();
		await page.getByLabel('Password').fill(PASSWORD);
		await page.getByRole('button', { name: 'Sign In', exact: true }).click();
		await page.waitForURL(harness.origin + '/activity');
		for (const [path, title] of [
			['/admin/jobs', 'Field jobs · Solvaro'],
			['/jobs/42', 'Job Details · Solvaro'],
			['/settings/subcontractors', 'Subcontractors · Solvaro']
		]) {
			await clientGo(page, path);
			await page.waitForFunction((wanted) => document.title === wanted, title);
		}
		await page.evaluate((signedIn) => {
			const token = window.__SOLVARO_CLOUD_MOCK__.googleIdToken('halvern-v3', signedIn.user_id, signedIn.user_email);
			window.__SOLVARO_MOCK__.answer('complete_google_oauth', { ok: { context: signedIn, google_id_token: token } });
			window.__SOLVARO_MOCK__.emit('oauth-callback', { code: 'c', state: 's1' });
		}, session);
		// Adopted again, company name and all, by the time its cloud sign-in runs.
		await page.waitForFunction(() => window.__SOLVARO_CLOUD_MOCK__.calls.some(([name]) => name === 'signInWithGoogleIdToken'));
		assert.equal(page.url(), harness.origin + '/settings/subcontractors');
		assert.equal(await page.title(), 'Subcontractors · Solvaro');
		await context.close();
	});

	it('says why the data cannot load, as text, when the page’s cloud sign-in fails', async () => {
		const cloud = cloudScript(['sales']);
		cloud.projects['halvern-v3'].accounts[0].error = '<img src=x onerror=window.hit=1>';
		const { context, page } = await harness.newPage({
			...signedIn(authSession('sales'), { cloud }),
			nativeArg: { ...signedIn(authSession('sales')).nativeArg, signedIn: null }
		});
		await page.goto(harness.origin + '/');
		await page.getByRole('button', { name: 'Continue' }).click();
		await page.getByLabel('Email').fill('sales@morvelenergy.co.uk');
		await page.getByLabel('Password').focus();
		await page.getByText('✓ Morvel Direct').waitFor();
		await page.getByLabel('Password').fill(PASSWORD);
		await page.getByRole('button', { name: 'Sign In', exact: true }).click();
		const alert = page.getByRole('alert').filter({ hasText: "Signed in, but your data can't be loaded." });
		await alert.waitFor();
		assert.equal(
			(await alert.innerText()).replace(/\s+/g, ' ').trim(),
			"Signed in, but your data can't be loaded. The app's Firebase session failed (email/password: Firebase: Error (<img src=x onerror=window.hit=1>)), so jobs, documents and subcontractors are refused. Sign out and sign back in; if it happens again, send this message to support."
		);
		assert.equal(await page.evaluate(() => window.hit), undefined);
		await context.close();
	});

	it('opens People when the tray asks', async () => {
		const { context, page } = await harness.newPage(signedIn(authSession('admin')));
		await page.goto(harness.origin + '/');
		await page.waitForURL(harness.origin + '/activity');
		await page.evaluate(() => window.__SOLVARO_MOCK__.emit('tray:open-leads'));
		await page.waitForURL(harness.origin + '/people');
		await context.close();
	});
});
