import { describe, expect, it } from 'vitest';
import { slugify } from './slugify';
import { fieldsOf, overlayFields, splitTags } from './front-matter';
import { multipartBody } from './multipart';
import { insertAt, imageMarkdown } from './insert-image';
import { postsClient, type Fetcher } from './client';
import { updatedLabel, todayUtc } from './dates';

describe('slugify', () => {
	it.each([
		['Heat Pumps: 2025 Guide!', 'heat-pumps-2025-guide'],
		['  --Solar -- panels--  ', 'solar-panels'],
		['Café crème', 'caf-cr-me'],
		['!!!', ''],
		['a'.repeat(100), 'a'.repeat(80)],
		// Cut after the ends are trimmed: a hyphen at the cut stays.
		['-' + 'b'.repeat(79) + ' c', 'b'.repeat(79) + '-']
	])('%j → %j', (title, slug) => {
		expect(slugify(title)).toBe(slug);
	});
});

describe('front matter', () => {
	it('splits tags trimmed, dropping empty pieces', () => {
		expect(splitTags(', a, , b ,')).toEqual(['a', 'b']);
		expect(splitTags('  ')).toEqual([]);
	});

	it('overlays the fields and keeps the keys the form does not show', () => {
		const stored = { title: 'Old', seo: { canonical: '/x' }, layout: 'wide', tags: ['x'], featured: true };
		const fields = { ...fieldsOf(stored), title: ' New ', tags: ' heat , , pumps ', featured: false, date: ' 2026-12-01 ' };
		expect(fieldsOf(stored).tags).toBe('x');
		expect(overlayFields(stored, fields)).toEqual({
			title: 'New',
			seo: { canonical: '/x' },
			layout: 'wide',
			tags: ['heat', 'pumps'],
			featured: false,
			description: '',
			category: '',
			author: '',
			date: '2026-12-01',
			image: ''
		});
	});
});

describe('multipart body', () => {
	it('reads back with the platform’s own form parser', async () => {
		const bytes = Uint8Array.from({ length: 1024 }, (_, i) => (i * 37) % 256);
		const { body, contentType } = multipartBody('file', { name: 'roof "1".png', type: 'image/png', bytes }, { slug: 'heat-pumps' });
		expect(contentType).toMatch(/^multipart\/form-data; boundary=/);
		const form = await new Request('http://127.0.0.1/', { method: 'POST', body, headers: { 'Content-Type': contentType } }).formData();
		expect([...form.keys()]).toEqual(['slug', 'file']);
		expect(form.get('slug')).toBe('heat-pumps');
		const file = form.get('file') as File;
		expect(file.type).toBe('image/png');
		expect(new Uint8Array(await file.arrayBuffer())).toEqual(bytes);
	});
});

describe('inserting a photo', () => {
	const image = { alias: 'roof', url: 'https://cdn.test/roof.png', alt: '' };
	it.each([
		['at the cursor', 'ab', 1, 1, 'a\n![Post](https://cdn.test/roof.png)\nb', 37],
		['over a selection', 'aXXb', 1, 3, 'a\n![Post](https://cdn.test/roof.png)\nb', 37],
		['at the end', 'ab', 2, 2, 'ab\n![Post](https://cdn.test/roof.png)\n', 38]
	])('%s', (_, text, start, end, result, cursor) => {
		expect(insertAt(text, start, end, imageMarkdown(image, 'Post'))).toEqual({ text: result, cursor });
	});
	it('uses the alt text when there is one', () => {
		expect(imageMarkdown({ ...image, alt: 'The roof' }, 'Post')).toBe('![The roof](https://cdn.test/roof.png)');
	});
});

describe('dates', () => {
	it('labels an update date and leaves an unreadable one blank', () => {
		expect(updatedLabel('2026-03-05T12:00:00Z')).toBe('5 Mar 2026');
		expect(updatedLabel('soon')).toBe('');
	});
	it('dates a new post by the UTC day', () => {
		expect(todayUtc(new Date('2026-06-30T23:30:00Z'))).toBe('2026-06-30');
	});
});

describe('posts client', () => {
	function fake(status: number, body: unknown) {
		const calls: { url: string; init?: RequestInit }[] = [];
		const fetcher: Fetcher = async (url, init) => {
			calls.push({ url, init });
			return new Response(typeof body === 'string' ? body : JSON.stringify(body), { status });
		};
		return { calls, client: postsClient(fetcher) };
	}

	it('encodes the slug in every path and sends only the fields each write takes', async () => {
		const { calls, client } = fake(200, {});
		await client.save('a/b c', { title: 'T' }, '# T');
		await client.setPublished('a/b c', true);
		await client.remove('a/b c');
		await client.images('a&b');
		expect(calls.map((c) => [c.init?.method ?? 'GET', c.url.replace(/^https:\/\/[^/]+/, '')])).toEqual([
			['PUT', '/api/admin/posts/a%2Fb%20c'],
			['PATCH', '/api/admin/posts/a%2Fb%20c'],
			['DELETE', '/api/admin/posts/a%2Fb%20c'],
			['GET', '/api/admin/posts/images?slug=a%26b']
		]);
		expect(JSON.parse(String(calls[0].init?.body))).toEqual({ frontmatter: { title: 'T' }, body: '# T' });
		expect(JSON.parse(String(calls[1].init?.body))).toEqual({ published: true });
	});

	it.each([
		['a JSON error', 409, { error: 'A post with that slug exists' }, 'A post with that slug exists'],
		['no JSON', 502, '<html>Bad gateway</html>', 'Request failed: 502']
	])('fails with %s', async (_, status, body, message) => {
		await expect(fake(status, body).client.create('x', {}, '')).rejects.toThrow(message);
	});

	it.each([
		['a list that is no list', () => fake(200, { posts: {} }).client.list(), "The website's list of posts could not be read."],
		['front matter that is no object', () => fake(200, { frontmatter: 'x', body: '' }).client.read('x'), 'Post not found']
	])('refuses %s', async (_, call, message) => {
		await expect(call()).rejects.toThrow(message);
	});

	it('reads images that are no list as none', async () => {
		expect(await fake(200, { images: 'x' }).client.images('s')).toEqual([]);
	});

	it('uploads the photo as a multipart form with the long time-out', async () => {
		const { calls, client } = fake(200, { alias: 'img-1', url: 'https://cdn.test/1.png', alt: 'One' });
		const image = await client.addImage('s', { name: '1.png', type: 'image/png', bytes: new Uint8Array([1, 2]) });
		expect(image).toEqual({ alias: 'img-1', url: 'https://cdn.test/1.png', alt: 'One' });
		const init = calls[0].init as RequestInit & { timeoutMs?: number };
		expect(init.timeoutMs).toBe(60_000);
		expect(new Headers(init.headers).get('Content-Type')).toMatch(/^multipart\/form-data; boundary=/);
	});
});
