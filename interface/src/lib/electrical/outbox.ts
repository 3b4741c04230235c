// Sends what the device holds for one request, in order: the draft, then
// each waiting photo, then a waiting submission. The first failure stops it,
// and whatever was not sent stays on the device for the next run.
//
// An edit made while the draft was on its way is kept: the draft is deleted
// only if it is still the one sent, else it is rewritten on the new revision
// (left on the old one it would meet a false conflict).

import type { TestResultsClient, TestResultsError } from './client';
import type { DeviceDrafts } from './drafts';
import type { PhotoStore } from './photo-store';

export interface OutboxReport {
	revision: number;
	uploaded: { boardId: string; photoId: string }[];
	submitted: boolean;
	error: TestResultsError | null;
}

export interface OutboxParts {
	client: Pick<TestResultsClient, 'save' | 'addPhoto' | 'submit'>;
	drafts: DeviceDrafts;
	photos: Pick<PhotoStore, 'list' | 'remove'>;
}

export async function runOutbox(parts: OutboxParts, id: string, serverRevision: number): Promise<OutboxReport> {
	const report: OutboxReport = { revision: serverRevision, uploaded: [], submitted: false, error: null };
	const { client, drafts, photos } = parts;
	try {
		const sent = drafts.draft(id);
		if (sent) {
			const sentText = JSON.stringify(sent.values);
			report.revision = await client.save(id, sent.values, sent.baseRevision);
			const now = drafts.draft(id);
			if (now && JSON.stringify(now.values) !== sentText) drafts.writeDraft(id, { ...now, baseRevision: report.revision });
			else drafts.deleteDraft(id);
		}
		for (const photo of await photos.list(id)) {
			const added = await client.addPhoto(id, photo.boardId, photo.blob);
			report.revision = added.revision;
			report.uploaded.push({ boardId: photo.boardId, photoId: added.photoId });
			await photos.remove(photo.key);
		}
		const waiting = drafts.waitingSubmission(id);
		if (waiting && !drafts.draft(id)) {
			try {
				await client.submit(id, report.revision, waiting.faultNote);
			} catch (error) {
				if ((error as TestResultsError).kind === 'incomplete') drafts.deleteWaitingSubmission(id);
				throw error;
			}
			drafts.deleteWaitingSubmission(id);
			report.revision += 1;
			report.submitted = true;
		}
	} catch (error) {
		if (error && (error as Error).name === 'TestResultsError') report.error = error as TestResultsError;
		else throw error;
	}
	return report;
}
