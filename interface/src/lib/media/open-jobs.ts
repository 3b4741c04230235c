// The jobs a photo can be filed to: for administrators a live query of the
// company's open jobs, for everyone else the jobs the real-time
// subscriptions keep. Completed and cancelled jobs never take photos.

import { cloud, getDb, isFirebaseInitialized } from '$lib/cloud/firebase';
import { where } from '$lib/cloud/port';
import { isArchivedJob } from '$lib/job-records/statuses';
import type { Doc } from '$lib/realtime/stores';
import { text } from '$lib/records/read';

export const OPEN_JOB_STATUSES = ['pending', 'scheduled', 'in_progress', 'on_hold'];

export interface JobChoice {
	id: string;
	customerName: string;
	postcode: string;
	installationType: string | null;
	status: string;
}

export function jobChoice(job: Doc): JobChoice {
	return {
		id: job.id,
		customerName: text(job.customerName) || 'Unknown',
		postcode: text(job.postcode),
		installationType: text(job.installationType) || null,
		status: text(job.status) || 'pending'
	};
}

/** The jobs offered for filing a photo. */
export const assignableJobs = (jobs: readonly Doc[]): JobChoice[] =>
	jobs.filter((job) => job.status !== 'completed' && job.status !== 'cancelled').map(jobChoice);

/** "Customer - postcode (type)", the type "unknown" when the job has none. */
export const jobChoiceText = (job: JobChoice) => `${job.customerName} - ${job.postcode} (${job.installationType ?? 'unknown'})`;

/** Watches the company's open, unarchived jobs; returns the stop. Without a cloud session nothing is watched. */
export function watchOpenJobs(onJobs: (jobs: Doc[]) => void): () => void {
	if (!isFirebaseInitialized()) return () => {};
	return cloud().onQuery(
		getDb(),
		'jobs',
		[where('status', 'in', OPEN_JOB_STATUSES)],
		{},
		(snapshot) =>
			onJobs(
				snapshot.documents.filter((document) => document.data && !isArchivedJob(document.data)).map((document) => ({ id: document.id, ...document.data }))
			),
		(error) => console.error('Failed to watch open jobs:', error)
	);
}
