// The people page in the real window: a sales user opens someone beside the
// list, picks the board, and after quitting and signing in again finds the
// board still chosen (the web view kept its local storage). Needs
// SOLVARO_PROGRAM, SOLVARO_FAKES and SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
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
const ME = { uid: SALES.uid, name: 'Sam Sales' };

describe('the people page in the real window', () => {
	it('opens a person beside the list and keeps the board across a restart', async () => {
		const road = await startSignedIn(programs, WORLD, { user: SALES });
		try {
			const { website } = road;
			website.sales.people.push(
				salesRow(411, { name: 'Olive Oak', owner: ME, postcode: 'BR1 1AA' }),
				salesRow(412, { name: 'Pia Pine', owner: ME, sales: { stage: 'connected' } }),
				salesRow(413, { name: 'Quinn Quay', owner: ME, sales: { stage: 'quoted', quote: { price: 7200, at: '2026-12-10T10:00:00.000Z' } } })
			);
			// As a link in the page goes: a reload would start the app again at its home.
			const follow = (href) =>
				road.window.run(`const link = document.createElement('a'); link.href = ${JSON.stringify(href)}; document.body.append(link); link.click(); link.remove(); return true;`);
			await follow('/people?owner=all');
			await road.page.shows('Olive Oak');

			const first = await road.page.until(`return centre(document.querySelector('ul[aria-label="People"] li button.open'));`, 'the first person');
			await road.window.actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
				{ type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(first.x), y: Math.round(first.y) },
				{ type: 'pointerDown', button: 0 },
				{ type: 'pointerUp', button: 0 }
			] }]);
			await road.page.until(`return !!document.querySelector('aside[aria-label="Person"] [role="tab"]');`, 'the person beside the list');
			assert.equal(await road.window.run('return location.pathname;'), '/people');
			await road.window.saveScreenshot('people.png');

			await road.page.press('Board');
			await road.page.until(`return !!document.querySelector('section[aria-label="Quoted"]');`, 'the board');

			await road.restart();
			await road.page.type('Email', SALES.email);
			await road.page.shows('✓ Acme');
			await road.page.type('Password', SALES.password);
			await road.page.press('Sign In');
			await road.page.cloudSignedIn();
			await follow('/people?owner=all');
			await road.page.until(`return document.querySelector('[role="tab"][aria-selected="true"]')?.innerText.trim() === 'Board' && !!document.querySelector('section[aria-label="Quoted"]');`, 'the board again');
			await road.window.saveScreenshot('people-board.png');
		} finally {
			await road.close();
		}
	});
});
