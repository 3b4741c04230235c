// Showing documents inside the app: the viewer, its inline view and the checks they share.
export { default as DocumentViewer } from './DocumentViewer.svelte';
export { default as DocumentFileView } from './DocumentFileView.svelte';
export { default as PdfCard } from './PdfCard.svelte';
export { documentKind, kindLabel, DOCX_MIME, type DocumentKind } from './kind';
export { externalLink, downloadAddress, imageAddress } from './addresses';
export { fetchDocument, DocumentFetchError } from './fetch';
export { openExternally } from './open';
export { signedDate, type SignBar } from './sign';
