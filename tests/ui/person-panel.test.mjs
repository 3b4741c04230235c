// The person panel in the real window: a sales user opens one person beside
// the list (whole on a 1366×768 screen), then full screen, saves a note, opens a formatted e-mail (no remote image loads) and
// finds the window cannot make video calls (nothing is started). Needs
// SOLVARO_PROGRAM, SOLVARO_FAKES and SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { IN_VIEW } from './in-view.mjs';
import { startSignedIn, WEBSITE_HOSTS } from './signed-in.mjs';
import { salesRow } from '../../interface/e2e/fake-website-sales.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const SALES = { uid: 'u-sales', email: 'sam@acme.test', password: 'correct horse', role: 'sales' };
const WORLD = {
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	company: { id: 'solvaro', name: 'Acme' },
	users: [SALES],
	websiteHosts: WEBSITE_HOSTS
};
const KEY = 'm:07700900401';

describe('the person panel in the real window', () => {
	it('fits the pane beside the list, shows the chat, saves a note, keeps remote images out of a formatted e-mail and cannot start a video call', async () => {
		const road = await startSignedIn(programs, WORLD, { user: SALES });
		try {
			const { window, page, website } = road;
			const ago = (minutesAgo) => new Date(Date.now() - minutesAgo * 60_000).toISOString();
			website.sales.people.push(salesRow(401, { name: 'Nia North', email: 'nia@home.test', postcode: 'BR1 9ZZ', address: '4 Hill Rise' }));
			website.sales.events.set(KEY, [
				{ id: 'ev-arrived', type: 'lead.arrived', occurredAt: ago(90), by: { kind: 'system' }, channel: 'web', body: 'Website form' },
				{ id: 'ev-mail', type: 'message.in', occurredAt: ago(30), by: { kind: 'customer' }, channel: 'email', subject: 'Photos of the roof' }
			]);
			website.sales.emails.set('ev-mail', {
				subject: 'Photos of the roof', from: 'Nia <nia@home.test>', to: ['sales@acme.test'], date: ago(30), text: 'The roof faces south',
				html: `<p>The roof faces south</p><img src="https://${WEBSITE_HOSTS[0]}/pixel.png" alt="pixel">`, attachments: []
			});
			// As a link in the page goes: a reload would start the app again at its home.
			const follow = (href) =>
				window.run(`const link = document.createElement('a'); link.href = ${JSON.stringify(href)}; document.body.append(link); link.click(); link.remove(); return true;`);
			// Beside the list on a 1366×768 screen the pane is whole, its note box above the bottom bar.
			await follow('/people?owner=all');
			await page.pressOn(`document.querySelector('ul[aria-label="People"] li button.open')`, 'Nia North in the list');
			await page.until(`return document.querySelector('aside[aria-label="Person"]')?.innerText.includes('Enquiry arrived · Website form');`, 'the pane’s chat');
			const cuts = await window.run(`${IN_VIEW}
				document.querySelector('main').scrollTop = 0;
				const pane = document.querySelector('aside[aria-label="Person"]');
				return [cutOff(pane), cutOff(pane.querySelector('textarea[aria-label="Note message"]'))];`);
			await window.saveScreenshot('people-pane.png');
			assert.deepEqual(cuts, [null, null]);

			await follow(`/people/${encodeURIComponent(KEY)}`);
			await page.until(`return location.pathname !== '/people' && !document.querySelector('aside[aria-label="Person"]');`, 'the person’s own page');
			await page.shows('Enquiry arrived · Website form');

			const spot = (selector, what) => page.until(`return centre(document.querySelector(${JSON.stringify(selector)}));`, what);
			const click = async (point) =>
				window.actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
					{ type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(point.x), y: Math.round(point.y) },
					{ type: 'pointerDown', button: 0 },
					{ type: 'pointerUp', button: 0 }
				] }]);
			await click(await spot('textarea[aria-label="Note message"]', 'the note field'));
			await window.actions([{ type: 'key', id: 'keyboard', actions: [...'Prefers mornings'].flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]) }]);
			await page.press('Save note');
			await page.shows('Note saved');
			assert.deepEqual(
				website.sales.writes.filter((w) => w.action === 'messages').map((w) => [w.body.channel, w.body.body]),
				[['note', 'Prefers mornings']]
			);

			await page.press('Show email');
			await page.press('Formatted');
			await page.until(`return !!document.querySelector('iframe[title="Formatted email"]');`, 'the formatted e-mail');
			await window.saveScreenshot('person-panel.png');
			assert.equal(website.requests.filter((r) => r.path.includes('pixel')).length, 0);

			await click(await spot('button[aria-label="Video call"]', 'the video call button'));
			await page.press('Start with video');
			await page.shows('This browser cannot make video calls from here. Open the link in Safari or Chrome.');
			assert.equal(website.requests.filter((r) => r.path === '/api/calls/start').length, 0);
		} finally {
			await road.close();
		}
	});
});
