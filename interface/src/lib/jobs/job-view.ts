// A job as the job detail screen holds it (snake_case), built from the live
// `jobs` store's record or from a direct read of its document, with the
// workflow template and state that ride on the document. Mistyped fields read
// their defaults. Pure: the clock is passed in.

import { documentIso } from '$lib/cloud/document-time';
import { isObject, text, type Json } from '$lib/records/read';
import { readJobDocument } from '$lib/job-records/job-document';

export interface DetailJob {
	id: string;
	tenant_id: string;
	address: string;
	postcode: string;
	customer_name: string;
	customer_email: string | null;
	customer_phone: string | null;
	installation_type: string;
	status: string;
	assigned_subcontractor_id: string | null;
	workflow_id: string | null;
	created_at: string;
	updated_at: string;
	scheduled_date: string | null;
	completed_at: string | null;
	notes: string | null;
}

export interface Requirement {
	id: string;
	type: string;
	name: string;
	minPhotos: number | null;
	required: boolean;
	description: string;
}

export interface TemplatePhase {
	id: string;
	name: string;
	requirements: Requirement[];
}

export interface StageExecution {
	status: string;
	submittedAt?: string;
	submittedBy?: string;
	notes?: string;
	rejectionReason?: string;
	rejectedBy?: string;
	rejectedAt?: string;
}

export interface WorkflowState {
	id: string;
	status: string;
	currentStage: string;
	currentStageStatus: string;
	stageExecutions: Record<string, StageExecution>;
	lastUpdatedAt: string;
}

const isoOrNull = (value: unknown): string | null => documentIso(value) || null;

/**
 * Whether a route id names one document: a single path segment that is
 * neither "." nor "..". Anything else reads nothing.
 */
export const isDocumentId = (id: string): boolean => id !== '' && id !== '.' && id !== '..' && !id.includes('/');

/** The job from the live store's record; `direct` also reads the names only a direct read knows. */
function buildJob(id: string, data: Json, tenantId: string, now: number, direct: boolean): DetailJob {
	const job = readJobDocument(id, data);
	const nowIso = new Date(now).toISOString();
	return {
		id,
		tenant_id: job.tenantId ?? tenantId,
		address: job.address ?? (direct ? job.propertyAddress : null) ?? '',
		postcode: job.postcode ?? (direct ? job.propertyPostcode : null) ?? '',
		customer_name: job.customerName ?? 'Unknown',
		customer_email: job.customerEmail,
		customer_phone: job.customerPhone,
		installation_type: job.installationType ?? 'solar',
		status: job.status ?? 'pending',
		assigned_subcontractor_id: job.assignedSubcontractorId ?? (direct ? job.assignedTo : null),
		workflow_id: direct ? job.workflowId : null,
		created_at: isoOrNull(job.createdAt) ?? nowIso,
		updated_at: isoOrNull(job.updatedAt) ?? nowIso,
		scheduled_date: isoOrNull(job.scheduledDate),
		completed_at: direct ? isoOrNull(job.completedAt) : null,
		notes: job.notes
	};
}

export const jobFromStore = (record: { id: string } & Json, tenantId: string, now: number): DetailJob => buildJob(record.id, record, tenantId, now, false);

export const jobFromDocument = (id: string, data: Json, tenantId: string, now: number): DetailJob => buildJob(id, data, tenantId, now, true);

function readRequirement(value: unknown): Requirement | null {
	if (!isObject(value)) return null;
	const min = value.minPhotos;
	return {
		id: text(value.id),
		type: text(value.type),
		name: text(value.name),
		minPhotos: typeof min === 'number' && Number.isFinite(min) && min > 0 ? min : null,
		required: value.required === true,
		description: text(value.description)
	};
}

/** The template's phases, or null when the document holds no readable template. */
export function readTemplate(value: unknown): TemplatePhase[] | null {
	if (!isObject(value) || !Array.isArray(value.phases)) return null;
	const phases = value.phases.filter(isObject).map((phase) => ({
		id: text(phase.id),
		name: text(phase.name),
		requirements: (Array.isArray(phase.requirements) ? phase.requirements : []).map(readRequirement).filter((r): r is Requirement => r !== null)
	}));
	const usable = phases.filter((phase) => phase.id !== '');
	return usable.length > 0 ? usable : null;
}

function readExecution(value: unknown): StageExecution | null {
	if (!isObject(value)) return null;
	const execution: StageExecution = { status: text(value.status) };
	for (const name of ['submittedAt', 'rejectedAt'] as const) {
		const at = documentIso(value[name]);
		if (at) execution[name] = at;
	}
	for (const name of ['submittedBy', 'notes', 'rejectionReason', 'rejectedBy'] as const) {
		if (typeof value[name] === 'string') execution[name] = value[name];
	}
	return execution;
}

export function readWorkflowState(value: unknown): WorkflowState | null {
	if (!isObject(value)) return null;
	const executions: Record<string, StageExecution> = {};
	if (isObject(value.stageExecutions)) {
		for (const [phase, entry] of Object.entries(value.stageExecutions)) {
			const execution = readExecution(entry);
			if (execution) executions[phase] = execution;
		}
	}
	return {
		id: text(value.id),
		status: text(value.status),
		currentStage: text(value.currentStage),
		currentStageStatus: text(value.currentStageStatus),
		stageExecutions: executions,
		lastUpdatedAt: documentIso(value.lastUpdatedAt)
	};
}

/** The phase `phase` marked submitted, creating the state when the job had none. */
export function withStageSubmitted(
	state: WorkflowState | null,
	jobId: string,
	phase: string,
	{ by, notes, now }: { by: string; notes: string; now: number }
): WorkflowState {
	const at = new Date(now).toISOString();
	const base = state ?? { id: `ws_${jobId}`, status: 'active', currentStage: phase, currentStageStatus: '', stageExecutions: {}, lastUpdatedAt: at };
	return {
		...base,
		currentStage: phase,
		currentStageStatus: 'submitted',
		lastUpdatedAt: at,
		stageExecutions: { ...base.stageExecutions, [phase]: { status: 'submitted', submittedAt: at, submittedBy: by, notes } }
	};
}
