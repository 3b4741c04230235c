// The notification bell in the real window: a sales user of a company with a
// website sees the total read from the fake over TLS, and a row the app does
// not know opens its website page in the desktop's browser, while a path
// that leaves the website opens nothing. Needs SOLVARO_PROGRAM, SOLVARO_FAKES
// and SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { startSignedOut } from './signed-in.mjs';
import { hubCounts } from '../../interface/e2e/fake-website-hub.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const SALES = { uid: 'u-sales', email: 'sales@acme.test', password: 'correct horse', role: 'sales' };
const WEBSITE = 'https://solvaro-app.web.app';
const WORLD = {
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	company: { id: 'solvaro', name: 'Acme' },
	users: [SALES]
};

/** Clicks the first button whose accessible name or text starts with `name`. */
const clickButton = (name) => `
	const wanted = ${JSON.stringify(name)};
	const b = [...document.querySelectorAll('button')].find((x) => (x.getAttribute('aria-label') ?? x.innerText.replace(/\\s+/g, ' ').trim()).startsWith(wanted));
	if (!b) return false;
	b.click();
	return true;`;

describe('the notification bell in the real window', () => {
	it('totals the website counts and opens an unknown row on the website, never a path off it', async () => {
		const road = await startSignedOut(programs, WORLD, { user: SALES });
		try {
			const { window, page, website } = road;
			// The first read may go before the page's own cloud session is up, with the
			// native session's token; a refusal then would hold the counts for 10 minutes.
			website.accept = (token) => token.length > 0;
			website.hub.counts = hubCounts({
				bell: {
					rows: [
						{ kind: 'teamMessages', label: 'Team messages', count: 3, threads: [{ id: 't1', with: { uid: 'u-ann', name: 'Ann Lee' }, lastText: 'Van is at the yard' }] },
						{ kind: 'somethingNew', label: 'Something new', count: 2, href: '/x' },
						{ kind: 'elsewhere', label: 'Somewhere else', count: 1, href: '//evil.example/x' }
					]
				}
			});
			await road.signIn();
			await page
				.until(`return document.querySelector('button[aria-label="Notifications, 6 waiting"]')?.innerText === '6';`, 'the total on the bell')
				.catch(async (error) => {
					const bell = await window.run(`return document.querySelector('button[aria-label^="Notifications"]')?.outerHTML ?? 'no bell';`);
					const asked = website.requests.map((r) => `${r.method} ${r.path} ${r.headers.host}`).join(', ');
					throw new Error(`${error.message}; the bell: ${bell}; the website heard: ${asked}`);
				});
			const asked = website.requests.filter((r) => r.path === '/api/solvaro/v2/hub-counts');
			assert.ok(asked.length >= 1);
			assert.equal(asked[0].headers.host, new URL(WEBSITE).host);

			await page.until(clickButton('Notifications, 6 waiting'), 'the bell');
			await page.shows('Van is at the yard');
			await window.saveScreenshot('bell.png');
			await page.until(clickButton('Somewhere else'), 'the row that leaves the website');
			await page.until(clickButton('Something new'), 'the row of an unknown kind');
			let opened = await road.opened();
			for (let tries = 0; opened.length === 0 && tries < 600; tries++) {
				await new Promise((resolve) => setTimeout(resolve, 100));
				opened = await road.opened();
			}
			assert.deepEqual(opened, [`${WEBSITE}/x`]);
		} finally {
			await road.close();
		}
	});
});
