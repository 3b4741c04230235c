// The one line the office reads after a review or an assignment: what the
// web service did and whom it told.

import type { AssignResult, ReviewResult } from './review-client';

export function describeReview(result: ReviewResult): string {
	if (!result.changed) return 'Already decided this way: nothing was changed.';
	const verb = result.decision === 'reject' ? 'Sent back' : 'Approved';
	if (result.jobUpdated) {
		return `${verb}.${result.push.status === 'triggered' ? ' A notification to the installer was triggered.' : ''}`;
	}
	return `${verb}.${result.note ? ` ${result.note}` : ''}`;
}

function emailPart({ status, to, error }: AssignResult['email']): string {
	if (status === 'sent') return to ? `emailed at ${to}` : 'emailed';
	if (status === 'no_address') return 'not emailed: they have no email address';
	return `not emailed: ${error || 'the email failed'}`;
}

/** `chosenName` is the name picked in the list, for a reply without one. */
export function describeAssignment(result: AssignResult, chosenName: string): string {
	const who = result.job.assignedToName || chosenName || 'The subcontractor';
	const push = result.push.status === 'triggered' ? 'a notification to their app was triggered' : 'no app notification was triggered';
	return `${who} has the job: ${emailPart(result.email)}; ${push}.${result.needsDate ? ' It has no date yet.' : ''}`;
}
