// The job's own status buttons ("Update Status"), and sending the whole job
// to the office's review queue with its first phase that is not approved.

import { reasonText } from '$lib/native';
import type { EscalationResult } from '$lib/job-records';
import { shortfallText, type UploadCheck } from './upload-check';
import { SYNC_AGAIN_TAIL, type EscalationRequest, type SubmissionIds } from './submit';

export interface StatusButton {
	label: string;
	next: string;
	busy: string;
}

const BUTTONS: Readonly<Record<string, StatusButton>> = {
	draft: { label: 'Mark Scheduled', next: 'scheduled', busy: 'Updating...' },
	scheduled: { label: 'Start Job', next: 'in_progress', busy: 'Starting...' },
	in_progress: { label: 'Submit for Review', next: 'pending_review', busy: 'Submitting...' },
	approved: { label: 'Mark Completed', next: 'completed', busy: 'Completing...' }
};

const FINISHED = new Set(['completed', 'ready_for_certificate', 'certificate_issued', 'under_warranty', 'cancelled']);

/** Whether the card shows at all for a job in `status`. */
export const statusCardShown = (status: string) => !FINISHED.has(status);

export const statusButton = (status: string): StatusButton | null => (Object.prototype.hasOwnProperty.call(BUTTONS, status) ? BUTTONS[status] : null);

export interface StatusChangeDeps {
	ids: SubmissionIds;
	hasDatabase: () => boolean;
	userId: () => string | null;
	writeStatus: (status: string, userId: string) => Promise<void>;
	uploadCheck: (photoIds: string[]) => Promise<UploadCheck>;
	escalate: (request: EscalationRequest) => Promise<EscalationResult>;
}

export interface ReviewJob {
	/** The phases in order with their states. */
	phases: { id: string; state: string }[];
	photoIds: string[];
	checklistProgress: number | null;
}

/** What the card shows afterwards; `status` is the job's new status when it moved. */
export interface StatusChangeResult {
	status: string | null;
	success: { text: string; ms: number } | null;
	warning: string | null;
	error: string | null;
}

const failed = (error: string): StatusChangeResult => ({ status: null, success: null, warning: null, error });

export async function changeStatus(next: string, job: ReviewJob, deps: StatusChangeDeps): Promise<StatusChangeResult> {
	if (!deps.hasDatabase()) return failed('Database not available');
	const userId = deps.userId();
	if (!userId) return failed('Not logged in');
	try {
		if (next !== 'pending_review') {
			await deps.writeStatus(next, userId);
			return { status: next, success: { text: `Status updated to ${next.replace('_', ' ')}`, ms: 3000 }, warning: null, error: null };
		}
		const phase = job.phases.find((entry) => entry.state !== 'approved');
		if (!phase) return failed('Every phase of this job is already approved.');
		const uploads = await deps.uploadCheck(job.photoIds);
		const submissionId = deps.ids.get(phase.id, 'escalate');
		const escalation = await deps.escalate({
			phase: phase.id,
			photoIds: job.photoIds,
			results: [],
			reason: `Submitted from solvaro app. Checklist ${job.checklistProgress ?? 0}% complete.`,
			submissionId
		});
		if (!escalation.success) {
			return failed(`Not submitted for review: ${escalation.error || 'unknown error'}. Tap Submit for Review to try again.`);
		}
		try {
			await deps.writeStatus(next, userId);
		} catch (error) {
			return failed(`The office has your submission, but the job's status didn't update: ${reasonText(error)}. Tap Submit for Review to try again.`);
		}
		deps.ids.forget(phase.id, 'escalate');
		return {
			status: next,
			success: { text: 'Submitted for review. It is in the office review queue.', ms: 5000 },
			warning: uploads.pending.length > 0 ? shortfallText(uploads) + SYNC_AGAIN_TAIL : null,
			error: null
		};
	} catch (error) {
		return failed(reasonText(error));
	}
}
