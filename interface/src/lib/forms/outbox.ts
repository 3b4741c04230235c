// Sends form drafts when there is signal: each waiting file is uploaded and
// its reference swapped in, then the answers are submitted. One send per
// draft at a time, so no file goes twice. Writes re-read the draft and change
// only what the send decided, so nothing typed meanwhile is lost.

import { singleFlight } from '$lib/offline/single-flight';
import {
	answerAt,
	isFileRef,
	pendingKeys,
	pendingReference,
	PENDING_PREFIX,
	replacePending,
	setAnswer,
	type Answers,
	type FileRef,
	type IssuePath,
	type Submission
} from './engine';
import { FormsError, type FormsClient, type FormsErrorKind } from './client';
import type { Draft, DraftStore } from './draft-store';
import { reasonText } from '$lib/native';

export const OUTBOX_TEXT = {
	fileMissing: 'A photo kept on this device is missing: take it again, then send.'
};

const UNQUEUED_BY_UPLOAD = new Set<FormsErrorKind>(['invalid', 'refused']);
const UNQUEUED_BY_SEND = new Set<FormsErrorKind>(['invalid', 'refused', 'stale', 'locked', 'unavailable']);

export interface OutboxParts {
	client: FormsClient;
	drafts: DraftStore;
	uuid?: () => string;
	previewUrl?: (file: Blob) => string;
	revokeUrl?: (url: string) => void;
}

/** A field's place in the answers. */
export type FieldPath = Required<Pick<IssuePath, 'section' | 'field'>> & Pick<IssuePath, 'index'>;

const refsAt = (answers: Answers, path: FieldPath): FileRef[] => {
	const held = answerAt(answers, path.section, path.index, path.field);
	return Array.isArray(held) ? held.filter(isFileRef) : [];
};

const asFormsError = (error: unknown) => (error instanceof FormsError ? error : new FormsError('server', reasonText(error)));

export function formsOutbox({
	client,
	drafts,
	uuid = () => crypto.randomUUID(),
	previewUrl = (file) => URL.createObjectURL(file),
	revokeUrl = (url) => URL.revokeObjectURL(url)
}: OutboxParts) {
	/** Changes the stored draft as it is now, if it is still there. */
	function rewrite(clientId: string, change: (draft: Draft) => Draft): Draft | null {
		const current = drafts.getDraft(clientId);
		if (!current) return null;
		const next = change(current);
		drafts.setDraft(next);
		return next;
	}

	async function send(clientId: string): Promise<Submission | null> {
		const start = drafts.getDraft(clientId);
		if (!start?.queued) return null;
		let stage: 'upload' | 'send' = 'upload';
		try {
			for (const key of pendingKeys(start.answers)) {
				const stored = await drafts.getFile(key);
				if (!stored) throw new FormsError('invalid', OUTBOX_TEXT.fileMissing);
				const { uploadUrl, file } = await client.requestUpload(clientId, stored.name, stored.contentType, stored.blob.size);
				await client.putFile(uploadUrl, stored.blob, stored.contentType);
				rewrite(clientId, (d) => ({ ...d, answers: replacePending(d.answers, new Map([[key, file]])) }));
				await drafts.removeFile(key);
			}
			stage = 'send';
			const draft = drafts.getDraft(clientId) ?? start;
			const submission =
				draft.mode === 'resubmit' && draft.submissionId
					? await client.resubmit(draft.submissionId, draft.answers, draft.revision ?? 0)
					: await client.submit(draft.formId, draft.version, clientId, draft.job?.number ?? null, draft.answers);
			// Deleted only if it is still the copy sent; a change made meanwhile stays for the user.
			if (JSON.stringify(drafts.getDraft(clientId)) === JSON.stringify(draft)) drafts.clearDraft(clientId);
			return submission;
		} catch (caught) {
			const error = asFormsError(caught);
			const unqueue = (stage === 'upload' ? UNQUEUED_BY_UPLOAD : UNQUEUED_BY_SEND).has(error.kind);
			rewrite(clientId, (d) => ({ ...d, lastError: error.message, queued: d.queued && !unqueue, ...(error.check && { serverCheck: error.check }) }));
			throw error;
		}
	}

	const sendDraft = singleFlight(send);

	return {
		newClientId: uuid,

		/** Keeps the picked files on the device and adds their pending references after the field's existing ones. */
		async addFiles(clientId: string, answers: Answers, path: FieldPath, files: File[]): Promise<{ answers: Answers; previews: Record<string, string> }> {
			const added: FileRef[] = [];
			const previews: Record<string, string> = {};
			for (const file of files) {
				const key = `${clientId}:${uuid()}`;
				const contentType = file.type || 'application/octet-stream';
				await drafts.addFile({ key, clientId, name: file.name, contentType, blob: file });
				const ref = pendingReference(key, file.name, contentType, file.size);
				if (contentType.startsWith('image/')) previews[ref.path] = previewUrl(file);
				added.push(ref);
			}
			return { answers: setAnswer(answers, path.section, path.index, path.field, [...refsAt(answers, path), ...added]), previews };
		},

		/** Takes one file out of the answer (and off the device when it never left it); its preview is let go. */
		async removeFileAnswer(answers: Answers, path: FieldPath, ref: FileRef, previews: Record<string, string> = {}): Promise<Answers> {
			if (ref.path.startsWith(PENDING_PREFIX)) {
				await drafts.removeFile(ref.path.slice(PENDING_PREFIX.length));
				if (previews[ref.path]) {
					revokeUrl(previews[ref.path]);
					delete previews[ref.path];
				}
			}
			const rest = refsAt(answers, path).filter((r) => r.path !== ref.path);
			return setAnswer(answers, path.section, path.index, path.field, rest.length > 0 ? rest : undefined);
		},

		/** Sends one queued draft; answers its submission, or null when there was nothing to send. */
		sendDraft,

		/** Every queued draft, oldest first, one after another; answers the submissions made. */
		async sendAllQueued(): Promise<Submission[]> {
			const sent: Submission[] = [];
			for (const draft of drafts.listDrafts().reverse()) {
				if (!draft.queued) continue;
				try {
					const submission = await sendDraft(draft.clientId);
					if (submission) sent.push(submission);
				} catch {
					// Kept with its error for the user; the others still go.
				}
			}
			return sent;
		}
	};
}

export type FormsOutbox = ReturnType<typeof formsOutbox>;
