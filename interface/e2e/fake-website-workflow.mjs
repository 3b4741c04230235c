// What the company's website writes on a job's cloud document as one of its
// phases goes through review: the workflow state the job screen reads its
// phase locks and the review poll from. Each write is {path, fields}, the
// fields named by dotted paths as a document update names them.

/**
 * A phase the office's photo check filed for review, as the app marks it
 * submitted itself.
 * @param {string} jobId @param {string} phase @param {string} by the installer's uid @param {string} at ISO time
 */
export function phaseFiled(jobId, phase, by, at) {
	return {
		path: `jobs/${jobId}`,
		fields: {
			[`workflowState.stageExecutions.${phase}`]: { status: 'submitted', submittedAt: at, submittedBy: by, notes: 'Sent to the office for approval' },
			'workflowState.currentStage': phase,
			'workflowState.currentStageStatus': 'submitted',
			'workflowState.lastUpdatedAt': at,
			reviewStatus: 'pending_review',
			updatedAt: at
		}
	};
}

/**
 * The office's decision on a filed phase: approved, or sent back with its
 * reason; `status` is the job's status the review answers with.
 * @param {string} jobId @param {string} phase @param {{ decision: string, reason?: string, by: string, at: string, status: string }} decided
 */
export function phaseDecided(jobId, phase, { decision, reason, by, at, status }) {
	const outcome = decision === 'approve' ? 'approved' : 'rejected';
	const stage = `workflowState.stageExecutions.${phase}`;
	const sentBack = outcome === 'rejected' ? { [`${stage}.rejectionReason`]: reason ?? '', [`${stage}.rejectedBy`]: by, [`${stage}.rejectedAt`]: at } : {};
	return {
		path: `jobs/${jobId}`,
		fields: {
			[`${stage}.status`]: outcome,
			...sentBack,
			'workflowState.currentStage': phase,
			'workflowState.currentStageStatus': outcome,
			'workflowState.lastUpdatedAt': at,
			reviewStatus: outcome,
			status,
			updatedAt: at
		}
	};
}
