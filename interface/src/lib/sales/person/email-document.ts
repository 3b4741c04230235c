// The document a stored e-mail's formatted view shows in its sandboxed frame.
// The policy lets nothing load from outside (so no remote image or tracker
// fires) and links open a new window, never the app's own.

import { text as s } from '$lib/records/read';

const POLICY = "default-src 'none'; img-src data: cid:; style-src 'unsafe-inline'; font-src data:";
const STYLE =
	'body{margin:12px;font:14px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,sans-serif;color:#111;background:#fff;overflow-wrap:anywhere;word-break:break-word}img{max-width:100%;height:auto}';

const LOCAL = /^\s*(data:|cid:)/i;
const FETCHING = ['src', 'srcset', 'background', 'poster', 'href'];

/**
 * The e-mail's HTML without anything that would fetch from outside: the
 * browser's preload scanner can ask for an image before the frame's policy
 * is read, so remote addresses are dropped before the frame sees them.
 * Parsing with DOMParser loads nothing.
 */
function withoutRemote(html: string): string {
	if (typeof DOMParser === 'undefined') return '';
	const doc = new DOMParser().parseFromString(html, 'text/html');
	doc.querySelectorAll('link, script, iframe, object, embed, meta, base').forEach((el) => el.remove());
	for (const el of doc.body.querySelectorAll('*')) {
		for (const name of FETCHING) {
			const value = el.getAttribute(name);
			if (value === null || (name === 'href' && el.tagName === 'A')) continue;
			if (!LOCAL.test(value)) el.removeAttribute(name);
		}
		const style = el.getAttribute('style');
		if (style && /url\(/i.test(style)) el.setAttribute('style', style.replace(/url\([^)]*\)/gi, 'none'));
	}
	return doc.body.innerHTML;
}

export function emailDocument(html: string): string {
	html = withoutRemote(html);
	return (
		'<!doctype html><html><head><meta charset="utf-8">' +
		`<meta http-equiv="Content-Security-Policy" content="${POLICY}">` +
		'<base target="_blank">' +
		`<style>${STYLE}</style></head><body>${html}</body></html>`
	);
}

/** The frame's sandbox: no scripts, no same origin; popups only so links can open outside. */
export const EMAIL_FRAME_SANDBOX = 'allow-popups allow-popups-to-escape-sandbox';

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
	const to = Array.isArray(v.to) ? v.to.map(s).filter(Boolean) : s(v.to) ? [s(v.to)] : [];
	return {
		subject: s(v.subject),
		from: s(v.from),
		to,
		at: s(v.date) || s(v.at) || null,
		text: s(v.text),
		html: s(v.html) || null,
		attachments: (Array.isArray(v.attachments) ? v.attachments : []).map((a) => {
			const x = (a && typeof a === 'object' ? a : {}) as Record<string, unknown>;
			return { name: s(x.name) || s(x.filename) || 'Attachment', size: typeof x.size === 'number' ? x.size : 0 };
		})
	};
}
