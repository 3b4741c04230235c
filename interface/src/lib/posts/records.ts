// The website's post records, read guarded: an answer of the wrong shape is a
// failed read, never an empty screen.

import type { FrontMatter } from './front-matter';
import { isObject, text } from '$lib/records/read';

export interface PostEntry {
	slug: string;
	title: string;
	category: string;
	author: string;
	updatedAt: string;
	published: boolean;
	malformed: boolean;
}

export interface Post {
	frontmatter: FrontMatter;
	body: string;
	published: boolean;
}

export interface PostImage {
	alias: string;
	url: string;
	alt: string;
}

export const POST_NOT_FOUND = 'Post not found';
export const LIST_UNREADABLE = "The website's list of posts could not be read.";

/** The list entries of a list answer; null when `posts` is no list. Entries without a slug are dropped. */
export function readPostList(answer: Record<string, unknown>): PostEntry[] | null {
	if (!Array.isArray(answer.posts)) return null;
	return answer.posts.filter(isObject).flatMap((entry) => {
		const slug = text(entry.slug);
		if (!slug) return [];
		return [
			{
				slug,
				title: text(entry.title),
				category: text(entry.category),
				author: text(entry.author),
				updatedAt: text(entry.updatedAt),
				published: entry.published === true,
				malformed: entry.malformed === true
			}
		];
	});
}

/** One post; null when its front matter is no object. */
export function readPost(answer: Record<string, unknown>): Post | null {
	if (!isObject(answer.frontmatter)) return null;
	return { frontmatter: answer.frontmatter, body: text(answer.body), published: answer.published === true };
}

export function readImage(value: unknown): PostImage | null {
	if (!isObject(value) || !text(value.url)) return null;
	return { alias: text(value.alias), url: text(value.url), alt: text(value.alt) };
}

/** The images of an answer; `images` that is no list reads as none. */
export function readImages(answer: Record<string, unknown>): PostImage[] {
	if (!Array.isArray(answer.images)) return [];
	return answer.images.map(readImage).filter((i): i is PostImage => i !== null);
}
