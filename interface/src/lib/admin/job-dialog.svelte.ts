// The all-jobs screen's job dialog: one job at a time, its phase submissions,
// the assignment and the status move. A reply that comes back after the
// dialog moved on to another job changes only the message lines, never the
// job now shown.

import { cloud, collectionName, currentCloudUser, getDb, isFirebaseInitialized } from '$lib/cloud/firebase';
import { where } from '$lib/cloud/port';
import { moveJobStatus } from '$lib/job-records/statuses';
import { dialog, reasonText } from '$lib/native';
import { describeAssignment, describeReview } from './describe';
import { byNewest, choiceName, readJobSubmission, type AdminJob, type JobSubmission, type SubcontractorChoice } from './job-view';
import { assignJob, reviewPhase, type Decision } from './review-client';

export const ARCHIVED_WHILE_OPEN = 'This job was archived on the website while it was open here.';
export const ARCHIVED_NO_MOVE = 'This job was archived on the website. Restore it there before moving it.';

export class JobDialog {
	job = $state<AdminJob | null>(null);
	archived = $state(false);
	submissions = $state<JobSubmission[]>([]);
	/** The chosen subcontractor's user id; '' for none. */
	choice = $state('');
	assigning = $state(false);
	moving = $state(false);
	/** The submission whose decision is on its way. */
	busySubmission = $state<string | null>(null);
	assignError = $state<string | null>(null);
	assignResult = $state<string | null>(null);
	statusError = $state<string | null>(null);
	reviewError = $state<string | null>(null);
	reviewResult = $state<string | null>(null);

	open(job: AdminJob): void {
		this.job = { ...job };
		this.archived = false;
		this.choice = job.assignedSubcontractorId ?? '';
		this.submissions = [];
		this.assignError = this.assignResult = this.statusError = this.reviewError = this.reviewResult = null;
		void this.loadSubmissions(job.id);
	}

	close(): void {
		this.job = null;
		this.submissions = [];
	}

	/** A new snapshot: the open job's fields follow it; archived, it stays open and says so. */
	follow(jobs: readonly AdminJob[], archivedIds: ReadonlySet<string>): void {
		const open = this.job;
		if (!open) return;
		if (archivedIds.has(open.id)) {
			this.archived = true;
			return;
		}
		const fresh = jobs.find((job) => job.id === open.id);
		if (fresh) this.job = { ...fresh };
	}

	/** Leaves the list as it was when the query fails. */
	async loadSubmissions(jobId: string): Promise<void> {
		if (!isFirebaseInitialized()) return;
		try {
			const snapshot = await cloud().getDocs(getDb(), collectionName('phase_submissions'), [where('jobId', '==', jobId)]);
			if (this.job?.id !== jobId) return;
			this.submissions = byNewest(
				snapshot.documents.map((d) => readJobSubmission(d.id, d.data ?? {})),
				(s) => s.submittedAt
			);
		} catch (error) {
			console.warn('[Admin] Could not load the phase submissions:', error);
		}
	}

	async decide(submission: JobSubmission, decision: Decision, reason = ''): Promise<void> {
		const jobId = this.job?.id;
		if (!jobId) return;
		this.busySubmission = submission.id;
		this.reviewError = this.reviewResult = null;
		try {
			const result = await reviewPhase(jobId, submission.phase, decision, submission.id, reason);
			this.reviewResult = describeReview(result);
			if (this.job?.id === jobId) {
				if (result.job.status) this.job.status = result.job.status;
				await this.loadSubmissions(jobId);
			}
		} catch (error) {
			this.reviewError = reasonText(error, 'The review could not be saved.');
		} finally {
			if (this.busySubmission === submission.id) this.busySubmission = null;
		}
	}

	async assign(choices: readonly SubcontractorChoice[]): Promise<void> {
		const job = this.job;
		const chosen = choices.find((c) => c.id === this.choice);
		if (!job || !chosen) return;
		this.assigning = true;
		this.assignError = this.assignResult = null;
		try {
			const result = await assignJob(job.id, chosen.id);
			this.assignResult = describeAssignment(result, choiceName(chosen));
			if (this.job?.id === job.id) {
				this.job.assignedSubcontractorId = result.job.assignedSubcontractorId || chosen.id;
				if (result.job.status) this.job.status = result.job.status;
			}
		} catch (error) {
			this.assignError = reasonText(error, 'The job could not be assigned.');
		} finally {
			this.assigning = false;
		}
	}

	/** True when the status list should go back to the job's own status. */
	async move(status: string): Promise<boolean> {
		const job = this.job;
		if (!job || this.moving || status === job.status) return false;
		this.statusError = null;
		if (this.archived) {
			this.statusError = ARCHIVED_NO_MOVE;
			return true;
		}
		this.moving = true;
		try {
			if (status === 'cancelled') {
				const yes = await dialog.ask(`Cancel job #${job.reference}?`, { title: 'Cancel job', kind: 'warning' });
				if (!yes) return true;
			}
			await moveJobStatus(getDb(), job.id, status, { byUserId: currentCloudUser()?.uid ?? '' });
			if (this.job?.id === job.id) this.job.status = status;
			return false;
		} catch (error) {
			this.statusError = reasonText(error, 'Status change failed');
			return true;
		} finally {
			this.moving = false;
		}
	}
}
