// Filing one media file to a job and phase, as the viewer and the gallery's
// analysis panel both do: the record gains the job (a job makes it a
// compliance photo) and, when it has a cloud name, that name follows the
// job's installation type and the phase.

import type { MediaStore } from './media-store.svelte';
import type { MediaFile } from './records';

/** Saves the filing and answers the record as it now stands; rejects when the update is refused, a refused rename is only logged. */
export async function fileToJob(
	store: MediaStore,
	record: MediaFile,
	jobId: string | null,
	phase: string | null,
	installationType: string | null
): Promise<MediaFile> {
	await store.update(record.id, { jobId, phase, ...(jobId ? { fileType: 'compliance' } : {}) });
	let filed: MediaFile = { ...record, job_id: jobId, phase, ...(jobId ? { file_type: 'compliance' } : {}) };
	if (filed.cloud_filename && (jobId || phase)) {
		try {
			filed = { ...filed, cloud_filename: await store.renameCloudFile(filed.id, filed.cloud_filename, { installationType, phase }) };
		} catch (error) {
			console.error('Failed to rename the cloud file:', error);
		}
	}
	return filed;
}
