// AI analyses of phase photos: kept on the newest submission of the job's
// phase when there is one the user may read, else on the job itself. The
// office's photos of a job as the cloud lists them.

import { documentIso } from '$lib/cloud/document-time';
import { cloud, collectionName, documentPath, getDb, isFirebaseInitialized } from '$lib/cloud/firebase';
import { orderBy, where, type CloudDocument, type CloudError } from '$lib/cloud/port';

export interface WriteResult {
	success: boolean;
	error?: string;
}

interface PhotoEntry {
	photoId?: unknown;
	filename?: unknown;
	analysis?: unknown;
}

const code = (error: unknown) => (error as CloudError | undefined)?.code;
const messageOr = (error: unknown, fallback: string) => (error as Error)?.message || fallback;

/** The newest submission of the phase, or null when there is none or it may not be read. */
async function latestSubmission(jobId: string, phase: string): Promise<CloudDocument | null> {
	try {
		const found = await cloud().getDocs(getDb(), collectionName('phase_submissions'), [
			where('jobId', '==', jobId),
			where('phase', '==', phase),
			orderBy('submittedAt', 'desc')
		]);
		return found.documents[0] ?? null;
	} catch (error) {
		if (code(error) === 'permission-denied') return null;
		throw error;
	}
}

/** The photo's entry: an exact id first, only then a file name containing it. */
function entryIndex(photos: PhotoEntry[], photoId: string): number {
	const exact = photos.findIndex((photo) => photo?.photoId === photoId);
	if (exact >= 0) return exact;
	return photos.findIndex((photo) => typeof photo?.filename === 'string' && photo.filename.includes(photoId));
}

const photosOf = (submission: CloudDocument): PhotoEntry[] => (Array.isArray(submission.data?.photos) ? (submission.data.photos as PhotoEntry[]) : []);

export async function writePhotoAnalysis(jobId: string, phase: string, photoId: string, analysis: unknown): Promise<WriteResult> {
	if (!isFirebaseInitialized()) return { success: false, error: 'Firebase not initialized' };
	try {
		const submission = await latestSubmission(jobId, phase);
		if (submission) {
			const photos = photosOf(submission).slice();
			const at = entryIndex(photos, photoId);
			if (at >= 0) photos[at] = { ...photos[at], analysis };
			else photos.push({ photoId, analysis });
			await cloud().updateDoc(getDb(), submission.path, { photos, updatedAt: cloud().serverTimestamp() });
		} else {
			await cloud().updateDoc(getDb(), documentPath('jobs', jobId), {
				[`photoAnalysis.${photoId}`]: analysis,
				updatedAt: cloud().serverTimestamp()
			});
		}
		return { success: true };
	} catch (error) {
		return { success: false, error: messageOr(error, 'Failed to write analysis') };
	}
}

export async function readPhotoAnalysis(jobId: string, phase: string, photoId: string): Promise<unknown> {
	if (!isFirebaseInitialized()) return null;
	try {
		const submission = await latestSubmission(jobId, phase);
		if (submission) {
			const photos = photosOf(submission);
			const found = photos[entryIndex(photos, photoId)]?.analysis;
			if (found !== undefined && found !== null) return found;
		}
		const job = await cloud().getDoc(getDb(), documentPath('jobs', jobId));
		const kept = (job.data?.photoAnalysis as Record<string, unknown> | undefined)?.[photoId];
		return kept ?? null;
	} catch {
		return null;
	}
}

export async function syncBoundingBoxes(jobId: string, phase: string, photoId: string, boxes: unknown[]): Promise<WriteResult> {
	if (!isFirebaseInitialized()) return { success: false, error: 'Firebase not initialized' };
	try {
		await cloud().updateDoc(getDb(), documentPath('jobs', jobId), {
			[`photoAnalysis.${photoId}.detected_objects`]: boxes,
			updatedAt: cloud().serverTimestamp()
		});
		console.log(`[Analysis] Synced ${boxes.length} bounding boxes for photo ${photoId} (${phase})`);
		return { success: true };
	} catch (error) {
		return { success: false, error: messageOr(error, 'Failed to sync bounding boxes') };
	}
}

export interface CloudPhoto {
	id: string;
	jobId: string;
	phase: string;
	filename: string;
	downloadUrl: unknown;
	storagePath: unknown;
	uploadedBy: unknown;
	uploadedAt: string;
	status: string;
	mimeType: string;
}

const textOr = (value: unknown, fallback: string) => (typeof value === 'string' && value !== '' ? value : fallback);

export function cloudPhoto(id: string, data: Record<string, unknown>): CloudPhoto {
	return {
		id,
		jobId: textOr(data.jobId, ''),
		phase: textOr(data.phase, 'unknown'),
		filename: textOr(data.filename, textOr(data.originalFilename, 'unknown')),
		downloadUrl: data.downloadUrl,
		storagePath: data.storagePath,
		uploadedBy: data.uploadedBy ?? data.userId,
		uploadedAt: documentIso(data.createdAt),
		status: textOr(data.status, 'pending'),
		mimeType: textOr(data.mimeType, 'image/jpeg')
	};
}

/** Listens to the job's photos in the cloud, newest first; returns its stop. */
export function watchCloudPhotos(jobId: string, onPhotos: (photos: CloudPhoto[]) => void, onError?: (error: CloudError) => void): () => void {
	if (!isFirebaseInitialized()) {
		console.warn('[Photos] Firebase not initialized - cannot watch cloud photos');
		return () => {};
	}
	return cloud().onQuery(
		getDb(),
		collectionName('pendingUploads'),
		[where('jobId', '==', jobId), orderBy('createdAt', 'desc')],
		{},
		(snapshot) => onPhotos(snapshot.documents.map((document) => cloudPhoto(document.id, document.data ?? {}))),
		(error) => onError?.(error)
	);
}
