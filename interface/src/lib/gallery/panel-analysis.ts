// The analysis panel's two jobs: which analysis of a photo to show (the
// cloud's for a filed photo, then the page's cache, then the stored rows),
// and running a fresh one, whose result also goes to the cloud and whose
// capture time renames the photo's cloud file.

import { isFirebaseInitialized } from '$lib/cloud/firebase';
import { readPhotoAnalysis, writePhotoAnalysis } from '$lib/job-records';
import { mergedResult, mergeStored, type AnalysisOptions } from '$lib/media/analysis-merge';
import { readCaptureTime } from '$lib/media/formats';
import type { MediaStore } from '$lib/media/media-store.svelte';
import type { AnalysisResult, MediaFile } from '$lib/media/records';
import { fromCloudForm, toCloudForm } from './cloud-analysis';
import { reasonText } from '$lib/native';

export const SAVED = 'Analysis complete and saved!';
export const WITH_ERRORS = 'Analysis complete with errors.';

const filed = (file: MediaFile) => Boolean(file.job_id && file.phase);

/** The analysis to show when the panel opens; null when there is none anywhere. Never rejects. */
export async function shownAnalysis(file: MediaFile, store: MediaStore): Promise<AnalysisResult | null> {
	if (filed(file) && isFirebaseInitialized()) {
		try {
			const cloud = fromCloudForm(await readPhotoAnalysis(file.job_id!, file.phase!, file.id));
			if (cloud) {
				store.cache.cache(file.id, cloud, true);
				return cloud;
			}
		} catch (error) {
			console.error('Failed to read the cloud analysis:', error);
		}
	}
	try {
		const rows = await store.analyses(file.id);
		const cached = store.cache.entry(file.id)?.result;
		if (cached) return cached;
		if (!rows.length) return null;
		const merged = mergeStored(rows);
		store.cache.cache(file.id, merged, true);
		return merged;
	} catch (error) {
		console.error('Failed to load the stored analyses:', error);
		return store.cache.entry(file.id)?.result ?? null;
	}
}

export interface AnalysisRun {
	result: AnalysisResult | null;
	/** The line shown for five seconds. */
	message: string;
	ok: boolean;
}

/**
 * Runs the chosen analyses on a photo. The result is cached and saved by
 * the store; the cloud copy and the rename by capture time happen in the
 * background and their failures are only logged.
 */
export async function runAnalysis(
	file: MediaFile,
	installationType: string | null,
	options: AnalysisOptions,
	store: MediaStore,
	now: () => Date = () => new Date()
): Promise<AnalysisRun> {
	try {
		const answer = await store.analyseWithOptions(file.id, installationType, file.phase, options);
		const result = store.cache.entry(file.id)?.result ?? mergedResult(answer, null, null);
		if (answer.success && filed(file)) {
			writePhotoAnalysis(file.job_id!, file.phase!, file.id, toCloudForm(result, now())).then(
				(written) => written.success || console.error('Failed to write the analysis to the cloud:', written.error),
				(error) => console.error('Failed to write the analysis to the cloud:', error)
			);
		}
		const overlay = answer.overlay_metadata;
		const taken = overlay?.has_overlay && file.cloud_filename ? readCaptureTime(overlay.timestamp) : null;
		if (taken) {
			store.renameCloudFile(file.id, file.cloud_filename, { time: taken }).catch((error) => console.error('Failed to rename the cloud file:', error));
		}
		if (!answer.success) return { result: null, message: answer.error || WITH_ERRORS, ok: false };
		return { result, message: SAVED, ok: true };
	} catch (error) {
		return { result: null, message: reasonText(error), ok: false };
	}
}
