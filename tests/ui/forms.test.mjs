// A form in the real window when the website is out of reach: opened once
// with signal, then filled in with a photo picked from disk and sent without
// a connection; kept through a quit and a restart; sent from the forms list
// once the website answers again: the photo's own bytes to the storage
// bucket's forms folder, one submission. Needs SOLVARO_PROGRAM, SOLVARO_FAKES
// and SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { startSignedOut, WEBSITE_HOSTS } from './signed-in.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const ENGINEER = { uid: 'u-field', email: 'field@acme.test', password: 'correct horse', role: 'engineer' };
const STORAGE_HOST = 'storage.googleapis.com';
const WORLD = {
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	company: { id: 'solvaro', name: 'Acme' },
	users: [ENGINEER],
	websiteHosts: [...WEBSITE_HOSTS, STORAGE_HOST]
};
// One red pixel.
const PHOTO = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==', 'base64');
const KEPT = 'Kept on this phone. It will send by itself when there is signal.';
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

describe('forms in the real window', () => {
	it('keeps a form sent without a connection through a restart, and the list sends it and its photo once', async () => {
		const folder = await mkdtemp(join(tmpdir(), 'solvaro-photo-'));
		const photoPath = join(folder, 'meter.png');
		await writeFile(photoPath, PHOTO);
		const road = await startSignedOut(programs, WORLD, { user: ENGINEER });
		try {
			const { website } = road;
			website.forms.uploadOrigin = `https://${STORAGE_HOST}/halvern-v3.firebasestorage.app/forms`;
			website.forms.addForm({
				sections: [{ id: 'site', title: 'Site', fields: [
					{ id: 'meter', type: 'text', label: 'Meter serial', required: true },
					{ id: 'photos', type: 'photo', label: 'Photos of the meter', max: 3 }
				] }]
			});
			await road.signIn();
			const follow = (href) =>
				road.page.until(
					`const link = document.querySelector('a[href=${JSON.stringify(href)}]'); if (!link) return false; link.click(); return true;`,
					`a link to ${href}`
				).catch(async (error) => {
					throw new Error(`${error.message}; at ${await road.window.url()} the page showed: ${await road.window.run('return document.body.innerText;')}`);
				});
			const storedFiles = () =>
				road.window.run(`return new Promise((resolve, reject) => {
					const open = indexedDB.open('kowa-forms', 1);
					open.onsuccess = () => {
						const all = open.result.transaction('files').objectStore('files').getAll();
						all.onsuccess = () => resolve(all.result.map((f) => f.name));
						all.onerror = () => reject(all.error);
					};
					open.onerror = () => reject(open.error);
				});`);

			// The sidebar offers "Forms" once the website lists one; the form opened once is kept.
			await follow('/forms');
			await follow('/forms/site-check');
			await road.page.until(`return field('Meter serial');`, 'the form');
			website.refuse(true);
			await road.page.type('Meter serial', 'SN-W1');
			await road.window.chooseFile('label.picker input[type=file]', photoPath);
			await road.page.until(`return document.querySelector('button[aria-label="Remove meter.png"]');`, 'the photo in the form');
			await road.page.press('Send to the office');
			await road.page.shows(KEPT);
			await road.window.saveScreenshot('forms-kept.png');

			// Signed in again (he was not remembered); the website is still out of reach.
			await road.restart();
			await road.page.type('Email', ENGINEER.email);
			await road.page.shows('✓ Acme');
			await road.page.type('Password', ENGINEER.password);
			await road.page.press('Sign In');
			await road.page.cloudSignedIn();
			await follow('/forms');
			await road.page.shows('Waiting for signal');
			await road.page.shows('No signal: these are the forms this phone kept.');
			assert.deepEqual(await storedFiles(), ['meter.png']);
			assert.equal(website.forms.submissions.size, 0);
			assert.deepEqual(website.forms.puts, []);
			await road.window.saveScreenshot('forms-waiting.png');

			website.refuse(false);
			await road.page.signal(true);
			await road.page.until(`return !text().includes('Waiting for signal') && text().includes('With the office');`, 'the form sent');
			const [submission, ...others] = website.forms.submissions.values();
			assert.deepEqual(others, []);
			assert.equal(submission.answers.site.meter, 'SN-W1');
			const [slot, ...moreSlots] = website.forms.uploads.values();
			assert.deepEqual(moreSlots, []);
			assert.deepEqual(submission.answers.site.photos.map((p) => p.path), [slot.path]);
			assert.equal(slot.sha256, sha256(PHOTO));
			assert.equal(website.forms.puts.length, 1);
			assert.equal(website.forms.puts[0].bearer, false);
			assert.deepEqual(await storedFiles(), []);
			await road.window.saveScreenshot('forms-sent.png');
		} finally {
			await road.close();
			await rm(folder, { recursive: true, force: true });
		}
	});
});
