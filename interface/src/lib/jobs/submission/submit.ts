// Sending one phase to the office: the checked road (the office's photo check,
// escalating to an administrator after the second failed check) and the
// direct road to an administrator. Each returns what the dialog shows; the
// submission ids live in `SubmissionIds` so that retries reuse them.

import { reasonText } from '$lib/native';
import type { EscalationResult, ValidationResult } from '$lib/job-records';
import { withStageSubmitted, type WorkflowState } from '$lib/jobs/job-view';
import type { CheckOutcome, PhotoCheck } from './check-reply';
import type { CheckRequest } from './check-client';
import { shortfallText, type UploadCheck } from './upload-check';

export type SubmissionKind = 'auto' | 'escalate';

/** One id per phase and kind, made on first use and kept until the office has it. */
export class SubmissionIds {
	#ids = new Map<string, string>();
	constructor(private readonly make: () => string) {}
	get(phase: string, kind: SubmissionKind): string {
		const key = `${kind}:${phase}`;
		let id = this.#ids.get(key);
		if (!id) this.#ids.set(key, (id = this.make()));
		return id;
	}
	forget(phase: string, kind: SubmissionKind): void {
		this.#ids.delete(`${kind}:${phase}`);
	}
}

export interface EscalationRequest {
	phase: string;
	photoIds: string[];
	results: ValidationResult[];
	reason: string;
	submissionId: string;
}

export interface SubmitDeps {
	ids: SubmissionIds;
	uploadCheck: (photoIds: string[]) => Promise<UploadCheck>;
	/** The check, sent again while the office is still filing photos. */
	check: (request: CheckRequest) => Promise<CheckOutcome>;
	escalate: (request: EscalationRequest) => Promise<EscalationResult>;
	manifest: (phase: string) => Promise<unknown>;
	now: () => number;
}

export interface PhaseToSend {
	jobId: string;
	phase: { id: string; label: string };
	photoIds: string[];
	tasks: { done: number; total: number };
	notes: string;
	userId: string | null;
	workflow: WorkflowState | null;
	/** Failed checks so far of this phase. */
	failCount: number;
	/** The results of the last check, for a direct escalation. */
	lastResults: PhotoCheck[];
}

/** What the dialog shows after a try: a closed dialog with a notice, or a title and message. */
export type SubmitResult =
	| { closed: true; notice: string; noticeMs: number; warning: string | null; workflow: WorkflowState | null; failCount: number }
	| { closed: false; title: string; message: string; results: PhotoCheck[]; failCount: number };

const stay = (title: string, message: string, send: PhaseToSend, results: PhotoCheck[] = [], failCount = send.failCount): SubmitResult => ({
	closed: false,
	title,
	message,
	results,
	failCount
});

const asValidation = (results: PhotoCheck[]): ValidationResult[] =>
	results.map(({ photoId, passed, qualityOk, relevanceOk, issues, reason }) => ({ photoId, passed, qualityOk, relevanceOk, issues, reason }));

async function manifestQuietly(deps: SubmitDeps, phase: string) {
	try {
		await deps.manifest(phase);
	} catch (error) {
		console.warn('[Jobs] The phase manifest could not be written:', error);
	}
}

export const NOT_UPLOADED_TAIL = ' The office checks the photos it holds, so the phase stays pending until they upload. Try again when you have signal.';
export const SYNC_AGAIN_TAIL = ' Sync again when you have signal so the office can see them.';

/**
 * Checks and submits a phase. `onChecking` tells the dialog when the office
 * check starts (after the uploads are counted).
 */
export async function validateAndSubmit(send: PhaseToSend, deps: SubmitDeps, onChecking: () => void = () => {}): Promise<SubmitResult> {
	const { phase, photoIds } = send;
	if (!send.userId) return stay('Validation Failed', 'Not logged in', send);
	if (photoIds.length === 0) return stay('Validation Failed', 'No photos to submit. Please add at least one photo.', send);
	try {
		const uploads = await deps.uploadCheck(photoIds);
		if (uploads.pending.length > 0) return stay('Photos not uploaded', shortfallText(uploads) + NOT_UPLOADED_TAIL, send);
		onChecking();
		const notes = send.notes.trim() || `${phase.label} submitted from the solvaro app. ${send.tasks.done}/${send.tasks.total} tasks complete.`;
		const outcome = await deps.check({ jobId: send.jobId, phase: phase.id, submissionId: deps.ids.get(phase.id, 'auto'), photoIds, notes });
		switch (outcome.kind) {
			case 'pending_upload':
				return stay(
					'Photos still being filed',
					`The office system hasn't filed ${outcome.missing.length} of these photos yet. Wait a minute and submit again.`,
					send
				);
			case 'not_open':
				if (outcome.idInUse) deps.ids.forget(phase.id, 'auto');
				return stay('Not submitted', outcome.reason, send);
			case 'unavailable':
				return stay('Not checked', outcome.message, send);
			case 'refused':
				return stay('Not submitted', outcome.message, send);
			case 'submitted': {
				deps.ids.forget(phase.id, 'auto');
				await manifestQuietly(deps, phase.id);
				const workflow = withStageSubmitted(send.workflow, send.jobId, phase.id, {
					by: send.userId,
					notes: 'Sent to the office for approval',
					now: deps.now()
				});
				return {
					closed: true,
					notice: `${phase.label} sent to the office for approval. All ${outcome.results.length} photo(s) passed the check.`,
					noticeMs: 8000,
					warning: null,
					workflow,
					failCount: 0
				};
			}
			case 'failed':
				return await afterFailedCheck(send, deps, outcome.failCount, outcome.results);
		}
	} catch (error) {
		return stay('Not submitted', reasonText(error), send);
	}
}

async function afterFailedCheck(send: PhaseToSend, deps: SubmitDeps, failCount: number, results: PhotoCheck[]): Promise<SubmitResult> {
	const { phase } = send;
	const failed = results.filter((result) => !result.passed);
	if (failCount < 2) {
		return stay(
			'Validation Failed',
			`${failed.length} photo(s) failed validation. Please fix the issues and try again. (Attempt ${failCount}/2)`,
			send,
			results,
			failCount
		);
	}
	const issues = failed.map((result) => result.issues.join(', ')).join('; ');
	const escalation = await deps.escalate({
		phase: phase.id,
		photoIds: send.photoIds,
		results: asValidation(results),
		reason: `Auto-escalated after ${failCount} failed validation attempts. Issues: ${issues}`,
		submissionId: deps.ids.get(phase.id, 'escalate')
	});
	if (!escalation.success) {
		return stay(
			'Not sent to the office',
			`Validation failed again and the phase couldn't be sent for admin review: ${escalation.error || 'unknown error'}. Try again.`,
			send,
			results,
			failCount
		);
	}
	deps.ids.forget(phase.id, 'escalate');
	await manifestQuietly(deps, phase.id);
	const workflow = send.workflow
		? withStageSubmitted(send.workflow, send.jobId, phase.id, { by: send.userId ?? '', notes: 'Escalated to admin review', now: deps.now() })
		: null;
	return {
		closed: true,
		notice: `${phase.label} submitted for admin review. ${failed.length} photo(s) flagged.`,
		noticeMs: 8000,
		warning: null,
		workflow,
		failCount
	};
}

/** Sends the phase to an administrator without the check; photos still uploading only warn. */
export async function skipValidation(send: PhaseToSend, deps: SubmitDeps): Promise<SubmitResult> {
	const { phase } = send;
	if (!send.userId) return stay('Not sent to the office', 'Not logged in', send);
	try {
		const uploads = await deps.uploadCheck(send.photoIds);
		const escalation = await deps.escalate({
			phase: phase.id,
			photoIds: send.photoIds,
			results: asValidation(send.lastResults),
			reason: send.notes.trim() || 'Manually escalated by user',
			submissionId: deps.ids.get(phase.id, 'escalate')
		});
		if (!escalation.success) {
			return stay('Not sent to the office', `Not sent for admin review: ${escalation.error || 'unknown error'}. Try again.`, send, send.lastResults);
		}
		deps.ids.forget(phase.id, 'escalate');
		const workflow = send.workflow
			? withStageSubmitted(send.workflow, send.jobId, phase.id, { by: send.userId, notes: 'Manually escalated to admin', now: deps.now() })
			: null;
		return {
			closed: true,
			notice: `${phase.label} submitted for admin review.`,
			noticeMs: 5000,
			warning: uploads.pending.length > 0 ? shortfallText(uploads) + SYNC_AGAIN_TAIL : null,
			workflow,
			failCount: send.failCount
		};
	} catch (error) {
		return stay('Not sent to the office', reasonText(error), send, send.lastResults);
	}
}
