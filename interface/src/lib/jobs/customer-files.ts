// The files of a job's customer as the website lists them: reading the reply,
// the line under each file, which ones the document viewer opens and when the
// list is too old to open from (its file addresses are signed and expire).

import { fileKindLabel, fileSizeText } from '$lib/sales-data/wording/person-files';
import { dayMonthInYear } from '$lib/time/uk-dates';
import { isObject, text } from '$lib/records/read';

export { fileKindLabel, fileSizeText };

export interface CustomerFile {
	id: string;
	kind: string;
	name: string;
	size: number;
	createdAt: string;
	contentType: string;
	url: string;
	source: { name: string } | null;
}

export interface FilesReply {
	linked: boolean;
	files: CustomerFile[];
}

/** A listing older than this is fetched again before a file opens. */
export const FILES_FRESH_MS = 1_740_000;

/** The reply, or null when it is not {linked, files}. */
export function readFilesReply(body: unknown): FilesReply | null {
	if (!isObject(body) || typeof body.linked !== 'boolean' || !Array.isArray(body.files)) return null;
	const files = body.files.filter(isObject).map((file) => ({
		id: text(file.id),
		kind: text(file.kind),
		name: text(file.name),
		size: typeof file.size === 'number' && Number.isFinite(file.size) && file.size >= 0 ? file.size : 0,
		createdAt: text(file.createdAt),
		contentType: text(file.contentType),
		url: text(file.url),
		source: isObject(file.source) && typeof file.source.name === 'string' ? { name: file.source.name } : null
	}));
	return { linked: body.linked, files };
}

const VIEWABLE = new Set(['application/pdf', 'image/png', 'image/jpeg']);
export const opensInViewer = (file: CustomerFile) => VIEWABLE.has(file.contentType);

/** Day and short month in UK time, with the year only when it is not this year's. */
export function fileDateText(iso: string, now: number): string {
	const at = Date.parse(iso);
	return Number.isNaN(at) ? '' : dayMonthInYear(at, now);
}

/** The line under a file: kind, size and date, and the survey it came from. */
export function fileLine(file: CustomerFile, now: number): string {
	const parts = [fileKindLabel(file.kind), fileSizeText(file.size), fileDateText(file.createdAt, now)].filter(Boolean);
	return parts.join(' · ') + (file.source ? ` · survey ${file.source.name}` : '');
}

export const listingIsStale = (fetchedAt: number, now: number) => now - fetchedAt > FILES_FRESH_MS;
