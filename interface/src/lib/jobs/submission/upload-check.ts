// Before a phase goes to the office its photos must be in the cloud: push the
// upload queue, list the job's media again and count what is still missing.

import { reasonText, type MediaFile, type SyncStatus } from '$lib/native';

export interface UploadCheckDeps {
	retryRefused: () => Promise<unknown>;
	/** Pushes the queue; null when the push failed. */
	push: () => Promise<SyncStatus | null>;
	/** The sync store's current error. */
	storeError: () => string | null;
	/** The job's media, listed afresh; the screen shows this list. */
	listJobMedia: () => Promise<MediaFile[]>;
}

export interface UploadCheck {
	pending: string[];
	total: number;
	reason: string | null;
}

/** Which of `ids` have not reached the cloud; nothing here throws. */
export async function checkUploads(ids: readonly string[], deps: UploadCheckDeps): Promise<UploadCheck> {
	if (ids.length === 0) return { pending: [], total: 0, reason: null };
	try {
		await deps.retryRefused();
	} catch (error) {
		console.warn('[Jobs] Retrying refused uploads failed:', error);
	}
	const pushed = await deps.push();
	const reason = pushed?.last_error || pushed?.sync_errors?.[0] || deps.storeError() || null;
	let media: MediaFile[];
	try {
		media = await deps.listJobMedia();
	} catch (error) {
		return { pending: [...ids], total: ids.length, reason: `couldn't check uploads: ${reasonText(error)}` };
	}
	const uploaded = new Set(media.filter((file) => file.uploaded_at).map((file) => file.id));
	return { pending: ids.filter((id) => !uploaded.has(id)), total: ids.length, reason };
}

/** "1 of 2 photos haven't uploaded yet (no signal)." */
export function shortfallText({ pending, total, reason }: UploadCheck): string {
	const reasonPart = reason ? ` (${reason})` : '';
	return `${pending.length} of ${total} photo${total === 1 ? '' : 's'} haven't uploaded yet${reasonPart}.`;
}
