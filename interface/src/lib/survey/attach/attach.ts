// Sending a survey's plan to a person: draw the chosen formats, check them
// against the person-file rules, upload them one by one, then delete the
// copies this survey sent that person before. Only copies that existed
// before this upload are deleted, so a failure never leaves the person with
// fewer plans than before; files that went stay.

import type { PlanFile } from '$lib/survey/export/plan-files';
import type { PlanFormat } from '$lib/survey/export/file-names';
import type { PersonFile } from '$lib/sales-data/records';
import { fileRefusal, linkSurveyToPerson } from '$lib/sales-data/rules/person-files';
import type { SalesBackend } from '$lib/sales-data/api/types';
import { reasonText } from '$lib/native';

export const NOTHING_TO_SEND = 'There is nothing on the plan to send yet';

export type AttachPhase = 'drawing' | 'sending';

export interface AttachRequest {
	api: Pick<SalesBackend, 'files' | 'uploadFile' | 'deleteFile'>;
	person: { personKey: string; name: string };
	survey: { id: string; name: string };
	formats: readonly PlanFormat[];
	/** Draws every format of the plan; none when nothing can be drawn. */
	draw: () => Promise<PlanFile[]>;
	storage: Pick<Storage, 'getItem' | 'setItem'>;
	now: () => number;
	onPhase?: (phase: AttachPhase) => void;
	/** The file being sent (1-based), how many, and the share of all bytes sent (0–1). */
	onProgress?: (index: number, count: number, share: number) => void;
}

export interface AttachResult {
	sent: PersonFile[];
	replaced: number;
}

export class AttachFailure extends Error {
	override name = 'AttachFailure';
	constructor(
		message: string,
		readonly sent: number,
		readonly count: number
	) {
		super(sent > 0 ? `${message}. ${sent} of ${count} went before it stopped.` : message);
	}
}

export const replacedText = (copies: number) => `Replaced the ${copies === 1 ? 'copy' : `${copies} copies`} this survey sent them before.`;

export async function attachPlan(r: AttachRequest): Promise<AttachResult> {
	r.onPhase?.('drawing');
	let files: PlanFile[];
	try {
		files = (await r.draw()).filter((f) => r.formats.includes(f.format));
	} catch (error) {
		throw new AttachFailure(reasonText(error), 0, 0);
	}
	if (!files.length) throw new AttachFailure(NOTHING_TO_SEND, 0, 0);
	for (const f of files) {
		const refusal = fileRefusal({ name: f.fileName, type: f.contentType, size: f.bytes.byteLength });
		if (refusal) throw new AttachFailure(refusal, 0, files.length);
	}
	r.onPhase?.('sending');
	const types = new Set(files.map((f) => f.contentType));
	const earlier = await r.api.files(r.person.personKey).then(
		(list) => list.files.filter((f) => f.source?.kind === 'survey' && f.source.id === r.survey.id && types.has(f.contentType)),
		() => []
	);
	const total = files.reduce((sum, f) => sum + f.bytes.byteLength, 0) || 1;
	let done = 0;
	const sent: PersonFile[] = [];
	for (const [i, f] of files.entries()) {
		r.onProgress?.(i + 1, files.length, done / total);
		try {
			const stored = await r.api.uploadFile(
				r.person.personKey,
				{
					kind: 'plan',
					name: f.fileName,
					contentType: f.contentType,
					size: f.bytes.byteLength,
					source: { kind: 'survey', id: r.survey.id, name: r.survey.name }
				},
				f.bytes,
				(bytes) => r.onProgress?.(i + 1, files.length, (done + bytes) / total)
			);
			sent.push(stored);
		} catch (error) {
			throw new AttachFailure(reasonText(error), sent.length, files.length);
		}
		done += f.bytes.byteLength;
	}
	r.onProgress?.(files.length, files.length, 1);
	let replaced = 0;
	for (const old of earlier) {
		try {
			await r.api.deleteFile(r.person.personKey, old.id);
			replaced++;
		} catch (error) {
			// The new copies are there; an old one left behind is only clutter.
			console.warn('[attach] An earlier copy could not be removed:', error);
		}
	}
	linkSurveyToPerson(r.storage, r.survey.id, { personKey: r.person.personKey, name: r.person.name, at: new Date(r.now()).toISOString() });
	return { sent, replaced };
}
