// The sign-in road in the built interface: scripted native commands, the
// in-memory cloud, fresh storage.

import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, it } from 'node:test';
import { startHarness } from './harness.mjs';
import { nativeSession } from './native-session.mjs';
import { authSession, cloudScript, companyInfo, firebaseConfig, morvelDirect, PASSWORD } from '../src/lib/native/mock-replies.js';

const sales = authSession('sales');
const engineer = authSession('engineer');

function session({ sessions = [sales, engineer], companies = [morvelDirect], cloud = cloudScript(), ...rest } = {}) {
	return {
		native: nativeSession,
		nativeArg: { sessions, password: PASSWORD, config: firebaseConfig, companies },
		cloud,
		...rest
	};
}

/** The chunk of the cloud SDK, from the manifest of the build served. */
async function sdkChunk() {
	const manifest = JSON.parse(
		await readFile(process.env.SOLVARO_UI_MANIFEST ?? new URL('../../build/ci/interface/dist-manifest.json', import.meta.url), 'utf8')
	);
	return manifest['src/lib/cloud/sdk.ts'].file;
}

const ACCEPTED = { termsAccepted: JSON.stringify({ version: '1', acceptedAt: '2024-01-01T00:00:00Z' }) };

describe('sign-in page', () => {
	let harness;
	before(async () => (harness = await startHarness()));
	after(() => harness?.close());

	it('goes from the splash and the terms to the layout, restores on reload and signs out', async () => {
		const { context, page } = await harness.newPage(session());
		const addresses = [];
		page.on('framenavigated', (frame) => frame === page.mainFrame() && addresses.push(frame.url()));
		await page.goto(harness.origin + '/');
		await page.getByText('Solvaro', { exact: true }).waitFor();
		await page.getByRole('heading', { name: 'Welcome' }).waitFor();
		assert.equal(await page.title(), 'Sign In · Solvaro');
		await page.getByRole('button', { name: 'Continue' }).click();
		assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('termsAccepted'))).version, '1');

		await page.getByLabel('Email').fill('sales@morvelenergy.co.uk');
		await page.getByLabel('Password').focus();
		await page.getByText('✓ Morvel Direct').waitFor();
		await page.getByLabel('Password').fill('wrong');
		await page.getByRole('button', { name: 'Sign In', exact: true }).click();
		await page.getByText('Incorrect email or password. Please try again.').waitFor();
		assert.equal(new URL(page.url()).pathname, '/');

		await page.getByLabel('Password').fill(PASSWORD);
		await page.getByRole('button', { name: 'Sign In', exact: true }).click();
		// The dashboard hands a sales user on to Communications, the role's home.
		await page.waitForURL(harness.origin + '/activity');
		await page.getByRole('navigation', { name: 'Bottom bar' }).waitFor();
		await page.waitForFunction(() => document.title === 'Communications · Solvaro');

		await page.goto(harness.origin + '/');
		await page.waitForURL(harness.origin + '/activity');

		await page.getByRole('button', { name: 'Sign Out' }).click();
		await page.waitForURL(harness.origin + '/');
		await page.getByRole('button', { name: 'Sign In', exact: true }).waitFor();
		assert.ok(addresses.every((address) => !address.includes(encodeURIComponent(PASSWORD)) && !address.includes('wrong')));
		await context.close();
	});

	it('shows two companies and signs in with neither until one is chosen', async () => {
		const acme = companyInfo('acme', '<b>Acme</b>');
		const twice = authSession('sales', { tenant_id: 'acme' });
		const { context, page } = await harness.newPage(session({ sessions: [sales, twice], companies: [morvelDirect, acme], storage: ACCEPTED }));
		await page.goto(harness.origin + '/');
		await page.getByLabel('Email').fill('sales@morvelenergy.co.uk');
		await page.getByLabel('Password').focus();
		await page.getByText('Which company are you signing into?').waitFor();
		assert.ok(await page.getByRole('button', { name: '<b>Acme</b>' }).isVisible());
		assert.ok(await page.getByRole('button', { name: 'Sign in with Google' }).isDisabled());
		assert.ok(await page.getByText('Choose your company above to sign in with Google or Apple.').isVisible());
		await page.getByRole('button', { name: '<b>Acme</b>' }).click();
		assert.ok(await page.getByRole('button', { name: 'Sign in with Google' }).isEnabled());
		await context.close();
	});

	it('never calls login for an address no company knows', async () => {
		const { context, page } = await harness.newPage(session({ storage: ACCEPTED }));
		await page.goto(harness.origin + '/');
		await page.getByLabel('Email').fill('nobody@example.com');
		await page.getByLabel('Password').fill('x');
		await page.getByRole('button', { name: 'Sign In', exact: true }).click();
		await page.getByText("We couldn't match your email to a company. Check your connection and try again.").waitFor();
		assert.ok(await page.getByText("We don't recognise that address. Check it, or ask whoever set up your account.").isVisible());
		const calls = await page.evaluate(() => window.__SOLVARO_MOCK__.calls.map((c) => c.command));
		assert.ok(!calls.includes('login'));
		await context.close();
	});

	it('says each message once, in one place, and a new way of finding the company starts clean', async () => {
		const { context, page } = await harness.newPage(session({ storage: ACCEPTED }));
		await page.goto(harness.origin + '/');
		await page.getByLabel('Email').waitFor();
		await page.evaluate(() =>
			window.__SOLVARO_MOCK__.answer('directory_lookup', () => {
				throw 'The company directory could not be reached. Check your connection.';
			})
		);
		const unreachable = page.getByText('The company directory could not be reached. Check your connection.');
		await page.getByLabel('Email').fill('engineer@morvelenergy.co.uk');
		await page.getByLabel('Password').fill('x');
		await page.getByRole('button', { name: 'Sign In', exact: true }).click();
		await unreachable.first().waitFor();
		assert.equal(await unreachable.count(), 1);
		assert.equal(await page.getByText("We couldn't match your email").count(), 0);

		await page.getByRole('button', { name: 'Enter a Company ID instead' }).click();
		assert.equal(await unreachable.count(), 0);
		// While suggestions are offered the page does not also say the typed id is unknown.
		await page.getByPlaceholder('Start typing to search...').fill('morvel');
		await page.getByRole('listbox').waitFor();
		assert.equal(await page.getByText('Company not found - check your ID').count(), 0);
		await page.getByPlaceholder('Start typing to search...').press('Escape');
		await page.getByText('Company not found - check your ID').waitFor();

		await page.getByRole('button', { name: 'Company not on here yet? Talk to us about an account' }).click();
		assert.deepEqual(await page.getByRole('heading').allInnerTexts(), ['Interested in an account?']);
		await page.getByRole('button', { name: 'Back to sign in' }).click();
		await page.getByRole('heading', { name: 'Sign In' }).waitFor();
		await context.close();
	});

	it("takes a directory company's colour only when it is a plain colour", async () => {
		const rows = [
			['Odd Co', 'red; position: fixed; inset: 0; z-index: 9', 'rgb(34, 197, 94)'],
			['Url Co', 'url(https://tracker.example/dot.png)', 'rgb(34, 197, 94)'],
			['Named Co', 'red', 'rgb(34, 197, 94)'],
			['Plain Co', null, 'rgb(34, 197, 94)'],
			['Short Co', '#123', 'rgb(17, 34, 51)'],
			['Hex Co', '#9333ea', 'rgb(147, 51, 234)']
		];
		const companies = rows.map(([name, primary], i) => companyInfo(`odd-${i}`, name, primary));
		const { context, page } = await harness.newPage(session({ companies, storage: ACCEPTED }));
		const errors = [];
		page.on('pageerror', (error) => errors.push(error));
		await page.goto(harness.origin + '/');
		// An address no company knows offers the company's ID instead.
		await page.getByLabel('Email').fill('nobody@example.com');
		await page.getByLabel('Password').focus();
		await page.getByRole('button', { name: 'Enter a Company ID instead' }).click();
		await page.getByPlaceholder('Start typing to search...').fill('odd');
		await page.getByRole('listbox').waitFor();
		const dots = await page.getByRole('option').evaluateAll((options) =>
			options.map((option) => {
				const dot = option.querySelector('.dot');
				const style = getComputedStyle(dot);
				return [option.querySelector('span:not(.dot)').textContent, style.backgroundColor, style.backgroundImage, style.position];
			})
		);
		assert.deepEqual(
			dots,
			rows.map(([name, , shown]) => [name, shown, 'none', 'static'])
		);
		// Chosen, a company whose colour is not plain leaves the card in the default colours.
		const cardColour = () => page.locator('.auth-page').evaluate((card) => getComputedStyle(card).getPropertyValue('--page-primary'));
		const unbranded = await cardColour();
		await page
			.getByRole('option', { name: /Named Co/ })
			.getByRole('button')
			.click();
		await page.getByText('✓ Named Co').waitFor();
		assert.equal(await cardColour(), unbranded);
		assert.deepEqual(errors, []);
		await context.close();
	});

	it('shows a rejection that carries markup as text', async () => {
		const { context, page } = await harness.newPage({
			...session({ storage: ACCEPTED }),
			bridge: { commands: {} }
		});
		await page.goto(harness.origin + '/');
		await page.evaluate(() => window.__SOLVARO_MOCK__.answer('login', { err: '<img src=x onerror="window.hit=1">' }));
		await page.getByLabel('Email').fill('sales@morvelenergy.co.uk');
		await page.getByLabel('Password').focus();
		await page.getByText('✓ Morvel Direct').waitFor();
		await page.getByRole('button', { name: 'Sign In', exact: true }).click();
		await page.getByText('<img src=x onerror="window.hit=1">').waitFor();
		assert.equal(await page.evaluate(() => window.hit), undefined);
		await context.close();
	});

	it('loads the cloud SDK only at the first sign-in, and without a network its sign-in fails as text', async () => {
		const sdk = await sdkChunk();
		const { context, page } = await harness.newPage({ ...session({ storage: ACCEPTED }), cloud: undefined });
		const loaded = [];
		page.on('response', (response) => loaded.push(new URL(response.url()).pathname));
		await page.goto(harness.origin + '/');
		await page.getByLabel('Email').fill('sales@morvelenergy.co.uk');
		await page.getByLabel('Password').focus();
		await page.getByText('✓ Morvel Direct').waitFor();
		assert.ok(!loaded.includes('/' + sdk), 'the start page carries no cloud SDK');
		await page.getByLabel('Password').fill(PASSWORD);
		await page.getByRole('button', { name: 'Sign In', exact: true }).click();
		const alert = page.getByRole('alert').filter({ hasText: "Signed in, but your data can't be loaded." });
		await alert.waitFor({ timeout: 60_000 });
		assert.match(await alert.innerText(), /session failed \(email\/password: Firebase/);
		assert.ok(loaded.includes('/' + sdk));
		await context.close();
	});

	it('refuses a Google answer carrying another state', async () => {
		const { context, page } = await harness.newPage({
			...session({ storage: ACCEPTED }),
			bridge: {
				commands: {
					start_google_oauth: { ok: { auth_url: 'https://accounts.google.com/o', redirect_uri: 'http://127.0.0.1:9/', state: 's1' } },
					'plugin:opener|open_url': { ok: null }
				}
			}
		});
		await page.goto(harness.origin + '/');
		await page.getByLabel('Email').fill('sales@morvelenergy.co.uk');
		await page.getByLabel('Password').focus();
		await page.getByText('✓ Morvel Direct').waitFor();
		await page.getByRole('button', { name: 'Sign in with Google' }).click();
		await page.getByRole('button', { name: 'Connecting to Google...' }).waitFor();
		await page.evaluate(() => window.__SOLVARO_MOCK__.emit('oauth-callback', { code: 'c', state: 'forged' }));
		await page.getByText('OAuth state mismatch - possible CSRF attack').waitFor();
		assert.ok(await page.getByRole('button', { name: 'Sign in with Google' }).isEnabled());
		await context.close();
	});
});
