// Desktop alerts in the built interface: a new lead as a notification through
// the shell's plugin, its click and the bar after a focus, the tray count, launch
// at login, and push registration on a phone host's notifications screen.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { AxeBuilder } from '@axe-core/playwright';
import { startHarness } from './harness.mjs';
import { clientGo, nativeSession } from './native-session.mjs';
import { authSession, cloudScript, firebaseConfig, morvelDirect, PASSWORD } from '../src/lib/native/mock-replies.js';

const WIDE = { width: 1366, height: 768 };
const NARROW = { width: 390, height: 844 };

/** A signed-in user (sales unless said) whose shell answers the notification, autostart and tray calls, and `commands`. */
function salesPage(storage = {}, { role = 'sales', commands = {} } = {}) {
	const session = authSession(role);
	return {
		native: nativeSession,
		nativeArg: { sessions: [session], password: PASSWORD, config: firebaseConfig, companies: [morvelDirect], signedIn: session },
		bridge: {
			commands: {
				'plugin:notification|is_permission_granted': { ok: true },
				'plugin:notification|register_action_types': { ok: null },
				'plugin:notification|notify': { ok: null },
				'plugin:autostart|is_enabled': { ok: false },
				'plugin:autostart|enable': { ok: null },
				tray_show_new_leads: { ok: null },
				...commands
			}
		},
		cloud: cloudScript([role], { restoredUser: { uid: session.user_id, email: session.user_email } }),
		storage
	};
}

const callsOf = (page, command) =>
	page.evaluate((name) => window.__SOLVARO_MOCK__.calls.filter((call) => call.command === name).map((call) => call.args), command);

/** Signs in on `path`, waits for the lead list's first snapshot, then adds one lead. `clock` puts the page's timers in the test's hands. */
async function newLead(harness, viewport, path = '/dashboard', { clock = false } = {}) {
	const { context, page } = await harness.newPage(salesPage());
	await page.setViewportSize(viewport);
	if (clock) await page.clock.install();
	await page.goto(harness.origin + '/dashboard');
	await page.waitForFunction(() => window.__SOLVARO_MOCK__.calls.some((c) => c.command === 'tray_show_new_leads'));
	if (path !== '/dashboard') {
		await clientGo(page, path);
		await page.waitForURL(harness.origin + path);
	}
	await page.evaluate(() =>
		window.__SOLVARO_CLOUD_MOCK__.setDocument('lead_index/L1', {
			ix: { listState: 'active' },
			firstName: 'Ann',
			lastName: 'Lee',
			service: 'Solar',
			postcode: 'BS1 4DJ',
			createdAt: Date.now() + 1000
		})
	);
	await page.waitForFunction(() => window.__SOLVARO_MOCK__.calls.some((c) => c.command === 'plugin:notification|notify'));
	const [{ options }] = await callsOf(page, 'plugin:notification|notify');
	return { context, page, options };
}

describe('desktop alerts', () => {
	let harness;
	before(async () => (harness = await startHarness()));
	after(() => harness?.close());

	it('notify of a new lead, count it on the tray until sign-out, and turn launch at login on once', async () => {
		const { context, page, options } = await newLead(harness, WIDE);
		assert.deepEqual(
			{ ...options, id: typeof options.id },
			{
				id: 'number',
				title: 'New lead',
				body: 'Ann Lee — Solar, BS1 4DJ',
				actionTypeId: 'open-notification',
				extra: { kind: 'new_lead', leadId: 'L1' }
			}
		);
		await page.waitForFunction(() => window.__SOLVARO_MOCK__.calls.filter((c) => c.command === 'tray_show_new_leads').length === 2);
		assert.deepEqual(await callsOf(page, 'plugin:autostart|enable'), [undefined]);
		await page.getByRole('button', { name: 'Sign Out' }).click();
		await page.waitForURL(harness.origin + '/');
		assert.deepEqual(await callsOf(page, 'tray_show_new_leads'), [{ count: 0 }, { count: 1 }, { count: 0 }]);
		await context.close();
	});

	it('open the clicked lead at its link on a narrow window, with no bar after the focus', async () => {
		const { context, page, options } = await newLead(harness, NARROW, '/dashboard', { clock: true });
		await page.evaluate((notification) => {
			window.__SOLVARO_MOCK__.emit('notification://action', { actionId: 'open', notification });
			window.dispatchEvent(new Event('focus'));
		}, options);
		await page.waitForURL(harness.origin + '/people?lead=L1');
		// The focus decides on its bar 600 ms later: run the page's clock past that.
		await page.clock.runFor(600);
		assert.equal(await page.getByRole('region', { name: 'Last notification' }).count(), 0);
		await context.close();
	});

	it('leave a wide people list where it is, for its side pane', async () => {
		const { context, page, options } = await newLead(harness, WIDE, '/people');
		await page.evaluate((notification) => window.__SOLVARO_MOCK__.emit('notification://action', { actionId: 'open', notification }), options);
		// The list took the lead for its pane: it looks the person up (there is no website here to find them).
		await page.getByText("That lead's person wasn't found").waitFor();
		assert.equal(new URL(page.url()).pathname + new URL(page.url()).search, '/people');
		await context.close();
	});

	it('show the last notification as a bar after a focus without a click, and open it from there', async () => {
		const { context, page } = await newLead(harness, NARROW);
		await page.evaluate(() => window.dispatchEvent(new Event('focus')));
		const bar = page.getByRole('region', { name: 'Last notification' });
		await bar.waitFor();
		assert.match(await bar.textContent(), /New lead: Ann Lee — Solar, BS1 4DJ/);
		const { violations } = await new AxeBuilder({ page }).include('[aria-label="Last notification"]').withTags(['wcag2a', 'wcag2aa', 'wcag21aa']).analyze();
		assert.deepEqual(
			violations.map((v) => v.id),
			[]
		);
		// On a phone's width the bar fits: nothing sticks out sideways.
		assert.ok(await bar.evaluate((el) => el.scrollWidth <= el.clientWidth + 1 && el.getBoundingClientRect().right <= window.innerWidth));
		await bar.getByRole('button', { name: 'Dismiss' }).waitFor();
		await bar.getByRole('button', { name: 'Open' }).click();
		await page.waitForURL(harness.origin + '/people?lead=L1');
		assert.equal(await bar.count(), 0);
		await context.close();
	});
});

/** An Android host that grants (or refuses) the permission and hands out "tok-1"; `granted` when it was granted before. */
const androidHost = ({ grant, granted = false }) => {
	window.AndroidPushNotifications = {
		requestPermission: () => setTimeout(() => window.dispatchEvent(new CustomEvent('notification-permission-result', { detail: { granted: grant } }))),
		getToken: () =>
			setTimeout(() => {
				window.dispatchEvent(new CustomEvent('fcm-token', { detail: { token: 'tok-1' } }));
				window.tokenGiven = true;
			}),
		hasPermission: () => granted
	};
};

describe('push on a phone host', () => {
	let harness;
	before(async () => (harness = await startHarness()));
	after(() => harness?.close());

	for (const grant of [true, false]) {
		it(grant ? 'files the token on "Enable", shows it active and removes it at sign-out' : 'says so when the permission is refused', async () => {
			// Asked at an earlier sign-in, so the screen starts disabled.
			const { context, page } = await harness.newPage(salesPage({ 'kowa-android-push-asked': '1' }));
			await context.addInitScript(androidHost, { grant });
			await page.setViewportSize(WIDE);
			await page.goto(harness.origin + '/dashboard');
			await page.getByRole('navigation', { name: 'Main' }).waitFor();
			await clientGo(page, '/settings/notifications');
			await page.getByText('Disabled - Enable to receive alerts').waitFor();
			await page.getByRole('button', { name: 'Enable' }).click();
			if (!grant) {
				await page.getByRole('alert').getByText('Notification permission was not granted').waitFor();
				await context.close();
				return;
			}
			await page.getByText("Enabled - You'll receive notifications").waitFor();
			await page.getByText('Active', { exact: true }).waitFor();
			const doc = () => page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.document('users/u-sales/fcmTokens/tok-1'));
			assert.equal((await doc())?.platform, 'android');
			await page.getByRole('button', { name: 'Sign Out' }).click();
			await page.waitForURL(harness.origin + '/');
			assert.equal(await doc(), undefined);
			await context.close();
		});
	}

	it('shows an Android device token to a role with every screen, and only to one', async () => {
		for (const [role, shown] of [
			['admin', true],
			['sales', false]
		]) {
			const { context, page } = await harness.newPage(salesPage({ 'kowa-android-push-asked': '1' }, { role }));
			await context.addInitScript(androidHost, { grant: true, granted: true });
			await page.goto(harness.origin + '/dashboard');
			await page.getByRole('navigation', { name: 'Main' }).waitFor();
			await clientGo(page, '/settings/notifications');
			await page.getByText("Enabled - You'll receive notifications").waitFor();
			if (shown) {
				await page.getByText('Device Token').click();
				await page.getByText('tok-1', { exact: true }).waitFor();
				await page.getByRole('button', { name: 'Copy Token' }).waitFor();
			} else {
				// Once the token is in, the sales role still sees no section.
				await page.waitForFunction(() => window.tokenGiven);
				await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done))));
				assert.equal(await page.getByText('Debug Information').count(), 0);
			}
			await context.close();
		}
	});

	it('offers "Enable" on iOS while Apple has not given a token', async () => {
		const { context, page } = await harness.newPage(salesPage({}, { commands: { 'plugin:fs|exists': { ok: false } } }));
		await page.setViewportSize(NARROW);
		await page.goto(harness.origin + '/dashboard');
		await page.getByRole('navigation', { name: 'Main' }).waitFor({ state: 'attached' });
		// The host is an iPhone from here on.
		await page.evaluate(() => window.__SOLVARO_MOCK__.answer('plugin:os|platform', { ok: 'ios' }));
		await clientGo(page, '/settings/notifications');
		await page.getByText('Registering with Apple - sign in again if this persists').waitFor();
		await page.getByText('Pending', { exact: true }).waitFor();
		await page.getByRole('button', { name: 'Enable' }).waitFor();
		await page.getByText('Alerts are allowed or silenced in the iOS Settings app, under Notifications.').waitFor();
		assert.equal(await page.getByText('Debug Information').count(), 0);
		await context.close();
	});
});
