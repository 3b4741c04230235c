// Word documents rendered by docx-preview, shown in a sandboxed frame. The
// renderer writes the file's own style names into style sheets and would
// frame the file's embedded HTML parts, so none of its output enters the
// app's page: it is rendered into a document that has no window (nothing in
// it loads or applies), cleaned, and handed to the frame as its whole
// document. Links keep an address only when it is a safe external link.

import { renderAsync } from 'docx-preview';
import { sandboxedDocument } from '$lib/ui';
import { externalLink } from './addresses';

// Only the pictures and fonts the file carries, as data addresses; the app's
// page policy applies on top of this one.
const POLICY = "default-src 'none'; img-src data:; style-src 'unsafe-inline'; font-src data:";
const FRAME_STYLE = '<style>html,body{margin:0;background:gray}</style>';

// Nothing of these is needed to show a document: each could run or fetch,
// or is written out raw, where its text could close it and start markup.
const UNWANTED = 'script, iframe, frame, frameset, object, embed, link, meta, base, form, style, template, noscript, noembed, noframes, xmp, plaintext';
const ADDRESSES = ['href', 'xlink:href', 'src', 'srcset', 'action', 'formaction', 'background', 'poster', 'data'];
const DATA_IMAGE = /^data:image\/[a-z0-9.+-]+[;,]/i;

/** The address `element` may keep in its attribute `name`, or null. */
function keptAddress(element: Element, name: string, value: string): string | null {
	if (name === 'href' && element.localName === 'a') return externalLink(value) ?? null;
	if (name === 'src' && element.localName === 'img' && DATA_IMAGE.test(value.trim())) return value;
	return null;
}

function clean(root: Element) {
	root.querySelectorAll(UNWANTED).forEach((element) => element.remove());
	// Comments carry the file's own names, and "-->" in one would end it.
	const comments = root.ownerDocument.createTreeWalker(root, NodeFilter.SHOW_COMMENT);
	const found: Node[] = [];
	while (comments.nextNode()) found.push(comments.currentNode);
	found.forEach((comment) => comment.parentNode?.removeChild(comment));
	for (const element of root.querySelectorAll('*')) {
		for (const { name, value } of [...element.attributes]) {
			const lower = name.toLowerCase();
			if (lower.startsWith('on') || lower === 'target') element.removeAttribute(name);
			else if (ADDRESSES.includes(lower)) {
				const kept = keptAddress(element, lower, value);
				if (kept === null) element.removeAttribute(name);
				else element.setAttribute(name, kept);
			}
		}
	}
	for (const link of root.querySelectorAll('a[href]')) link.setAttribute('rel', 'noopener noreferrer');
}

/** A style sheet's text as it may stand inside the frame's <style>: it cannot close the element. */
const styleText = (css: string) => css.replace(/</g, '\\3c ');

/** The frame's document for a Word file; rejects when the file does not parse. */
export async function wordDocument(bytes: Uint8Array): Promise<string> {
	const inert = document.implementation.createHTMLDocument('');
	const body = inert.createElement('div');
	const styles = inert.createElement('div');
	await renderAsync(bytes, body, styles, {
		className: 'docx',
		inWrapper: true,
		breakPages: true,
		ignoreLastRenderedPageBreak: true,
		experimental: false,
		useBase64URL: true,
		renderAltChunks: false
	});
	clean(body);
	const sheets = [...styles.querySelectorAll('style')].map((sheet) => `<style>${styleText(sheet.textContent ?? '')}</style>`);
	return sandboxedDocument(POLICY, FRAME_STYLE + sheets.join(''), body.innerHTML);
}
