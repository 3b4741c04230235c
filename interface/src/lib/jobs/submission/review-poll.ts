// Watching a submitted phase for the office's decision: what one read of the
// job document changes and which notices it raises.

import type { WorkflowState } from '$lib/jobs/job-view';

export const REVIEW_POLL_MS = 60_000;
export const NOTICE_MS = 10_000;

export interface ReviewNotice {
	title: string;
	text: string;
	/** Offers "View Details" (the checklist). */
	details: boolean;
}

/** Whether any stage of the local state waits for the office. */
export const awaitingReview = (state: WorkflowState | null) => !!state && Object.values(state.stageExecutions).some((stage) => stage.status === 'submitted');

/**
 * The outcome of one poll: the remote state replaces the local one, and each
 * stage the screen held as submitted that the office decided raises a notice.
 * Nothing changes when either side holds no state.
 */
export function applyPoll(
	local: WorkflowState | null,
	remote: WorkflowState | null,
	labelOf: (phase: string) => string
): { state: WorkflowState | null; notices: ReviewNotice[] } {
	if (!local || !remote) return { state: local, notices: [] };
	const notices: ReviewNotice[] = [];
	for (const [phase, stage] of Object.entries(local.stageExecutions)) {
		if (stage.status !== 'submitted') continue;
		const decided = remote.stageExecutions[phase];
		if (decided?.status === 'approved') {
			notices.push({ title: 'Phase Approved!', text: `${labelOf(phase)} has been approved!`, details: false });
		} else if (decided?.status === 'rejected') {
			notices.push({
				title: 'Revision Required',
				text: `${labelOf(phase)} needs revision: ${decided.rejectionReason || 'See details'}`,
				details: true
			});
		}
	}
	return { state: remote, notices };
}
