// Escalating a job phase to the office's review: one submission document,
// written at most once per submission id however often the user retries,
// then the job's own fields. Failures come back in the result, never thrown.

import { cloud, collectionName, documentPath, getDb, isFirebaseInitialized } from '$lib/cloud/firebase';
import type { CloudError } from '$lib/cloud/port';
import { announceJobChange } from './feed';
import { OFFICE_TIMEOUT_TEXT, withOfficeTimeout } from '$lib/cloud/office';

export interface ValidationResult {
	photoId: string;
	passed: boolean;
	qualityOk: boolean;
	relevanceOk: boolean;
	issues?: string[];
	reason?: string;
}

export interface EscalationResult {
	success: boolean;
	submissionRecorded: boolean;
	submissionId?: string;
	error?: string;
}

export const RECORDED_BUT_NOT_UPDATED = "The office has your submission, but the job's status didn't update: ";

export function newSubmissionId(): string {
	return cloud().newDocId(getDb(), collectionName('phase_submissions'));
}

const code = (error: unknown) => (error as CloudError | undefined)?.code;

/** Whether the submission exists; a refused read counts as not there. */
async function submissionExists(path: string): Promise<boolean> {
	try {
		return (await withOfficeTimeout(cloud().getDoc(getDb(), path, { fromServer: true }))).exists;
	} catch (error) {
		if (code(error) === 'permission-denied') return false;
		throw error;
	}
}

export async function escalatePhase(
	jobId: string,
	phase: string,
	mediaFileIds: string[],
	submittedBy: string,
	validationResults: ValidationResult[],
	reason: string,
	tenantId: string,
	options: { submissionId?: string; installationType?: string } = {}
): Promise<EscalationResult> {
	if (!isFirebaseInitialized()) return { success: false, submissionRecorded: false, error: 'Firebase not initialized' };
	const submissionId = options.submissionId || newSubmissionId();
	const path = documentPath('phase_submissions', submissionId);
	let submissionRecorded = false;
	try {
		if (!(await submissionExists(path))) {
			const submission: Record<string, unknown> = {
				jobId,
				phase,
				status: 'escalated',
				mediaFileIds,
				submittedBy,
				submittedAt: cloud().serverTimestamp(),
				notes: `Escalated to admin review: ${reason}`,
				validationResults: validationResults.map((result) => ({
					photoId: result.photoId,
					passed: result.passed,
					qualityOk: result.qualityOk,
					relevanceOk: result.relevanceOk,
					issues: result.issues ?? [],
					reason: result.reason ?? ''
				})),
				escalationReason: reason,
				tenantId
			};
			if (options.installationType) submission.installationType = options.installationType;
			try {
				await withOfficeTimeout(cloud().setDoc(getDb(), path, submission));
			} catch (error) {
				// A write refused because the document is already there (an earlier try that did land) is fine.
				if (code(error) !== 'permission-denied' || !(await submissionExists(path))) throw error;
			}
		}
		submissionRecorded = true;
		const now = new Date().toISOString();
		await withOfficeTimeout(
			cloud().updateDoc(getDb(), documentPath('jobs', jobId), {
				[`phases.${phase}.status`]: 'escalated',
				reviewStatus: 'pending_review',
				[`workflowState.stageExecutions.${phase}.status`]: 'submitted',
				[`workflowState.stageExecutions.${phase}.submittedAt`]: now,
				[`workflowState.stageExecutions.${phase}.submittedBy`]: submittedBy,
				[`workflowState.stageExecutions.${phase}.notes`]: 'Escalated to admin review',
				'workflowState.currentStageStatus': 'submitted',
				'workflowState.lastUpdatedAt': now,
				updatedAt: cloud().serverTimestamp()
			})
		);
		console.log(`[Escalation] Phase ${phase} of job ${jobId} escalated as ${submissionId}`);
		announceJobChange({ type: 'modified', job: { id: jobId, tenantId }, timestamp: Date.now() });
		return { success: true, submissionRecorded: true, submissionId };
	} catch (error) {
		const message = code(error) === 'unavailable' ? OFFICE_TIMEOUT_TEXT : (error as Error)?.message || 'Failed to escalate phase';
		return {
			success: false,
			submissionRecorded,
			submissionId,
			error: submissionRecorded ? RECORDED_BUT_NOT_UPDATED + message : message
		};
	}
}
