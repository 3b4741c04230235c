// The blog posts in the real window, as an administrator: the list from the
// web service, a photo picked in the GTK chooser reaching the service byte
// for byte, publishing through the native question answered with the
// keyboard, and "View" handed to the desktop's opener.
// Needs SOLVARO_PROGRAM, SOLVARO_FAKES, SOLVARO_SCREENSHOTS and xdotool.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { describe, it } from 'node:test';
import { makeNoisePng } from './png.mjs';
import { startSignedIn } from './signed-in.mjs';

/** Resolves once the page has painted two more frames, so a screenshot shows what the page holds. */
const painted = (window) => window.run('return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true))));');

const run = promisify(execFile);
const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const ADMIN = { uid: 'u-blog-admin', email: 'blog@acme.test', password: 'write it well', role: 'admin' };
const WORLD = { project: 'acme-blog', apiKey: 'AIzaSyFakeBlog0Web0Api0Key000000000000', company: { id: 'solvaro', name: 'Acme' }, users: [ADMIN] };
const DOMAIN = 'morvelenergy.co.uk';

/** Polls `check` until it answers something truthy, or fails after `limitMs`. */
async function waitFor(check, what, limitMs = 60_000) {
	const end = Date.now() + limitMs;
	for (;;) {
		const value = await check();
		if (value) return value;
		if (Date.now() > end) throw new Error(`gave up waiting for ${what}`);
		await new Promise((resolve) => setTimeout(resolve, 100));
	}
}

/** The visible window titled exactly `title`, or '' when there is none. */
async function windowTitled(title) {
	const found = await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]).catch(() => ({ stdout: '' }));
	return found.stdout.trim().split('\n')[0];
}

/**
 * Sends `keys` to the window titled `title` until it closes: keys that reach
 * a dialog before it takes input are lost, so each try waits for it to go.
 */
async function answer(title, keys) {
	await waitFor(() => windowTitled(title), `the "${title}" window`);
	for (let attempt = 1; ; attempt++) {
		const id = await windowTitled(title);
		if (!id) return;
		await run('xdotool', ['windowfocus', '--sync', id]).catch(() => {});
		await keys();
		const closed = await waitFor(async () => !(await windowTitled(title)), `the "${title}" window to close`, 5_000).catch(() => false);
		if (closed) return;
		if (attempt === 6) throw new Error(`the "${title}" window did not take the answer`);
	}
}

describe('blog posts in the real window', () => {
	it('lists the posts, uploads a picked photo byte for byte, publishes after the native question and opens the post', async () => {
		const folder = await mkdtemp(join(tmpdir(), 'solvaro-posts-'));
		const photo = makeNoisePng(320, 320, 11);
		assert.ok(photo.length > 300_000);
		const photoPath = join(folder, 'frosty-roof.png');
		await writeFile(photoPath, photo);
		const road = await startSignedIn(programs, WORLD, { user: ADMIN });
		try {
			const { window, page, website } = road;
			// The editor's own buttons: the list beside it has a "Publish" of its own.
			const pressInEditor = async (name) => {
				const at = await page.until(
					`const b = [...document.querySelectorAll('article.editor button')].find((x) => x.innerText.replace(/\\s+/g, ' ').trim() === ${JSON.stringify(name)} && !x.disabled);
					 return centre(b);`,
					`the editor's "${name}"`
				);
				const steps = [
					{ type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(at.x), y: Math.round(at.y) },
					{ type: 'pointerDown', button: 0 },
					{ type: 'pointerUp', button: 0 }
				];
				await window.actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: steps }]);
			};
			website.posts.add('heat-pump-grants', { frontmatter: { title: 'Heat pump grants', category: 'Heat pumps', author: 'Acme Team' }, published: true });
			website.posts.add('solar-in-winter', { frontmatter: { title: 'Solar in winter', seo: { canonical: '/blog/solar-in-winter' } }, updatedAt: '2026-11-02T10:00:00.000Z' });
			await window.run(`const link = document.createElement('a'); link.href = '/admin/posts'; document.body.append(link); link.click(); link.remove(); return true;`);
			await page.shows('Heat pumps · Acme Team');
			await page.shows(`Live on ${DOMAIN} — publish is instant, no rebuild`);

			await page.press('Solar in winter 2 Nov 2026');
			await page.shows('/blog/solar-in-winter');
			await pressInEditor('Add photo');
			await answer('Add photo', async () => {
				// Ctrl+L opens the chooser's location field with its text selected.
				await run('xdotool', ['key', 'ctrl+l']);
				await run('xdotool', ['type', '--delay', '20', photoPath]);
				await run('xdotool', ['key', 'Return']);
			});
			const upload = await waitFor(() => website.posts.uploads[0], 'the photo to arrive');
			const digest = (bytes) => createHash('sha256').update(bytes).digest('hex');
			assert.equal(digest(upload.bytes), digest(photo));
			assert.deepEqual({ slug: upload.slug, name: upload.name, type: upload.type }, { slug: 'solar-in-winter', name: 'frosty-roof.png', type: 'image/png' });
			await page.shows('photo-1 · tap to insert');
			const markdown = await window.run(`return document.querySelector('textarea').value;`);
			assert.match(markdown, /\n!\[Solar in winter\]\(https:\/\/cdn\.blog\.test\/solar-in-winter\/1-frosty-roof\.png\)\n/);

			await pressInEditor('Save');
			await waitFor(() => website.requests.some((r) => r.method === 'PUT'), 'the save');
			assert.deepEqual(website.posts.posts.get('solar-in-winter').frontmatter.seo, { canonical: '/blog/solar-in-winter' });
			await painted(window);
			await window.saveScreenshot('website-posts-editor.png');

			await pressInEditor('Publish');
			await answer('Publish post', () => run('xdotool', ['key', 'alt+y']));
			await waitFor(() => website.requests.some((r) => r.method === 'PATCH'), 'the publish');
			const patches = website.requests.filter((r) => r.method === 'PATCH').map((r) => [r.path, JSON.parse(r.body)]);
			assert.deepEqual(patches, [['/api/admin/posts/solar-in-winter', { published: true }]]);

			await pressInEditor('View');
			const opened = await waitFor(() => road.opened().then((list) => list.length > 0 && list), 'the opener');
			assert.deepEqual(opened, [`https://${DOMAIN}/blog/solar-in-winter`]);
			await painted(window);
			await window.saveScreenshot('website-posts.png');
		} finally {
			await road.close();
			await rm(folder, { recursive: true, force: true });
		}
	});
});
