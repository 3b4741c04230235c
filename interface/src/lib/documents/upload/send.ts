// Sending one of a person's own documents: checked as every field screen
// checks them, then stored under his folder and category with a record for
// the office.

import {
	ACCEPTED_DOCUMENT_TYPES,
	SCREEN_DOCUMENT_LIMIT,
	uploadSubcontractorDocument,
	validateDocumentFile,
	type DocumentMeta,
	type UploadOutcome
} from '$lib/documents/upload/own-documents';

/** Why the file cannot be sent, or null when it can. */
export function refusal(file: { size: number; type: string }): string | null {
	const checked = validateDocumentFile(file, { maxSizeBytes: SCREEN_DOCUMENT_LIMIT, allowedTypes: ACCEPTED_DOCUMENT_TYPES });
	return checked.valid ? null : (checked.error ?? 'That file cannot be sent.');
}

/** Uploads a checked file, reporting whole percents. */
export function sendDocument(file: File, meta: DocumentMeta, onPercent: (percent: number) => void): Promise<UploadOutcome> {
	return uploadSubcontractorDocument(file, meta, (p) => onPercent(Math.round(p.progress))).promise;
}
