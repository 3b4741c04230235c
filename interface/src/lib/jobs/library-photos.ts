// Library photos filed to a job's phase: which ones the picker offers, and the
// title each gets.

import { codeOf, JOB_PHOTO_TITLE_PHASES, JOB_PHOTO_TITLE_TYPES } from '$lib/media/installation-codes';
import type { MediaFile } from '$lib/native';

/** The title a library photo gets when filed to a job's phase: type, phase, UTC date and time. */
export function libraryPhotoTitle(installationType: string, phase: string, now: number): string {
	const stamp = new Date(now).toISOString();
	const date = stamp.slice(0, 10).replaceAll('-', '');
	const time = stamp.slice(11, 19).replaceAll(':', '');
	return `${codeOf(JOB_PHOTO_TITLE_TYPES, installationType)}_${codeOf(JOB_PHOTO_TITLE_PHASES, phase)}_${date}_${time}`;
}

/** The library photos the picker offers: unassigned ones, then photos and compliance photos, without this job's. */
export function joinLibrary(listings: MediaFile[][], jobId: string): MediaFile[] {
	const seen = new Set<string>();
	const joined: MediaFile[] = [];
	for (const file of listings.flat()) {
		if (file.job_id === jobId || seen.has(file.id)) continue;
		seen.add(file.id);
		joined.push(file);
	}
	return joined;
}
