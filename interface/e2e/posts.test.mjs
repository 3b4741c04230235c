// The blog-post screens in a real browser against the fake web service:
// editing beside the list, the questions before losing or publishing work,
// photos into the Markdown, and new drafts.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';
const admin = authSession('admin');
const PHOTO = Array.from({ length: 2048 }, (_, i) => (i * 31) % 256);

describe('blog posts', () => {
	let harness;
	let website;
	before(async () => {
		harness = await startHarness();
		website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: 'u-admin' } });
	});
	after(async () => {
		await harness?.close();
		await website?.close();
	});

	async function open(path, ready) {
		const cloud = cloudScript(['admin'], { documents: { 'users/u-admin': { role: 'admin' } }, restoredUser: { uid: 'u-admin', email: admin.user_email } });
		const { context, page } = await harness.newPage({
			...signedIn(admin, { cloud }),
			bridge: {
				http: { [WEBSITE]: website.origin },
				commands: { 'plugin:dialog|open': { ok: '/home/office/roof.png' }, 'plugin:fs|read_file': { ok: PHOTO } }
			},
			reachable: [website.origin]
		});
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(activity|dashboard)/);
		await clientGo(page, path);
		await ready(page).waitFor();
		return { context, page };
	}
	const answerQuestions = (page, yes) => page.evaluate((ok) => window.__SOLVARO_MOCK__.answer('plugin:dialog|message', { ok }), yes);
	const questions = (page) => page.evaluate(() => window.__SOLVARO_MOCK__.calls.filter((c) => c.command === 'plugin:dialog|message').map((c) => c.args));
	const writes = (slug, method) =>
		website.requests.filter((r) => r.method === method && r.path === `/api/admin/posts/${encodeURIComponent(slug)}`).map((r) => JSON.parse(r.body));

	it('keeps unsaved work when switching is declined, refuses to publish it, inserts a photo at the cursor and saves unknown keys', async () => {
		website.posts.add('heat-pumps', {
			frontmatter: { title: 'Heat pumps', tags: ['heat'], seo: { canonical: '/blog/heat-pumps' }, layout: 'wide' },
			body: 'Intro.\nOutro.'
		});
		website.posts.add('solar-roofs', { frontmatter: { title: 'Solar roofs', category: 'Solar', author: 'Ann' }, published: true });
		const { context, page } = await open('/admin/posts', (p) => p.getByText('Solar · Ann'));
		await page.getByText('Live on morvelenergy.co.uk — publish is instant, no rebuild').waitFor();

		await page.getByRole('button', { name: /^Heat pumps/ }).click();
		const editor = page.getByRole('article', { name: 'Post heat-pumps' });
		const content = editor.getByLabel('Content (Markdown)');
		await content.waitFor();
		await content.fill('Intro.\nOutro. Edited');
		await answerQuestions(page, false);
		await page.getByRole('button', { name: /^Solar roofs/ }).click();
		await page.waitForFunction(() => window.__SOLVARO_MOCK__.calls.some((c) => c.command === 'plugin:dialog|message'));
		assert.deepEqual(await questions(page), [
			{ message: 'Discard unsaved changes to the open post?', title: 'Unsaved changes', kind: 'warning', buttons: 'YesNo' }
		]);
		assert.equal(await content.inputValue(), 'Intro.\nOutro. Edited');

		await editor.getByRole('button', { name: 'Publish', exact: true }).first().click();
		await editor.getByText('Save your changes before publishing.').waitFor();
		assert.deepEqual(writes('heat-pumps', 'PATCH'), []);

		// The cursor after "Intro.": the photo goes there, on its own line.
		await content.evaluate((box) => {
			box.focus();
			box.setSelectionRange(6, 6);
		});
		await editor.getByRole('button', { name: 'Add photo' }).click();
		await editor.getByRole('button', { name: /^Insert photo-1/ }).waitFor();
		const [upload] = website.posts.uploads;
		assert.deepEqual({ ...upload, bytes: [...upload.bytes] }, { slug: 'heat-pumps', name: 'roof.png', type: 'image/png', bytes: PHOTO });
		assert.equal(await content.inputValue(), 'Intro.\n![Heat pumps](https://cdn.blog.test/heat-pumps/1-roof.png)\n\nOutro. Edited');

		await editor.getByPlaceholder('Tags, comma, separated').fill(' heat , , pumps ,');
		await editor.getByRole('button', { name: 'Save', exact: true }).first().click();
		await editor.getByRole('button', { name: 'Saved ✓' }).first().waitFor();
		const [saved] = writes('heat-pumps', 'PUT');
		assert.deepEqual(saved.frontmatter.seo, { canonical: '/blog/heat-pumps' });
		assert.equal(saved.frontmatter.layout, 'wide');
		assert.deepEqual(saved.frontmatter.tags, ['heat', 'pumps']);

		await answerQuestions(page, true);
		await editor.getByRole('button', { name: 'Publish', exact: true }).first().click();
		await editor.getByText('Live', { exact: true }).waitFor();
		assert.deepEqual(writes('heat-pumps', 'PATCH'), [{ published: true }]);
		assert.deepEqual((await questions(page)).at(-1), {
			message: 'Publish "Heat pumps" to morvelenergy.co.uk? It goes live immediately.',
			title: 'Publish post',
			kind: 'warning',
			buttons: 'YesNo'
		});
		await context.close();
	});

	it('creates a hidden draft whose slug follows the title until typed', async () => {
		const { context, page } = await open('/admin/posts/new', (p) => p.getByRole('heading', { name: 'New Post' }));
		await page.getByLabel('Title').fill('Heat Pumps: 2025 Guide!');
		assert.equal(await page.getByLabel('Slug').inputValue(), 'heat-pumps-2025-guide');
		await page.getByText('morvelenergy.co.uk/blog/heat-pumps-2025-guide').waitFor();
		await page.getByLabel('Slug').fill('pumps-guide');
		await page.getByLabel('Title').fill('  Heat pumps, the 2025 guide ');
		assert.equal(await page.getByLabel('Slug').inputValue(), 'pumps-guide');
		assert.equal(await page.getByLabel('Author').inputValue(), 'Morvel Energy Team');
		await page.getByRole('button', { name: 'Create draft' }).click();
		await page.waitForURL(/\/admin\/posts\/pumps-guide$/);
		const created = website.requests.filter((r) => r.method === 'POST' && r.path === '/api/admin/posts').map((r) => JSON.parse(r.body));
		assert.deepEqual(created, [
			{
				slug: 'pumps-guide',
				frontmatter: { title: 'Heat pumps, the 2025 guide', author: 'Morvel Energy Team', date: new Date().toISOString().slice(0, 10) },
				body: '# Heat pumps, the 2025 guide\n\n'
			}
		]);
		await page.getByText('/blog/pumps-guide').waitFor();
		await context.close();
	});

	it('shows a list that is no list as a failed load, never as no posts', async () => {
		website.answer('/api/admin/posts', { body: { posts: { oops: true } } }, { body: { posts: [] } });
		const { context, page } = await open('/admin/posts', (p) => p.getByRole('alert'));
		await page.getByText("The website's list of posts could not be read.").waitFor();
		assert.equal(await page.getByText('No posts yet').count(), 0);
		await page.getByRole('button', { name: 'Try again' }).click();
		await page.getByText('No posts yet').waitFor();
		await context.close();
	});
});
