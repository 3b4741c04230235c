// The library's writes worked out without touching the store: which files
// may be attached and where they are kept, and the changes of editing many
// documents together.

import { audienceFields, type AudienceChoice, type WorkStream } from './audience';
import type { ComplianceDocument } from './library';

export const FILE_TYPES: Record<string, string> = {
	pdf: 'application/pdf',
	png: 'image/png',
	jpg: 'image/jpeg',
	jpeg: 'image/jpeg'
};
export const FILE_FILTER = { name: 'Documents', extensions: Object.keys(FILE_TYPES) };
export const WRONG_TYPE_TEXT = 'Compliance documents must be a PDF, PNG or JPEG file.';
export const UNREADABLE_TEXT = 'Could not read that file';
/** The store takes 500 writes a batch; fewer leaves room. */
export const BATCH_SIZE = 450;

/** The last segment of a picked path, else "document". */
export const pickedName = (path: string) => path.split(/[\\/]/).filter(Boolean).at(-1) ?? 'document';

/** The content type of an accepted file name, or null. */
export function contentTypeOf(name: string): string | null {
	const dot = name.lastIndexOf('.');
	return dot < 0 ? null : (FILE_TYPES[name.slice(dot + 1).toLowerCase()] ?? null);
}

/** Where an uploaded file is kept: the time and the name made safe for a path. */
export const storagePathFor = (ms: number, name: string) => `compliance-documents/${ms}_${name.replace(/[^A-Za-z0-9._-]/g, '_')}`;

export type Leave = 'leave';
export interface GroupChoice {
	audience: Leave | AudienceChoice;
	signing: Leave | 'must' | 'reference';
	active: Leave | 'on' | 'off';
}

/** What stops a group edit, or null. */
export function groupProblem(choice: GroupChoice): string | null {
	if (choice.audience === 'leave' && choice.signing === 'leave' && choice.active === 'leave') return 'Choose something to change.';
	if (choice.audience !== 'leave' && choice.audience.kind === 'chosen' && choice.audience.trades.length + choice.audience.capabilities.length === 0) {
		return 'Pick at least one work stream or capability, or choose Everyone.';
	}
	return null;
}

/** Each document's changes, and how many stayed off for want of a file. */
export function groupChanges(documents: readonly ComplianceDocument[], choice: GroupChoice, streams: readonly WorkStream[]) {
	const audience = choice.audience === 'leave' ? null : audienceFields(choice.audience, streams);
	const changes: { id: string; fields: Record<string, unknown> }[] = [];
	let keptOff = 0;
	for (const document of documents) {
		const fields: Record<string, unknown> = { ...audience };
		if (choice.signing !== 'leave') fields.requiresAcknowledgment = choice.signing === 'must';
		if (choice.active === 'off') fields.isActive = false;
		if (choice.active === 'on') {
			if (document.fileUrl) fields.isActive = true;
			else keptOff++;
		}
		if (Object.keys(fields).length > 0) changes.push({ id: document.id, fields });
	}
	return { changes, keptOff };
}

export function chunks<T>(items: readonly T[], size = BATCH_SIZE): T[][] {
	const out: T[][] = [];
	for (let i = 0; i < items.length; i += size) out.push(items.slice(i, i + size));
	return out;
}

/** "<n> documents updated", with the ones kept off. */
export function groupReport(updated: number, keptOff: number): string {
	return `${updated} ${updated === 1 ? 'document' : 'documents'} updated` + (keptOff > 0 ? `; ${keptOff} without a file stayed switched off` : '');
}
