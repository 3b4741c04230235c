// The solar estimate in the real window: a sales user opens it for a lead,
// checks the pin on the satellite photo (fetched through the shell's HTTP
// plugin), says the house is detached, measures the roof, sees the price,
// saves the PDF through the program's GTK save dialog, saves to the lead past
// an address mismatch and e-mails it. Needs SOLVARO_PROGRAM, SOLVARO_FAKES,
// SOLVARO_SCREENSHOTS and xdotool.

import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { chooseInGtk } from './gtk-chooser.mjs';
import { photoWithPin, pickHouse } from './roof-steps.mjs';
import { startSignedIn, WEBSITE_HOSTS } from './signed-in.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const SALES = { uid: 'u-sales', email: 'sales@acme.test', password: 'correct horse', role: 'sales' };
const ADDRESS = '14 Elm Close, Fareham PO16 7AA';
const LEAD = { firstName: 'Hana', lastName: 'Hart', service: 'Solar', postcode: 'PO16 7AA', address: ADDRESS, createdAt: '2026-12-01T10:00:00.000Z' };
const WORLD = {
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	company: { id: 'solvaro', name: 'Acme' },
	users: [SALES],
	documents: { 'lead_index/L-elm': { ix: { listState: 'active' }, ...LEAD }, 'leads/L-elm': LEAD },
	websiteHosts: WEBSITE_HOSTS
};

/** Follows a link inside the page, as the router does for a click. */
const go = (page, path) =>
	page.until(`const link = document.createElement('a'); link.href = ${JSON.stringify(path)}; document.body.append(link); link.click(); link.remove(); return true;`, `a link to ${path}`);

describe('the solar estimate in the real window', () => {
	it('measures a lead’s roof, prices it, saves its PDF and saves it to the lead', async () => {
		const dir = await mkdtemp(join(tmpdir(), 'solvaro-estimate-'));
		const road = await startSignedIn(programs, WORLD, { user: SALES });
		try {
			const { window, page, website } = road;
			website.roof.plot = 'none';
			website.roof.subjects['L-elm'] = { address: ADDRESS, name: 'Hana Hart', lat: 50.8512345, lng: -1.1798765 };
			website.estimator.leadAddress = '12 Elm Close, Fareham PO16 7AA';

			await go(page, '/roof/estimate?leadId=L-elm');
			await page.shows(`${ADDRESS} · Hana Hart`);
			await photoWithPin(page);
			await pickHouse(page, 'Detached');
			await page.press('Calculate');
			await page.shows('Installed price');
			await page.shows('10 panels · 4.6 kWp');
			await page.shows('No VAT: home solar and batteries are zero-rated until 31 March 2027.');
			await window.saveScreenshot('roof-estimate.png');

			const picked = join(dir, 'estimate.pdf');
			await page.press('Export for the client');
			await chooseInGtk('Save the estimate', picked);
			await page.shows('Saved estimate.pdf.');
			assert.equal((await readFile(picked)).subarray(0, 5).toString('latin1'), '%PDF-');

			await page.press('Save to lead');
			await page.shows('The addresses don’t match.');
			await page.press('Save it anyway');
			await page.shows('Saved to Hana Hart: 10 panels');
			assert.equal(website.estimator.saves.at(-1).confirmAddress, true);
			await page.press('Email it to them');
			await page.shows('Emailed to hana.hart@example.com');
			await page.press('Back to the lead');
			await page.until(`return !location.pathname.startsWith('/roof');`, 'the lead');
		} finally {
			await road.close();
			await rm(dir, { recursive: true, force: true });
		}
	});
});
