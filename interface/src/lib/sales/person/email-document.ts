// The document a stored e-mail's formatted view shows in its sandboxed frame.
// The policy lets nothing load from outside (so no remote image or tracker
// fires) and links open a new window, never the app's own.

import { sandboxedDocument } from '$lib/ui';
import { text } from '$lib/records/read';

const POLICY = "default-src 'none'; img-src data: cid:; style-src 'unsafe-inline'; font-src data:";
const STYLE =
	'body{margin:12px;font:14px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,sans-serif;color:#111;background:#fff;overflow-wrap:anywhere;word-break:break-word}img{max-width:100%;height:auto}';

const LOCAL = /^\s*(data:|cid:)/i;
const FETCHING = ['src', 'srcset', 'background', 'poster', 'href', 'xlink:href'];

/** CSS as the browser reads it: comments gone and escapes undone, so "u\rl(" reads "url(". */
function cssAsRead(css: string): string {
	return css
		.replace(/\/\*[\s\S]*?(?:\*\/|$)/g, '')
		.replace(/\\(?:([0-9a-f]{1,6})[ \t\n\r\f]?|\r\n|[\n\r\f]|([\s\S]))/gi, (_, hex: string | undefined, other: string | undefined) => {
			if (hex === undefined) return other ?? '';
			const code = parseInt(hex, 16);
			return code === 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff) ? '\ufffd' : String.fromCodePoint(code);
		});
}

/** Whether CSS would fetch anything: url() and src(), image-set() and image() with a plain string, cross-fade(), @import. */
const cssFetches = (css: string) => /(?:url|src|image-set|image|cross-fade)\s*\(|@import/i.test(cssAsRead(css));

/**
 * The e-mail's HTML without anything that would fetch from outside: the
 * browser's preload scanner can ask for an image before the frame's policy
 * is read, so remote addresses are dropped before the frame sees them, and
 * so is any style that would fetch. Parsing with DOMParser loads nothing.
 */
function withoutRemote(html: string): string {
	if (typeof DOMParser === 'undefined') return '';
	const doc = new DOMParser().parseFromString(html, 'text/html');
	doc.querySelectorAll('link, script, iframe, object, embed, meta, base').forEach((el) => el.remove());
	doc.querySelectorAll('style').forEach((el) => cssFetches(el.textContent ?? '') && el.remove());
	for (const el of doc.body.querySelectorAll('*')) {
		for (const name of FETCHING) {
			const value = el.getAttribute(name);
			if (value === null || (name === 'href' && el.tagName === 'A')) continue;
			if (!LOCAL.test(value)) el.removeAttribute(name);
		}
		const style = el.getAttribute('style');
		if (style && cssFetches(style)) el.removeAttribute('style');
	}
	return doc.body.innerHTML;
}

export function emailDocument(html: string): string {
	return sandboxedDocument(POLICY, `<style>${STYLE}</style>`, withoutRemote(html));
}

export interface StoredEmail {
	subject: string;
	from: string;
	to: string[];
	at: string | null;
	text: string;
	html: string | null;
	attachments: { name: string; size: number }[];
}

/** The `emailBody` answer, whatever shape the website gave it. */
export function readStoredEmail(value: unknown): StoredEmail {
	const v = (value && typeof value === 'object' ? value : {}) as Record<string, unknown>;
	const to = Array.isArray(v.to) ? v.to.map(text).filter(Boolean) : text(v.to) ? [text(v.to)] : [];
	return {
		subject: text(v.subject),
		from: text(v.from),
		to,
		at: text(v.date) || text(v.at) || null,
		text: text(v.text),
		html: text(v.html) || null,
		attachments: (Array.isArray(v.attachments) ? v.attachments : []).map((a) => {
			const x = (a && typeof a === 'object' ? a : {}) as Record<string, unknown>;
			return { name: text(x.name) || text(x.filename) || 'Attachment', size: typeof x.size === 'number' ? x.size : 0 };
		})
	};
}
