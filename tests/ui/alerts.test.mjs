// Desktop alerts in the real window: a lead that arrives while a sales user is
// signed in shows on the desktop's notification service (the shell's plugin),
// the service's click opens the lead with no bar after it, the tray's title
// counts the lead until sign-out, sign-in turns launch at login on, and the
// notifications settings say alerts are on while the app runs.
// Needs SOLVARO_PROGRAM, SOLVARO_FAKES, SOLVARO_FAKE_NOTIFICATIONS (on a
// private session bus) and SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { access, mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { after, before, describe, it } from 'node:test';
import { startNotifications } from './notifications.mjs';
import { startSignedIn } from './signed-in.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const SALES = { uid: 'u-sales', email: 'sales@acme.test', password: 'correct horse', role: 'sales' };
const WORLD = {
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	company: { id: 'solvaro', name: 'Acme' },
	users: [SALES]
};

const gdbus = async (...args) => (await promisify(execFile)('gdbus', ['call', '--session', '--timeout', '10', ...args])).stdout;

/** The tray icon's title, read over the session bus as a desktop panel reads it. */
async function trayTitle() {
	const names = await gdbus('--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus', '--method', 'org.freedesktop.DBus.ListNames');
	for (const [, name] of names.matchAll(/'(:[0-9]+\.[0-9]+)'/g)) {
		const title = await gdbus(
			'--dest', name, '--object-path', '/org/ayatana/NotificationItem/main',
			'--method', 'org.freedesktop.DBus.Properties.Get', 'org.kde.StatusNotifierItem', 'Title'
		).catch(() => null);
		const found = title && /<'([^']*)'>/.exec(title);
		if (found) return found[1];
	}
	return null;
}

async function eventually(read, wanted, what, limitMs = 15_000) {
	const end = Date.now() + limitMs;
	let seen;
	while ((seen = await read()) !== wanted && Date.now() < end) await new Promise((r) => setTimeout(r, 200));
	assert.equal(seen, wanted, what);
}

describe('desktop alerts in the real window', () => {
	let notifications;
	before(async () => (notifications = await startNotifications()));
	after(() => notifications?.close());

	it('shows a new lead, opens it on the click without a bar, counts it on the tray until sign-out', async () => {
		const road = await startSignedIn(programs, WORLD, { user: SALES });
		try {
			const { window } = road;
			// Sign-in writes the entry after it is through, not before the page shows.
			const entry = join(window.home, 'config', 'autostart', 'Solvaro.desktop');
			await eventually(() => access(entry).then(() => true, () => false), true, 'the autostart entry');
			await window.until(
				"return window.__SOLVARO_CLOUD_MOCK__.calls.some(([name, d]) => name === 'onQuery' && d === 'lead_index');",
				'the lead index listener'
			);
			await eventually(trayTitle, 'Solvaro', 'the tray before any lead');
			await window.run(
				`window.__SOLVARO_CLOUD_MOCK__.setDocument('lead_index/L1', {
					ix: { listState: 'active' }, firstName: 'Ann', lastName: 'Lee', service: 'Solar', postcode: 'BS1 4DJ',
					createdAt: Date.now() + 1000
				});
				return true;`
			);
			await eventually(async () => notifications.shown.includes('New lead'), true, 'the notification');
			await window.until("return location.pathname + location.search === '/people?lead=L1';", 'the clicked lead');
			// The People screen has looked the lead up (this world's sales side does not know him): the click is handled.
			await road.page.shows("That lead's person wasn't found");
			assert.equal(await window.run("return document.querySelector('[aria-label=\"Last notification\"]') === null;"), true);
			await eventually(trayTitle, 'Solvaro: 1 new lead', 'the tray with the lead');
			await mkdir(process.env.SOLVARO_SCREENSHOTS, { recursive: true });
			await writeFile(join(process.env.SOLVARO_SCREENSHOTS, 'new-lead-opened.png'), await window.screenshot());
			// On the desktop the notifications settings say alerts are on while the app runs.
			await window.run("const link = document.createElement('a'); link.href = '/settings/notifications'; document.body.append(link); link.click(); link.remove(); return true;");
			await window.until(
				"return [...document.querySelectorAll('[role=status]')].some((el) => el.innerText === 'On while the app is running');",
				'the notifications settings'
			);
			await new Promise((r) => setTimeout(r, 600)); // the page's slide-in
			await writeFile(join(process.env.SOLVARO_SCREENSHOTS, 'notification-settings.png'), await window.screenshot());
			await window.run(
				"[...document.querySelectorAll('button')].find((b) => b.innerText.trim() === 'Sign Out').click(); return true;"
			);
			await eventually(trayTitle, 'Solvaro', 'the tray after sign-out');
			assert.deepEqual(notifications.shown.filter((title) => title === 'New lead'), ['New lead']);
		} finally {
			await road.close();
		}
	});
});
