// The automations screen in the real window, as an administrator: the
// certificate runs from the web service over TLS, and a run's PDF fetched as
// bytes through the shell's HTTP plugin into the document viewer.
// Needs SOLVARO_PROGRAM, SOLVARO_FAKES and SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { startSignedIn } from './signed-in.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const ADMIN = { uid: 'u-auto-admin', email: 'auto@acme.test', password: 'certify it', role: 'admin' };
const WORLD = { project: 'acme-auto', apiKey: 'AIzaSyFakeAuto0Web0Api0Key000000000000', company: { id: 'solvaro', name: 'Acme' }, users: [ADMIN] };

describe('automations in the real window', () => {
	it('lists the certificate runs and shows a run file', async () => {
		const road = await startSignedIn(programs, WORLD, { user: ADMIN });
		try {
			const { window, page, website } = road;
			await window.run(`const link = document.createElement('a'); link.href = '/automations?tab=certificates'; document.body.append(link); link.click(); link.remove(); return true;`);
			await page.shows('J-1001');
			await page.shows('Solar PV install 1');
			await page.press('Details');
			await page.press('Certificate PDF');
			await page.shows('Page 1 of 1');
			await page.until(
				`const canvas = document.querySelector('[role=dialog] canvas');
				 return canvas && canvas.width > 0 && !document.body.innerText.includes('Opening the pdf') ? true : null;`,
				'the PDF page to be drawn'
			);
			await page.shows('J-1001 · Certificate PDF');
			assert.ok(website.automations.filesAsked.includes('certificate 1/EIC.pdf'));
			await window.saveScreenshot('automations.png');
		} finally {
			await road.close();
		}
	});
});
