// A test-results request in the real window without signal: a reading and a
// board photo picked from disk stay on the device through a quit and a
// restart, then go when signal returns: one save with the reading, one photo
// with the file's own bytes. Needs SOLVARO_PROGRAM, SOLVARO_FAKES and
// SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { startSignedIn } from './signed-in.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const ENGINEER = { uid: 'u-spark', email: 'spark@acme.test', password: 'correct horse', role: 'engineer' };
const WORLD = {
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	company: { id: 'solvaro', name: 'Acme' },
	users: [ENGINEER]
};
// One red pixel.
const PHOTO = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==', 'base64');
const OFFLINE = 'No signal: everything is kept on this device and sends when there is.';
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

describe('test results in the real window', () => {
	it('keeps a reading and a board photo through a restart without signal, and sends each once when signal returns', async () => {
		const folder = await mkdtemp(join(tmpdir(), 'solvaro-photo-'));
		const photoPath = join(folder, 'board.png');
		await writeFile(photoPath, PHOTO);
		const road = await startSignedIn(programs, WORLD, { user: ENGINEER });
		try {
			const { website } = road;
			website.testResults.add({ id: 'tr-window', jobNumber: 'KW-2001', values: { testDate: '', boards: [{ id: 'b1', role: 'new' }], circuits: [] } });
			const writes = () => website.requests.filter((r) => r.method !== 'GET' && r.path.startsWith('/api/solvaro/test-results/tr-window'));
			const follow = (href) =>
				road.page.until(
					`const link = document.querySelector('a[href=${JSON.stringify(href)}]'); if (!link) return false; link.click(); return true;`,
					`a link to ${href}`
				).catch(async (error) => {
					throw new Error(`${error.message}; at ${await road.window.url()} the page showed: ${await road.window.run('return document.body.innerText;')}`);
				});
			const open = async () => {
				await follow('/test-results');
				await follow('/test-results/tr-window');
				await road.page.until(`return field('Location');`, 'the record');
			};

			await open();
			await road.page.signal(false);
			await road.page.type('Location', 'Hall cupboard');
			await road.page.shows(OFFLINE);
			await road.window.chooseFile('label.camera input[type=file]', photoPath);
			await road.page.shows(', 1 waiting for signal');
			assert.deepEqual(writes(), []);

			// Signed in again (he was not remembered), then told there is no signal: without it at start the app offers only its saved plans.
			await road.restart();
			await road.page.type('Email', ENGINEER.email);
			await road.page.shows('✓ Acme');
			await road.page.type('Password', ENGINEER.password);
			await road.page.press('Sign In');
			await road.page.cloudSignedIn();
			await road.page.signal(false);
			await open();
			await road.page.shows(', 1 waiting for signal');
			await road.page.shows(OFFLINE);
			assert.equal(await road.page.until(`return field('Location').value;`, 'the kept reading'), 'Hall cupboard');
			assert.deepEqual(writes(), []);
			await road.page.until(`document.querySelector('p.photos').scrollIntoView({ block: 'center' }); return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true))));`, 'a painted frame');
			await road.window.saveScreenshot('test-results-kept.png');

			await road.page.signal(true);
			await road.page.until(`return text().includes('Saved.') && !text().includes('waiting for signal');`, 'the record saved');
			const saves = writes().filter((r) => r.method === 'PUT');
			const posts = writes().filter((r) => r.method === 'POST');
			assert.deepEqual(saves.map((r) => JSON.parse(r.body).values.boards[0].location), ['Hall cupboard']);
			assert.equal(posts.length, 1);
			assert.deepEqual(
				website.testResults.photos.map(({ boardId, contentType, sha256 }) => ({ boardId, contentType, sha256 })),
				[{ boardId: 'b1', contentType: 'image/png', sha256: sha256(PHOTO) }]
			);
			await road.window.saveScreenshot('test-results-saved.png');
		} finally {
			await road.close();
			await rm(folder, { recursive: true, force: true });
		}
	});
});
