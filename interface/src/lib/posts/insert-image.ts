// A photo put into the post's Markdown at the cursor.

import type { PostImage } from './records';

/** The image's Markdown line, with its alt text or else the post's title. */
export function imageMarkdown(image: PostImage, title: string): string {
	return `![${image.alt || title}](${image.url})`;
}

/**
 * `text` with the image line on a line of its own in place of the selection
 * from `start` to `end`; `cursor` is just after it.
 */
export function insertAt(text: string, start: number, end: number, line: string): { text: string; cursor: number } {
	const inserted = `\n${line}\n`;
	return { text: text.slice(0, start) + inserted + text.slice(end), cursor: start + inserted.length };
}
