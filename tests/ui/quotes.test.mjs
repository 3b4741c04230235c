// Quotes and analytics in the real window, as an administrator: a quote saved
// and marked sent, its PDF read as bytes from the web service over TLS and
// drawn page by page in the web view; then the analytics charts.
// Needs SOLVARO_PROGRAM, SOLVARO_FAKES and SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { startSignedIn, WEBSITE_HOSTS } from './signed-in.mjs';
import { salesRow } from '../../interface/e2e/fake-website-sales.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const ADMIN = { uid: 'u-quote-admin', email: 'office@acme.test', password: 'quote it up', role: 'admin' };
const WORLD = { project: 'acme-quotes', apiKey: 'AIzaSyFakeQuote0Web0Api0Key00000000000', company: { id: 'solvaro', name: 'Acme' }, users: [ADMIN], websiteHosts: WEBSITE_HOSTS };
const KEY = 'm:07700900501';

describe('quotes in the real window', () => {
	it('saves a quote marked as sent and draws its PDF, then shows the lead charts', async () => {
		const road = await startSignedIn(programs, WORLD, { user: ADMIN });
		try {
			const { window, page, website } = road;
			website.sales.people.push(salesRow(501, { name: 'Quinn Quote', postcode: 'BR2 6AA' }));
			const go = (path) => window.run(`const link = document.createElement('a'); link.href = a[0]; document.body.append(link); link.click(); link.remove(); return true;`, path);
			await go(`/quotes?person=${encodeURIComponent(KEY)}`);
			await page.shows('Quinn Quote');
			await page.press('Add your own line');
			await page.type('Line 1', 'Roof survey and scaffold');
			await page.type('Price each', '£1,250.50');
			await page.shows('£1,250.50');
			await page.press('Save and mark as sent');
			await page.shows('Saved and recorded: Quinn Quote is Quoted at £1,250.50');
			await page.until(
				`const canvas = document.querySelector('.pdf-card canvas');
				 return canvas && canvas.width > 0 ? true : null;`,
				'the quote PDF to be drawn'
			);
			await page.shows('Page 1 of 1');
			// The saved quote is titled with the customer's name, as the website names them.
			await page.until(`return [...document.querySelectorAll('h2')].some((h) => h.innerText.trim() === 'Quinn Quote') ? true : null;`, "the saved quote titled with the customer's name");
			const created = website.quotes.created.find((c) => c.person === KEY);
			assert.deepEqual(created?.body, { lines: [{ description: 'Roof survey and scaffold', quantity: 1, unitPrice: 1250.5 }], validDays: 30, record: true });
			assert.ok(website.quotes.pdfLooks.includes('clean'));
			await window.saveScreenshot('quote-pdf.png');

			await go('/analytics');
			await page.press('Charts');
			await page.until(`return document.querySelector('svg[role=img][aria-label*="Use the arrow keys"]') ? true : null;`, 'the lead chart');
			await page.shows('Last 30 days');
			await window.saveScreenshot('analytics-charts.png');
		} finally {
			await road.close();
		}
	});
});
