// The addresses the viewer may fetch, show or open. Each check answers the
// normalised address, or undefined for anything else (blank or unparsable
// text included), so a caller can never use the unchecked text by mistake.

function parse(text: string | null | undefined): URL | undefined {
	const trimmed = text?.trim();
	if (!trimmed) return undefined;
	try {
		return new URL(trimmed);
	} catch {
		return undefined;
	}
}

function withScheme(text: string | null | undefined, schemes: string[]): string | undefined {
	const url = parse(text);
	return url && schemes.includes(url.protocol) ? url.href : undefined;
}

/** A link handed to the system: web pages, mail and telephone only. */
export const externalLink = (text: string | null | undefined) => withScheme(text, ['https:', 'mailto:', 'tel:']);

/** An address whose bytes the page may fetch. */
export const downloadAddress = (text: string | null | undefined) => withScheme(text, ['https:', 'blob:']);

/** An address an <img> may show. */
export function imageAddress(text: string | null | undefined): string | undefined {
	const url = parse(text);
	if (!url) return undefined;
	// Stored files come through the web view's own asset scheme, never an
	// "http://…localhost" name that any program on this machine could answer.
	if (['https:', 'blob:', 'asset:'].includes(url.protocol)) return url.href;
	// Data addresses only when they carry an image, never a page.
	if (url.protocol === 'data:' && /^data:image\/[a-z0-9.+-]+[;,]/i.test(url.href)) return url.href;
	return undefined;
}
