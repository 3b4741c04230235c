// The editor's fields over a post's front matter: what the form shows, and
// the front matter saved from it, keeping every key the form does not show.

import { text } from '$lib/records/read';

export type FrontMatter = Record<string, unknown>;

export interface PostFields {
	title: string;
	description: string;
	category: string;
	author: string;
	date: string;
	tags: string;
	image: string;
	featured: boolean;
}

/** The form's fields from a post's front matter; tags joined by ", ". */
export function fieldsOf(frontmatter: FrontMatter): PostFields {
	const tags = Array.isArray(frontmatter.tags) ? frontmatter.tags.filter((t): t is string => typeof t === 'string') : [];
	return {
		title: text(frontmatter.title),
		description: text(frontmatter.description),
		category: text(frontmatter.category),
		author: text(frontmatter.author),
		date: text(frontmatter.date),
		tags: tags.join(', '),
		image: text(frontmatter.image),
		featured: frontmatter.featured === true
	};
}

/** Tags from the comma-separated field: trimmed, empty ones dropped. */
export function splitTags(tags: string): string[] {
	return tags
		.split(',')
		.map((t) => t.trim())
		.filter((t) => t !== '');
}

/** The front matter to save: the stored one overlaid by the fields. */
export function overlayFields(frontmatter: FrontMatter, fields: PostFields): FrontMatter {
	return {
		...frontmatter,
		title: fields.title.trim(),
		description: fields.description.trim(),
		category: fields.category.trim(),
		author: fields.author.trim(),
		date: fields.date.trim(),
		tags: splitTags(fields.tags),
		image: fields.image.trim(),
		featured: fields.featured
	};
}
