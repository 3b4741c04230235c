// The website's lead archive: every lead, closed, archived and imported ones
// included, a page at a time. Each failure is one sentence for the panel.

import { ApiTimeoutError, authorisedFetch, endpoints, failureText, NOT_SIGNED_IN_TEXT } from '$lib/website';
import { leadFromDocument, type LeadRecord } from '$lib/sales-data/leads/record';
import { reasonText } from '$lib/native';
import { isObject } from '$lib/records/read';

export const ARCHIVE_MIN_CHARS = 2;
/** How long the device search waits, having found nothing, before asking the archive. */
export const ARCHIVE_AUTO_OPEN_MS = 500;

export const ARCHIVE_TEXTS = {
	offline: 'You are offline. Search archive needs a connection.',
	expired: 'Your sign-in has expired. Sign out and back in, then try again.',
	forbidden: 'Your role cannot search the lead archive.'
} as const;

export interface ArchivePage {
	rows: LeadRecord[];
	next: string | null;
}

export async function searchArchive(
	q: string,
	after: string | null = null,
	online = typeof navigator === 'undefined' || navigator.onLine
): Promise<ArchivePage> {
	if (!online) throw new Error(ARCHIVE_TEXTS.offline);
	const query = `q=${encodeURIComponent(q)}${after ? `&after=${encodeURIComponent(after)}` : ''}`;
	let response: Response;
	try {
		response = await authorisedFetch(`${endpoints.leadSearch}?${query}`);
	} catch (error) {
		if (error instanceof ApiTimeoutError || reasonText(error) === NOT_SIGNED_IN_TEXT) throw error;
		throw new Error(`The archive could not be reached: ${reasonText(error)}`, { cause: error });
	}
	if (response.status === 401) throw new Error(ARCHIVE_TEXTS.expired);
	if (response.status === 403) throw new Error(ARCHIVE_TEXTS.forbidden);
	let body: unknown;
	try {
		body = await response.json();
	} catch {
		body = null;
	}
	if (!response.ok || !isObject(body)) throw new Error(failureText(body, response.status));
	const rows = (Array.isArray(body.rows) ? body.rows : [])
		.filter((row): row is Record<string, unknown> => isObject(row) && typeof row.id === 'string' && row.id !== '')
		.map((row) => leadFromDocument(row.id as string, row, row.collection));
	return { rows, next: typeof body.next === 'string' && body.next ? body.next : null };
}

/** The archive chip of a row: archived, imported, or none. */
export const archiveChip = (lead: Pick<LeadRecord, 'archived' | 'imported'>) => (lead.archived ? 'Archived' : lead.imported ? 'Imported' : '');
