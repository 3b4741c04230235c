// The web service's phase review and job assignment: the office's decisions
// go through it so that it can notify the installer. The readers are pure and
// take whatever the website sends: a field of the wrong type reads as its
// default, never as a broken screen.

import { authorisedFetch, endpoints, type ApiInit } from '$lib/website';
import { fields, hasText, numOrNull, text, textOrNull, texts, type Json } from '$lib/records/read';

export type Phase = 'pre_install' | 'mid_install' | 'post_install';
export type Decision = 'approve' | 'reject';

export interface ModelCheck {
	suggestion: 'approve' | 'check';
	passed: number;
	total: number;
	model: string;
	checkedAt: string | null;
}

export interface PhotoCheck {
	photoId: string;
	passed: boolean;
	issues: string[];
	reason: string;
	confidence: number | null;
}

/** A phase sent in for review, as the web service lists it. */
export interface PhaseSubmission {
	id: string;
	jobId: string;
	phase: Phase;
	status: 'submitted' | 'escalated';
	submittedBy: string;
	submittedAt: string | null;
	notes: string;
	escalationReason: string;
	mediaFileIds: string[];
	/** False once a newer submission of the same phase came in. */
	reviewable: boolean;
	modelCheck: ModelCheck | null;
	photoChecks: PhotoCheck[];
}

export interface JobSummary {
	id: string;
	trackingNumber: string;
	status: string;
	installStage: string;
	currentPhase: string;
	reviewStatus: string;
	assignedSubcontractorId: string;
	assignedToName: string;
}

export interface PushResult {
	status: 'triggered' | 'not_triggered';
	detail: string;
}

export interface ReviewResult {
	changed: boolean;
	decision: Decision;
	jobUpdated: boolean;
	note: string | null;
	job: JobSummary;
	push: PushResult;
}

export interface AssignResult {
	needsDate: boolean;
	job: JobSummary;
	email: { status: 'sent' | 'no_address' | 'failed'; to: string | null; error: string | null };
	push: PushResult;
}

export const readPhase = (value: unknown): Phase => (value === 'mid_install' || value === 'post_install' ? value : 'pre_install');

function readModelCheck(value: unknown): ModelCheck | null {
	if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
	const check = value as Json;
	return {
		suggestion: check.suggestion === 'approve' ? 'approve' : 'check',
		passed: numOrNull(check.passed) ?? 0,
		total: numOrNull(check.total) ?? 0,
		model: text(check.model),
		checkedAt: textOrNull(check.checkedAt)
	};
}

function readPhotoChecks(value: unknown): PhotoCheck[] {
	if (!Array.isArray(value)) return [];
	return value.flatMap((entry) => {
		const check = fields(entry);
		if (typeof check.photoId !== 'string' || !check.photoId) return [];
		return [
			{
				photoId: check.photoId,
				passed: check.passed === true,
				issues: texts(check.issues),
				reason: text(check.reason),
				confidence: numOrNull(check.confidence)
			}
		];
	});
}

/** One listed submission; null for an entry without an id. */
export function readPhaseSubmission(value: unknown): PhaseSubmission | null {
	const entry = fields(value);
	if (typeof entry.id !== 'string' || !entry.id) return null;
	return {
		id: entry.id,
		jobId: text(entry.jobId),
		phase: readPhase(entry.phase),
		status: entry.status === 'submitted' ? 'submitted' : 'escalated',
		submittedBy: text(entry.submittedBy),
		submittedAt: textOrNull(entry.submittedAt),
		notes: text(entry.notes),
		escalationReason: text(entry.escalationReason),
		mediaFileIds: texts(entry.mediaFileIds),
		reviewable: entry.reviewable !== false,
		modelCheck: readModelCheck(entry.modelCheck),
		photoChecks: readPhotoChecks(entry.photoChecks)
	};
}

export function readPhaseSubmissions(body: unknown): PhaseSubmission[] {
	const list = fields(body).submissions;
	if (!Array.isArray(list)) return [];
	return list.map(readPhaseSubmission).filter((entry): entry is PhaseSubmission => entry !== null);
}

const SUMMARY_KEYS = ['id', 'trackingNumber', 'status', 'installStage', 'currentPhase', 'reviewStatus', 'assignedSubcontractorId', 'assignedToName'] as const;

export function readJobSummary(value: unknown): JobSummary {
	const job = fields(value);
	return Object.fromEntries(SUMMARY_KEYS.map((key) => [key, text(job[key])])) as unknown as JobSummary;
}

function readPush(value: unknown): PushResult {
	const push = fields(value);
	return { status: push.status === 'triggered' ? 'triggered' : 'not_triggered', detail: text(push.detail) };
}

export function readReviewResult(value: unknown): ReviewResult {
	const reply = fields(value);
	return {
		changed: reply.changed !== false,
		decision: reply.decision === 'reject' ? 'reject' : 'approve',
		jobUpdated: reply.jobUpdated === true,
		note: typeof reply.note === 'string' && reply.note !== '' ? reply.note : null,
		job: readJobSummary(reply.job),
		push: readPush(fields(reply.notifications).push)
	};
}

export function readAssignResult(value: unknown): AssignResult {
	const reply = fields(value);
	const notifications = fields(reply.notifications);
	const email = fields(notifications.email);
	return {
		needsDate: reply.needsDate === true,
		job: readJobSummary(reply.job),
		email: {
			status: email.status === 'sent' || email.status === 'no_address' ? email.status : 'failed',
			to: textOrNull(email.to),
			error: textOrNull(email.error)
		},
		push: readPush(notifications.push)
	};
}

/** The reply's JSON body; a refused reply fails with its own sentence or its status. */
async function answer(response: Response): Promise<unknown> {
	const body: unknown = await response.json().catch(() => null);
	if (response.ok) return body;
	const { message, error } = fields(body);
	throw new Error(hasText(message) ? message : hasText(error) ? error : `The website answered ${response.status}`);
}

/** How a request reaches the website: the signed-in client, or a test's own. */
export type Send = (url: string, init?: ApiInit) => Promise<Response>;

const post = (send: Send, url: string, body: Json) => send(url, { method: 'POST', body: JSON.stringify(body) });

export async function listPhaseSubmissions(send: Send = authorisedFetch): Promise<PhaseSubmission[]> {
	return readPhaseSubmissions(await answer(await send(endpoints.phaseSubmissions)));
}

/** A reason goes only when it has text, and then trimmed. */
export async function reviewPhase(
	jobId: string,
	phase: string,
	decision: Decision,
	submissionId: string,
	reason = '',
	send: Send = authorisedFetch
): Promise<ReviewResult> {
	const trimmed = reason.trim();
	const body: Json = { decision, submissionId, ...(trimmed ? { reason: trimmed } : {}) };
	return readReviewResult(await answer(await post(send, endpoints.phaseReview(jobId, phase), body)));
}

export async function assignJob(jobId: string, subcontractorUid: string, send: Send = authorisedFetch): Promise<AssignResult> {
	return readAssignResult(await answer(await post(send, endpoints.jobAssign(jobId), { subcontractorUid })));
}
