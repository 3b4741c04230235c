// The website's blog posts: list, read, create, save, publish or hide,
// delete, and the post's images. Every failure is an Error with the reply's
// own error text, else "Request failed: <status>".

import { authorisedFetch, type ApiInit } from '$lib/website/client';
import { failureText } from '$lib/website/errors';
import { endpoints } from '$lib/website/endpoints';
import type { FrontMatter } from './front-matter';
import { multipartBody, type FilePart } from './multipart';
import { LIST_UNREADABLE, POST_NOT_FOUND, readImage, readImages, readPost, readPostList, type Post, type PostEntry, type PostImage } from './records';

export type Fetcher = (url: string, init?: ApiInit) => Promise<Response>;

const UPLOAD_TIMEOUT_MS = 60_000;
export const IMAGE_UNREADABLE = "The website's answer for the photo could not be read.";

async function bodyOf(response: Response): Promise<Record<string, unknown>> {
	try {
		const body = await response.json();
		return body && typeof body === 'object' && !Array.isArray(body) ? body : {};
	} catch {
		return {};
	}
}

export function postsClient(fetcher: Fetcher = authorisedFetch) {
	async function send(url: string, init: ApiInit = {}): Promise<Record<string, unknown>> {
		const response = await fetcher(url, init);
		const body = await bodyOf(response);
		if (!response.ok) throw new Error(failureText(body, response.status));
		return body;
	}
	const json = (method: string, value: unknown): ApiInit => ({ method, body: JSON.stringify(value) });

	return {
		async list(): Promise<PostEntry[]> {
			const posts = readPostList(await send(endpoints.posts));
			if (!posts) throw new Error(LIST_UNREADABLE);
			return posts;
		},
		async read(slug: string): Promise<Post> {
			const post = readPost(await send(endpoints.post(slug)));
			if (!post) throw new Error(POST_NOT_FOUND);
			return post;
		},
		async create(slug: string, frontmatter: FrontMatter, body: string): Promise<void> {
			await send(endpoints.posts, json('POST', { slug, frontmatter, body }));
		},
		async save(slug: string, frontmatter: FrontMatter, body: string): Promise<void> {
			await send(endpoints.post(slug), json('PUT', { frontmatter, body }));
		},
		async setPublished(slug: string, published: boolean): Promise<void> {
			await send(endpoints.post(slug), json('PATCH', { published }));
		},
		async remove(slug: string): Promise<void> {
			await send(endpoints.post(slug), { method: 'DELETE' });
		},
		async images(slug: string): Promise<PostImage[]> {
			return readImages(await send(endpoints.postImagesOf(slug)));
		},
		async addImage(slug: string, file: FilePart): Promise<PostImage> {
			const { body, contentType } = multipartBody('file', file, { slug });
			const answer = await send(endpoints.postImages, {
				method: 'POST',
				body,
				headers: { 'Content-Type': contentType },
				timeoutMs: UPLOAD_TIMEOUT_MS
			});
			const image = readImage(answer);
			if (!image) throw new Error(IMAGE_UNREADABLE);
			return image;
		}
	};
}

export const posts = postsClient();
