// Calling in the real window: a super admin sets the calling rules and picks
// "In the app" for company calls (which this window cannot take), and a
// sales rep's running dialler session shows its bar on the people screen.
// Needs SOLVARO_PROGRAM, SOLVARO_FAKES and SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { startSignedIn, startSignedOut } from './signed-in.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const BOSS = { uid: 'u-boss', email: 'boss@acme.test', password: 'correct horse', role: 'super_admin' };
const REP = { uid: 'u-rep', email: 'rep@acme.test', password: 'correct horse', role: 'sales' };
const world = (user, documents = {}) => ({
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	company: { id: 'solvaro', name: 'Acme' },
	users: [user],
	documents
});

/** Page steps the shared helper lacks: following a link, and typing into a field found by its label's `for`. */
function steps(page) {
	return {
		follow: (href) =>
			page.until(`const link = document.querySelector('a[href="${href}"]'); if (!link) return false; link.click(); return true;`, `a link to ${href}`),
		fill: (label, value) =>
			page.until(
				`const l = [...document.querySelectorAll('label')].find((x) => x.innerText.trim() === ${JSON.stringify(label)});
				 const input = l && document.getElementById(l.htmlFor);
				 if (!input || input.disabled) return false;
				 input.value = ${JSON.stringify(value)}; input.dispatchEvent(new Event('input', { bubbles: true })); return true;`,
				`the "${label}" field`
			),
		choose: (text) =>
			page.until(
				`const l = [...document.querySelectorAll('label')].find((x) => x.innerText.includes(${JSON.stringify(text)}));
				 const input = l?.querySelector('input'); if (!input || input.disabled) return false; input.click(); return true;`,
				`the "${text}" choice`
			)
	};
}

describe('calling in the real window', () => {
	it('a super admin saves the calling rules and chooses the app, which reports it cannot take calls', async () => {
		const road = await startSignedIn(programs, world(BOSS), { user: BOSS });
		try {
			const { window, page, website } = road;
			const go = steps(page);
			await go.follow('/settings');
			await go.follow('/settings/calling-rules');
			await page.shows('Saved: Mon–Fri 09:00–18:00, London time.');
			await go.fill('Most calls to a lead', '11');
			await page.shows('The attempt cap is 1 to 10 calls');
			await go.fill('Most calls to a lead', '5');
			await page.press('Save rules');
			await page.shows('Saved. New sessions use these rules; a session already running keeps the ones it started with.');
			assert.equal(website.calls.policy.attemptCap, 5);
			await window.saveScreenshot('calling-rules.png');

			await go.follow('/settings');
			await go.follow('/settings/dialler');
			await page.until(`const d = document.querySelector('details'); if (!d) return false; d.open = true; return true;`, 'the phone choice');
			await go.choose('In the app');
			await page.press('Save');
			await page.shows('Company calls now ring this app.');
			assert.equal(website.calls.phone.ringTarget, 'app');
			// No voice service and no WebRTC here: the voice line says so.
			await page.shows('Calls in the app');
			await window.saveScreenshot('dialler-phone.png');
		} finally {
			await road.close();
		}
	});

	it("a rep's running session shows the dialler bar on the people screen", async () => {
		const session = { uid: REP.uid, status: 'ready', autoNext: true, queue: ['lead-1', 'lead-2'], queued: 2, stats: { calls: 0, connects: 0, talkSeconds: 0 } };
		const road = await startSignedOut(programs, world(REP, { 'dial_sessions/s-1': session }), { user: REP });
		try {
			road.website.calls.running = 's-1';
			await road.signIn();
			const { window, page } = road;
			await steps(page).follow('/people');
			await page.shows('On the line');
			await page.shows('Open each lead');
			await page.until(`return !!document.querySelector('section[aria-label="Dialler session"] a[href="/dialler"]');`, 'the link to the dialler');
			assert.ok(road.website.requests.some((r) => r.path === '/api/solvaro/dialler/sessions/s-1/heartbeat'), 'the app beats for its session');
			await window.saveScreenshot('dialler-bar.png');
		} finally {
			await road.close();
		}
	});
});
