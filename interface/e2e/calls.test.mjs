// The calling screens in a real browser, against the cloud fake and the fake
// web service that plays the company line: the calling rules, the dialler's
// queue preview and session start, the dialler bar elsewhere, and the keypad.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness, until } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';
const LONG = { timeout: 15_000 };

describe('calling screens', () => {
	let harness;
	before(async () => {
		harness = await startHarness();
	});
	after(async () => {
		await harness?.close();
	});

	/** A page signed in as `role`, its website the fake; `storage` seeds local storage; `init` runs in the page before it loads. */
	async function open(role, path, { storage = {}, setUp = () => {}, init } = {}) {
		const website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: `u-${role}` } });
		setUp(website);
		const own = authSession(role);
		const cloud = cloudScript([role], { restoredUser: { uid: own.user_id, email: own.user_email } });
		const { context, page } = await harness.newPage({
			...signedIn(own, { cloud, storage }),
			bridge: { http: { [WEBSITE]: website.origin }, commands: { 'plugin:dialog|message': { ok: false } } },
			reachable: [website.origin]
		});
		if (init) await context.addInitScript(init);
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(activity|dashboard|jobs)/, LONG);
		await clientGo(page, path);
		return {
			context,
			page,
			website,
			async close() {
				await context.close();
				await website.close();
			}
		};
	}

	/** Copies what the fake line wrote into the page's cloud fake. */
	const pushLine = (page, website) =>
		page.evaluate(
			(docs) => {
				for (const [path, data] of docs) window.__SOLVARO_CLOUD_MOCK__.setDocument(path, data);
			},
			[...website.calls.documents]
		);

	it('a super admin checks and saves the calling rules; a sales user only reads them', async () => {
		const admin = await open('super_admin', '/settings/calling-rules');
		const { page, website } = admin;
		const cap = page.getByLabel('Most calls to a lead');
		await cap.waitFor(LONG);
		assert.equal(await page.getByText('Saved: Mon–Fri 09:00–18:00, London time.').count(), 1);
		await cap.fill('11');
		await page.getByText('The attempt cap is 1 to 10 calls').waitFor();
		assert.ok(await page.getByRole('button', { name: 'Save rules' }).isDisabled());
		await page.getByLabel('From').fill('17:00');
		await page.getByLabel('Until').fill('09:00');
		await page.getByText('Calling must end after it starts').waitFor();
		await page.getByLabel('Until').fill('23:59');
		await cap.fill('5');
		await page.getByRole('button', { name: 'Save rules' }).click();
		await page.getByText('Saved. New sessions use these rules; a session already running keeps the ones it started with.').waitFor(LONG);
		assert.equal(website.calls.policy.attemptCap, 5);
		assert.equal(website.calls.policy.startMinute, 17 * 60);
		await admin.close();

		const sales = await open('sales', '/settings/calling-rules');
		await sales.page.getByText("These are the company's rules for every dialler call. Only a super admin can change them.").waitFor(LONG);
		assert.equal(await sales.page.getByRole('button', { name: 'Save rules' }).count(), 0);
		assert.ok(await sales.page.getByLabel('Most calls to a lead').isDisabled());
		await sales.close();
	});

	it('previews the queue after the last change, starts a session and shows its bar away from the dialler', async () => {
		const leads = Array.from({ length: 12 }, (_, i) => ({
			id: `lead-${i + 1}`,
			name: `Lead ${i + 1}`,
			postcode: 'RG2 7AA',
			sourceType: 'google_ads',
			status: 'new'
		}));
		const { page, website, close } = await open('sales', '/dialler', {
			storage: { 'kowa-dialler-filters': '{broken' },
			setUp: (w) => {
				w.calls.queue = leads;
				w.calls.phone = { ...w.calls.phone, phone: '07700 900123' };
			}
		});
		await page.getByText('12 leads to call').waitFor(LONG);
		const before = website.requests.filter((r) => r.path === '/api/solvaro/dialler/queue').length;
		await page.getByLabel('Postcode areas').pressSequentially('rg24, so15;xyz1', { delay: 20 });
		await page.getByText('Not a postcode area: XYZ1').waitFor();
		await page.waitForFunction(() => !document.body.textContent?.includes('to call…'), null, LONG);
		// Typing fast asks once 400 ms after the last key (a slow machine may let one more through).
		const sent = website.requests.filter((r) => r.path === '/api/solvaro/dialler/queue').slice(before);
		assert.ok(sent.length >= 1 && sent.length <= 2, `asked ${sent.length} times`);
		assert.deepEqual(JSON.parse(sent.at(-1).body).filters.postcodePrefixes, ['RG24', 'SO15']);

		await page.getByRole('button', { name: 'Start calling' }).click();
		await page.getByText('Ringing 07700 900123. Answer it and press any key to start calling 12 leads.').waitFor(LONG);
		const start = website.requests.find((r) => r.method === 'POST' && r.path === '/api/solvaro/dialler/sessions');
		assert.ok(start?.headers['idempotency-key'], 'the start carries a key');
		assert.equal(JSON.parse(start.body).autoNext, true);

		await pushLine(page, website);
		await page.getByText('Ringing your phone').first().waitFor(LONG);
		assert.equal(await page.getByRole('region', { name: 'Dialler session' }).count(), 0, 'no dialler bar on /dialler');

		await clientGo(page, '/settings');
		const bar = page.getByRole('region', { name: 'Dialler session' });
		await bar.waitFor(LONG);
		website.calls.advance();
		website.calls.advance();
		await pushLine(page, website);
		await bar.getByRole('link', { name: 'Lead 1' }).waitFor(LONG);
		await bar.getByText('Dialling', { exact: true }).waitFor();

		// "End session" during a call asks first; a no keeps the session.
		await bar.getByRole('button', { name: 'End session' }).click();
		await page.waitForFunction(() => window.__SOLVARO_MOCK__.calls.some((c) => c.command === 'plugin:dialog|message'), null, LONG);
		const asked = await page.evaluate(() => window.__SOLVARO_MOCK__.calls.find((c) => c.command === 'plugin:dialog|message').args);
		assert.equal(asked.title, 'End session');
		assert.equal(website.requests.filter((r) => r.path.endsWith('/end')).length, 0);
		await close();
	});

	it("follows the current lead's document and writes the call up with one key", async () => {
		const { page, website, close } = await open('sales', '/dialler', {
			// The lead is read here, not opened on its own page.
			storage: { 'kowa-dialler-open-each-lead': 'off' },
			setUp: (w) => {
				w.calls.phone = { ...w.calls.phone, phone: '07700 900123' };
				w.calls.queue = [{ id: 'lead-1', name: 'Ada Byron' }];
				w.calls.handle({
					method: 'POST',
					path: '/api/solvaro/dialler/sessions',
					headers: { 'idempotency-key': 'k' },
					body: JSON.stringify({ filters: {}, autoNext: true })
				});
				w.calls.advance();
				w.calls.advance();
			}
		});
		const lead = {
			firstName: 'Ada',
			lastName: 'Byron',
			address: '1 Mill Lane',
			postcode: 'RG2 7AA',
			service: 'Solar panels',
			status: 'new',
			notes: 'Wants a call after 5'
		};
		const setLead = (fields) => page.evaluate((data) => window.__SOLVARO_CLOUD_MOCK__.setDocument('leads/lead-1', data), fields);
		await setLead(lead);
		await pushLine(page, website);
		const call = page.getByRole('region', { name: 'Current call' });
		const detail = (term) => call.locator('dt', { hasText: new RegExp(`^${term}$`) }).locator('xpath=following-sibling::dd');
		await detail('Address').filter({ hasText: '1 Mill Lane' }).waitFor(LONG);
		assert.equal(await detail('Interested in').textContent(), 'Solar panels');

		// The record changes elsewhere: the page follows without being asked.
		await setLead({ ...lead, address: '2 Mill Lane', status: 'contacted', notes: 'Prefers e-mail' });
		await detail('Address').filter({ hasText: '2 Mill Lane' }).waitFor(LONG);
		assert.equal(await detail('Notes').textContent(), 'Prefers e-mail');
		assert.equal(await detail('Status').textContent(), 'Contacted');

		website.calls.advance();
		website.calls.advance();
		await pushLine(page, website);
		const notes = call.getByLabel(/^Notes/);
		await notes.waitFor(LONG);
		const callBack = call.getByRole('button', { name: /Call back/ });
		// A digit typed into the notes is text, not a choice.
		await notes.pressSequentially('Rang back 5 mins later');
		assert.equal(await callBack.getAttribute('aria-pressed'), 'false');
		await page.getByRole('heading', { name: 'How did it go?' }).click();
		await page.keyboard.press('5');
		assert.equal(await callBack.getAttribute('aria-pressed'), 'true');
		const tomorrow = new Date(Date.now() + 86_400_000).toLocaleDateString('en-GB', { timeZone: 'Europe/London' });
		assert.equal(await call.getByLabel('Call back at').inputValue(), `${tomorrow} 10:00`);
		await page.keyboard.press('Enter');
		await until(() => website.calls.writeUps.length === 1, 'the write-up');
		const [{ body }] = website.calls.writeUps;
		assert.equal(body.disposition, 'call_back');
		assert.equal(body.next, true);
		assert.equal(body.notes, 'Rang back 5 mins later');
		assert.equal(new Date(body.callBackAt).toLocaleString('en-GB', { timeZone: 'Europe/London', hour: '2-digit', minute: '2-digit' }), '10:00');
		await close();
	});

	it('a session the website reports gone reads as ended at the next heartbeat', async () => {
		const { page, website, close } = await open('sales', '/settings', {
			setUp: (w) => {
				w.calls.queue = [{ id: 'lead-1', name: 'Lead 1' }];
			}
		});
		// Resume finds the running session when the subscriptions start; make one and reload.
		website.calls.handle({
			method: 'POST',
			path: '/api/solvaro/dialler/sessions',
			headers: { 'idempotency-key': 'k' },
			body: JSON.stringify({ filters: {}, autoNext: true })
		});
		await page.reload();
		await page.waitForURL(/\/(activity|dashboard|settings)/, LONG);
		await pushLine(page, website);
		const bar = page.getByRole('region', { name: 'Dialler session' });
		await bar.getByText('Ringing your phone').waitFor(LONG);
		website.calls.gone.add(website.calls.running);
		await bar.getByText('Session ended').waitFor({ timeout: 30_000 });
		await bar.getByRole('button', { name: 'Dismiss' }).click();
		await bar.waitFor({ state: 'detached' });
		await close();
	});

	it('hanging up the call in the app during a dialler session asks first', async () => {
		const { page, website, close } = await open('sales', '/settings', {
			setUp: (w) => {
				w.calls.phone = { ...w.calls.phone, phone: '07700 900123', ringTarget: 'app' };
				w.calls.queue = [{ id: 'lead-1', name: 'Lead 1' }];
				w.calls.handle({
					method: 'POST',
					path: '/api/solvaro/dialler/sessions',
					headers: { 'idempotency-key': 'k' },
					body: JSON.stringify({ filters: {}, autoNext: true })
				});
			},
			// A scripted voice device: `__ringApp(from)` brings in a call.
			init: () => {
				const on = (/** @type {Record<string, Function[]>} */ handlers) => (/** @type {string} */ event, /** @type {Function} */ f) =>
					(handlers[event] ??= []).push(f);
				const fire = (/** @type {Record<string, Function[]>} */ handlers, /** @type {string} */ event, /** @type {unknown[]} */ ...args) =>
					(handlers[event] ?? []).forEach((f) => f(...args));
				/** @type {any} */ (window).__SOLVARO_CLOUD__.voice = {
					createDevice() {
						const device = {};
						/** @type {any} */ (window).__ringApp = (/** @type {string} */ from) => {
							const call = {};
							fire(device, 'incoming', {
								parameters: { From: from },
								accept: () => fire(call, 'accept'),
								reject: () => fire(call, 'reject'),
								disconnect: () => fire(call, 'disconnect'),
								mute() {},
								sendDigits() {},
								on: on(call)
							});
						};
						return { register: async () => fire(device, 'registered'), unregister: async () => {}, destroy() {}, updateToken() {}, on: on(device) };
					}
				};
			}
		});
		await pushLine(page, website);
		await page.getByRole('region', { name: 'Dialler session' }).getByText('Ringing your phone').waitFor(LONG);
		await page.waitForFunction(() => typeof (/** @type {any} */ (window).__ringApp) === 'function', null, LONG);
		// The session rings this app: the call is answered at once.
		await page.evaluate(() => /** @type {any} */ (window).__ringApp('+447700900123'));
		const voice = page.getByRole('region', { name: 'Call in the app' });
		await voice.getByText('On a call in the app').waitFor(LONG);
		await voice.getByRole('button', { name: 'Hang up' }).click();
		await page.waitForFunction(() => window.__SOLVARO_MOCK__.calls.some((c) => c.command === 'plugin:dialog|message'), null, LONG);
		const asked = await page.evaluate(() => window.__SOLVARO_MOCK__.calls.find((c) => c.command === 'plugin:dialog|message').args);
		assert.equal(asked.title, 'Hang up');
		assert.equal(asked.message, 'This is your dialler session line. Hanging up ends the session. Hang up?');
		// The native answer was no: the call stays.
		await voice.getByText('On a call in the app').waitFor();
		await close();
	});

	it('the keypad reads a typed number and rings the company bridge', async () => {
		const { page, website, close } = await open('sales', '/dialler', {
			setUp: (w) => (w.calls.phone = { ...w.calls.phone, phone: '07700 900123' })
		});
		await page.getByRole('button', { name: 'Keypad' }).first().click();
		const dialog = page.getByRole('dialog', { name: 'Keypad' });
		const field = dialog.getByLabel('Number to call');
		await field.fill('06123 456789');
		await dialog.getByText('Enter a UK landline or mobile').waitFor();
		await field.fill('0044 (0)20 7946 0018');
		await dialog.getByRole('button', { name: 'Call from company number' }).click();
		await dialog.getByText('Ringing 07700 900123 first. Answer it to be put through (press any key on a phone or desk phone).').waitFor(LONG);
		assert.deepEqual(website.calls.bridged, [{ number: '+442079460018' }]);
		await page.keyboard.press('Escape');
		await dialog.waitFor({ state: 'detached' });
		await close();
	});
});
