// Which way a document is shown: decided by its name first, then its address,
// then the type the server or the office gave it.

export type DocumentKind = 'pdf' | 'docx' | 'image' | 'other';

export const DOCX_MIME = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document';

const imageExtensions = new Set(['png', 'jpg', 'jpeg', 'gif', 'webp', 'bmp']);

const labels: Record<DocumentKind, string> = { pdf: 'PDF', docx: 'Word document', image: 'Image', other: 'File' };

export const kindLabel = (kind: DocumentKind) => labels[kind];

function extensionOf(name: string): string {
	const dot = name.lastIndexOf('.');
	return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
}

function kindOfExtension(extension: string): DocumentKind | undefined {
	if (extension === 'pdf') return 'pdf';
	if (extension === 'docx') return 'docx';
	if (imageExtensions.has(extension)) return 'image';
	return undefined;
}

/** The last path segment of an address, decoded; empty when the address does not parse. */
function lastSegment(address: string): string {
	try {
		const segment = new URL(address).pathname.split('/').pop() ?? '';
		try {
			return decodeURIComponent(segment);
		} catch {
			return segment;
		}
	} catch {
		return '';
	}
}

export function documentKind(fileName = '', address = '', mimeType = ''): DocumentKind {
	const named = kindOfExtension(extensionOf(fileName)) ?? kindOfExtension(extensionOf(lastSegment(address)));
	if (named) return named;
	const mime = mimeType.trim().toLowerCase();
	if (mime === 'application/pdf') return 'pdf';
	if (mime === DOCX_MIME) return 'docx';
	if (mime.startsWith('image/')) return 'image';
	return 'other';
}
