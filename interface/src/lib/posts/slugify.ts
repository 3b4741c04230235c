// A post's address from its title, as the website names its blog pages.

const MAX_SLUG = 80;

/** Lower-case letters and digits, each other run as one hyphen, no hyphen at the ends, at most 80 characters. */
export function slugify(title: string): string {
	return title
		.toLowerCase()
		.replace(/[^a-z0-9]+/g, '-')
		.replace(/^-+|-+$/g, '')
		.slice(0, MAX_SLUG);
}
