// The documents screen's writes: saving a document with its file, deleting
// it, editing many together and deleting older trade records. No cloud user,
// no write: a document's author is never made up.

import { cloud, collectionName, currentCloudUser, documentPath, getDb, getFirebaseStorage } from '$lib/cloud/firebase';
import type { BatchWrite } from '$lib/cloud/port';
import { audienceFields, type AudienceChoice, type WorkStream } from '../audience';
import { chunks, contentTypeOf, groupChanges, storagePathFor, type GroupChoice } from '../editing';
import type { ComplianceDocument } from '../library';

export interface PickedFile {
	name: string;
	bytes: Uint8Array;
}

export interface DocumentDraft {
	title: string;
	description: string;
	category: string;
	audience: AudienceChoice;
	requiresAcknowledgment: boolean;
	active: boolean;
	file: PickedFile | null;
}

async function upload(file: PickedFile, now: number) {
	let storage;
	try {
		storage = getFirebaseStorage();
	} catch {
		throw new Error('Storage not available');
	}
	const path = storagePathFor(now, file.name);
	const contentType = contentTypeOf(file.name) ?? 'application/octet-stream';
	const port = cloud();
	await port.uploadResumable(storage, path, new Blob([file.bytes as BlobPart], { type: contentType }), { contentType }).done;
	return { fileUrl: await port.downloadUrl(storage, path), fileName: file.name, storagePath: path };
}

/** Creates or updates a document; resolves with its id. A failed upload stores nothing. */
export async function saveDocument(existing: ComplianceDocument | null, draft: DocumentDraft, streams: readonly WorkStream[], now = Date.now()) {
	const user = currentCloudUser();
	if (!user) throw new Error('Could not save the document');
	const port = cloud();
	const db = getDb();
	const file = draft.file ? await upload(draft.file, now) : null;
	const hasFile = !!file || !!existing?.fileUrl;
	const fields = {
		title: draft.title.trim(),
		description: draft.description.trim(),
		category: draft.category,
		requiresAcknowledgment: draft.requiresAcknowledgment,
		...audienceFields(draft.audience, streams),
		isActive: draft.active && hasFile,
		updatedAt: port.serverTimestamp()
	};
	if (existing) {
		await port.updateDoc(db, documentPath('complianceDocuments', existing.id), { ...fields, ...(file ?? {}) });
		return existing.id;
	}
	return port.addDoc(db, collectionName('complianceDocuments'), {
		...fields,
		version: 1,
		fileUrl: file?.fileUrl ?? '',
		fileName: file?.fileName ?? '',
		storagePath: file?.storagePath ?? null,
		uploadedAt: port.serverTimestamp(),
		createdAt: port.serverTimestamp(),
		uploadedBy: user.email || user.uid,
		createdBy: user.uid
	});
}

/** Removes the stored file (a failure is only logged), then the document. */
export async function deleteDocument(document: ComplianceDocument) {
	const port = cloud();
	if (document.storagePath) {
		try {
			await port.deleteFile(getFirebaseStorage(), document.storagePath);
		} catch (error) {
			console.warn('[Documents] Could not delete the stored file:', error);
		}
	}
	await port.deleteDoc(getDb(), documentPath('complianceDocuments', document.id));
}

/** Applies a group edit in batches; resolves with how many were written and how many stayed off. */
export async function applyGroup(documents: readonly ComplianceDocument[], choice: GroupChoice, streams: readonly WorkStream[]) {
	if (!currentCloudUser()) throw new Error('Could not update the documents');
	const port = cloud();
	const db = getDb();
	const { changes, keptOff } = groupChanges(documents, choice, streams);
	for (const batch of chunks(changes)) {
		await port.writeBatch(
			db,
			batch.map(({ id, fields }): BatchWrite => ({
				kind: 'update',
				path: documentPath('complianceDocuments', id),
				data: { ...fields, updatedAt: port.serverTimestamp() }
			}))
		);
	}
	return { updated: changes.length, keptOff };
}

export async function deleteOlderRecords(ids: readonly string[]) {
	const port = cloud();
	await port.writeBatch(
		getDb(),
		ids.map((id): BatchWrite => ({ kind: 'delete', path: documentPath('tradeProfiles', id) }))
	);
}
