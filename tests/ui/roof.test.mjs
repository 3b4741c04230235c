// The roof designer in the real window: a sales user picks a suggested
// address, checks the pin on the satellite photo (fetched through the shell's
// HTTP plugin), analyses the detached house, saves the design for the address
// only and opens its customer PDF in the document viewer. Needs
// SOLVARO_PROGRAM, SOLVARO_FAKES and SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { photoWithPin, pickHouse } from './roof-steps.mjs';
import { startSignedIn, WEBSITE_HOSTS } from './signed-in.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const SALES = { uid: 'u-sales', email: 'sales@acme.test', password: 'correct horse', role: 'sales' };
const WORLD = {
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	company: { id: 'solvaro', name: 'Acme' },
	users: [SALES],
	websiteHosts: WEBSITE_HOSTS
};

describe('the roof designer in the real window', () => {
	it('goes from a suggested address to a saved design and its customer PDF', async () => {
		const road = await startSignedIn(programs, WORLD, { user: SALES });
		try {
			const { window, page, website } = road;
			website.roof.plot = 'none';
			website.roof.origin = 'https://solvaro-app.web.app';
			const clickOn = async (selector, what) =>
				page.until(
					`const el = document.querySelector(${JSON.stringify(selector)}); if (!el || el.disabled) return false; el.click(); return true;`,
					what
				);
			await clickOn('a[href="/roof"]', 'the roof designer in the menu');
			await page.shows('How many panels really fit');
			await page.until(
				`const input = document.querySelector('input[role=combobox]'); if (!input) return false; input.focus(); return true;`,
				'the address box'
			);
			await window.actions([{ type: 'key', id: 'keyboard', actions: [...'14 Elm'].flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]) }]);
			await clickOn('[role=option]', 'the first suggestion');

			await page.shows('14 Elm Close, Fareham PO16 7AA');
			await photoWithPin(page);
			assert.ok(website.requests.some((r) => r.path.startsWith('/api/solvaro/places/satellite?') && r.headers['x-morvel-app']));
			await pickHouse(page, 'Detached');
			await page.press('Analyse this roof');

			await page.shows('New design');
			await page.press('Save design');
			await page.shows('Who is this design for?');
			await page.press('Address only');
			await page.shows('Design saved');
			await page.until(`return location.search.startsWith('?id=design-');`, 'the saved design in the address');
			await page.press('Customer PDF');
			await page.until(`return Boolean(document.querySelector('.viewer canvas'));`, 'the PDF drawn in the viewer', 60_000);
			await window.saveScreenshot('roof-design.png');
			assert.equal(website.roof.designs.size, 1);
		} finally {
			await road.close();
		}
	});
});
