// The jobs a capture can be filed to, and what the phone's sheet says when
// there are none.

import type { JobChoice } from '$lib/media/open-jobs';

export const CAPTURE_PHASES = ['pre_install', 'mid_install', 'post_install'] as const;

/** A `phase` query value the screen takes; anything else leaves the choice alone. */
export const isCapturePhase = (phase: string | null): phase is (typeof CAPTURE_PHASES)[number] =>
	(CAPTURE_PHASES as readonly (string | null)[]).includes(phase);

/** The phone's phase chip steps through the three phases and starts again. */
export const nextPhase = (phase: string): string => CAPTURE_PHASES[(CAPTURE_PHASES.indexOf(phase as never) + 1) % CAPTURE_PHASES.length];

export const jobOptionText = (job: JobChoice): string => `${job.customerName} - ${job.postcode}`;

/** Why the sheet lists no job: no cloud session, nothing synced, or nothing open. */
export function emptyJobsText(authError: string | null, allJobs: number): string {
	if (authError) {
		return `This device has no Firebase session (${authError}), so every job read is denied. Sign out and sign back in to restore it.`;
	}
	if (allJobs === 0) return 'No jobs have reached this device yet. Pull the Jobs tab to sync.';
	return `None of your ${allJobs} jobs are open — completed and cancelled jobs cannot take new photos.`;
}
