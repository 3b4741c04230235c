// Attaching a survey's plan to a person in the real window: an admin signed
// in to a company with a website finds the person, and the PDF goes as the
// website asks: one description, one PUT straight to the storage host
// without the bearer, one completion. Needs SOLVARO_PROGRAM, SOLVARO_FAKES
// and SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { startSignedIn, WEBSITE_HOSTS } from './signed-in.mjs';
import { salesRow } from '../../interface/e2e/fake-website-sales.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const ADMIN = { uid: 'u-office', email: 'office@acme.test', password: 'correct horse', role: 'admin' };
const UPLOAD_HOST = 'storage.googleapis.com';
const WORLD = {
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	company: { id: 'solvaro', name: 'Acme' },
	users: [ADMIN],
	websiteHosts: [...WEBSITE_HOSTS, UPLOAD_HOST]
};

describe('attaching a plan in the real window', () => {
	it('sends a square room as PDF to a searched person: one description, one PUT without bearer, one completion', async () => {
		const road = await startSignedIn(programs, WORLD, { user: ADMIN });
		try {
			const { window, page, website } = road;
			website.sales.people.push(salesRow(104, { name: 'Ella Ember', postcode: 'BR1 4XY', address: '7 Orchard Row' }));
			website.sales.uploadOrigin = `https://${UPLOAD_HOST}`;
			const surveyId = await window.run(
				`const { id } = await window.__SOLVARO__.invoke('create_survey', { name: 'Square' });
				 await window.__SOLVARO__.invoke('survey_stamp_room', { surveyId: id, roomId: 'r1', name: 'Lounge', widthMm: 4000, depthMm: 4000 });
				 return id;`
			);
			const clickCentre = (selector, what) =>
				page.until(
					`const el = document.querySelector(${JSON.stringify(selector)}); if (!el || el.disabled) return false; el.click(); return true;`,
					what
				);
			// Through the menu and the list, as a user goes: a reload would start the app again at its home.
			await clickCentre('a[href="/surveys"]', 'the plan editor in the menu');
			await clickCentre(`a[href="/surveys/${surveyId}"]`, 'the survey in the list');
			await clickCentre('button[aria-label="Attach the plan to a person"]', 'the paperclip').catch(async (error) => {
				throw new Error(`${error.message}; at ${await window.url()} the page showed: ${await window.run('return document.body.innerText;')}`);
			});
			await page.until(
				`const input = document.querySelector('input[aria-label="Name, number or postcode"]'); if (!input) return false;
				 input.value = 'Ella'; input.dispatchEvent(new Event('input', { bubbles: true })); return true;`,
				'the person search'
			);
			await page.until(
				`const b = [...document.querySelectorAll('[role=dialog] button')].find((x) => x.innerText.startsWith('Ella Ember')); if (!b) return false; b.click(); return true;`,
				'Ella Ember in the results'
			);
			await page.press('Attach to Ella Ember');
			await page.shows('Attached to Ella Ember');
			await window.saveScreenshot('sales-attach.png');

			const files = website.requests.filter((r) => r.path === '/api/solvaro/v2/people/m%3A07700900104/files' && r.method === 'POST');
			const puts = website.requests.filter((r) => r.method === 'PUT');
			const completions = website.requests.filter((r) => r.path.endsWith('/complete'));
			assert.equal(files.length, 1);
			assert.equal(JSON.parse(files[0].body).contentType, 'application/pdf');
			assert.equal(puts.length, 1);
			assert.equal(puts[0].headers.authorization, undefined);
			assert.equal(puts[0].headers.host, UPLOAD_HOST);
			assert.equal(completions.length, 1);
			const [upload] = website.sales.uploads;
			const dir = await mkdtemp(join(tmpdir(), 'solvaro-attach-'));
			try {
				await writeFile(join(dir, 'plan.pdf'), upload.bytes);
				execFileSync('qpdf', ['--check', join(dir, 'plan.pdf')]);
			} finally {
				await rm(dir, { recursive: true, force: true });
			}
		} finally {
			await road.close();
		}
	});
});
