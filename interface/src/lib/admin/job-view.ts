// The office's view of every job: jobs, their phase submissions and the
// subcontractors to assign, read from the document store's documents, and
// the figures, filters and colours of the all-jobs screen. Pure: no store.

import { documentMillis, isoOfMillis } from '$lib/cloud/document-time';
import { installationTypeLabel } from '$lib/jobs/labels';
import { jobStatusLabel } from '$lib/job-records/statuses';
import { readJobDocument } from '$lib/job-records/job-document';
import { currencyPounds } from '$lib/money/money';
import { nonEmpty, numOrNull, text, texts, type Json } from '$lib/records/read';

export interface GeminiAnalysis {
	analyzed: boolean;
	recommendation: string;
	/** 0 to 1, when the model gave one. */
	confidence: number | null;
	reason: string;
	issues: string[];
	analyzedAt: string | null;
	processingTimeMs: number | null;
}

export interface AdminJob {
	id: string;
	reference: string;
	address: string;
	postcode: string;
	customerName: string;
	customerEmail: string;
	customerPhone: string;
	installationType: string;
	status: string;
	scheduledDate: string | null;
	assignedSubcontractorId: string | null;
	assignedTo: string | null;
	notes: string;
	/** Pounds. */
	value: number | null;
	createdAt: string;
	updatedAt: string;
	photos: string[];
	reviewStatus: string | null;
	geminiAnalysis: GeminiAnalysis | null;
}

/** A phase submission as the job dialog lists it. */
export interface JobSubmission {
	id: string;
	phase: string;
	status: string;
	submittedByName: string;
	submittedAt: string | null;
	notes: string;
	escalationReason: string;
	mediaCount: number;
}

export interface SubcontractorChoice {
	id: string;
	email: string;
	firstName: string;
	lastName: string;
}

/** A stored time as ISO text; a text that is no time stays as written, for the date to read "Invalid date". */
export function timeText(value: unknown): string | null {
	if (typeof value === 'string') return value || null;
	const ms = documentMillis(value);
	return ms === null ? null : isoOfMillis(ms);
}

export function readGeminiAnalysis(value: unknown): GeminiAnalysis | null {
	if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
	const ai = value as Json;
	return {
		analyzed: ai.analyzed === true,
		recommendation: text(ai.recommendation),
		confidence: numOrNull(ai.confidence),
		reason: text(ai.reason),
		issues: texts(ai.issues),
		analyzedAt: timeText(ai.analyzedAt),
		processingTimeMs: numOrNull(ai.processingTimeMs)
	};
}

/** `now` stands for a missing creation or change time: read once per snapshot. */
export function readAdminJob(id: string, data: Json, now: string): AdminJob {
	const job = readJobDocument(id, data);
	return {
		id,
		reference: job.reference ?? id.slice(0, 8).toUpperCase(),
		address: job.address ?? '',
		postcode: job.postcode ?? '',
		customerName: job.customerName ?? 'Unknown Customer',
		customerEmail: job.customerEmail ?? '',
		customerPhone: job.customerPhone ?? '',
		installationType: job.installationType ?? 'solar',
		status: job.status ?? 'pending',
		scheduledDate: timeText(job.scheduledDate),
		assignedSubcontractorId: job.assignedSubcontractorId,
		assignedTo: job.assignedTo,
		notes: job.notes ?? '',
		value: job.value,
		createdAt: timeText(job.createdAt) ?? now,
		updatedAt: timeText(job.updatedAt) ?? now,
		photos: job.photos,
		reviewStatus: job.reviewStatus,
		geminiAnalysis: readGeminiAnalysis(data.geminiAnalysis)
	};
}

const isArchived = (data: Json) => data.archivedAt !== undefined && data.archivedAt !== null;

/** A snapshot's jobs in its order, without the archived ones, whose ids come apart. */
export function splitJobs(documents: readonly { id: string; data: Json | null }[], now: string) {
	const jobs: AdminJob[] = [];
	const archived = new Set<string>();
	for (const { id, data } of documents) {
		if (!data) continue;
		if (isArchived(data)) archived.add(id);
		else jobs.push(readAdminJob(id, data, now));
	}
	return { jobs, archived };
}

export function readJobSubmission(id: string, data: Json): JobSubmission {
	return {
		id,
		phase: nonEmpty(data.phase) ?? 'pre_install',
		status: nonEmpty(data.status) ?? 'submitted',
		submittedByName: nonEmpty(data.submittedByName) ?? nonEmpty(data.submittedBy) ?? 'Unknown',
		submittedAt: timeText(data.submittedAt),
		notes: text(data.notes),
		escalationReason: text(data.escalationReason),
		mediaCount: Array.isArray(data.mediaFileIds) ? data.mediaFileIds.length : 0
	};
}

/** Newest first; undated ones last. */
export function byNewest<T>(items: T[], at: (item: T) => string | null): T[] {
	const ms = (item: T) => {
		const value = at(item);
		const parsed = value ? Date.parse(value) : NaN;
		return Number.isNaN(parsed) ? -Infinity : parsed;
	};
	return items.sort((a, b) => ms(b) - ms(a));
}

export function readSubcontractorChoices(documents: readonly { id: string; data: Json | null }[]): SubcontractorChoice[] {
	const choices = documents.map(({ id, data }) => ({
		id,
		email: text(data?.email),
		firstName: text(data?.firstName),
		lastName: text(data?.lastName)
	}));
	const name = (c: SubcontractorChoice) => `${c.firstName} ${c.lastName}`;
	return choices.sort((a, b) => name(a).localeCompare(name(b)));
}

export const choiceName = (choice: SubcontractorChoice) => `${choice.firstName} ${choice.lastName}`.trim();

/** Pounds as en-GB money; nothing or zero reads "-". */
export const money = (value: number | null) => (value ? currencyPounds(value) : '-');

const ACTIVE = new Set(['pending', 'scheduled', 'in_progress']);

export function jobFigures(jobs: readonly AdminJob[]) {
	let active = 0;
	let completed = 0;
	let value = 0;
	for (const job of jobs) {
		if (ACTIVE.has(job.status)) active++;
		if (job.status === 'completed') completed++;
		value += job.value ?? 0;
	}
	return { total: jobs.length, active, completed, value };
}

export interface AiFigures {
	analyzed: number;
	approved: number;
	rejected: number;
	manual: number;
	/** Whole percent. */
	confidence: number;
	/** Whole milliseconds. */
	time: number;
}

/** Over the analysed items only; null when none was analysed. */
export function aiFigures(analyses: readonly (GeminiAnalysis | null)[]): AiFigures | null {
	const done = analyses.filter((ai): ai is GeminiAnalysis => ai?.analyzed === true);
	if (done.length === 0) return null;
	const count = (recommendation: string) => done.filter((ai) => ai.recommendation === recommendation).length;
	const mean = (pick: (ai: GeminiAnalysis) => number) => done.reduce((sum, ai) => sum + pick(ai), 0) / done.length;
	return {
		analyzed: done.length,
		approved: count('approve'),
		rejected: count('reject'),
		manual: count('manual_review'),
		confidence: Math.round(mean((ai) => ai.confidence ?? 0) * 100),
		time: Math.round(mean((ai) => ai.processingTimeMs ?? 0))
	};
}

export interface JobFilters {
	search: string;
	/** '' for every status. */
	status: string;
	/** '' for every type. */
	type: string;
}

export const isFiltered = (filters: JobFilters) => filters.search.trim() !== '' || filters.status !== '' || filters.type !== '';

export function filterJobs(jobs: readonly AdminJob[], { search, status, type }: JobFilters): AdminJob[] {
	const needle = search.trim().toLowerCase();
	return jobs.filter(
		(job) =>
			(status === '' || job.status === status) &&
			(type === '' || job.installationType === type) &&
			(needle === '' ||
				job.customerName.toLowerCase().includes(needle) ||
				job.address.toLowerCase().includes(needle) ||
				job.postcode.toLowerCase().includes(needle) ||
				job.reference.toLowerCase().includes(needle))
	);
}

export interface Option {
	value: string;
	label: string;
}

/** The statuses and types the jobs have, each once, by label. */
export function filterOptions(jobs: readonly AdminJob[]): { statuses: Option[]; types: Option[] } {
	const statuses = new Set(jobs.map((job) => job.status));
	const types = new Set(jobs.map((job) => job.installationType));
	return {
		statuses: [...statuses].map((value) => ({ value, label: jobStatusLabel(value) })),
		types: [...types].map((value) => ({ value, label: installationTypeLabel(value) }))
	};
}

const STATUS_COLOURS: Readonly<Record<string, string>> = {
	pending: 'var(--ui-warning-text)',
	pending_assignment: 'var(--ui-warning-text)',
	pending_review: 'var(--ui-warning-text)',
	assigned: 'var(--ui-info-text)',
	in_progress: 'var(--ui-info-text)',
	scheduled: 'var(--ui-accent-text)',
	completed: 'var(--ui-success-text)',
	under_warranty: 'var(--ui-success-text)',
	ready_for_certificate: 'var(--ui-accent-text)',
	certificate_issued: 'var(--ui-success-text)',
	on_hold: 'var(--ui-text-muted)',
	cancelled: 'var(--ui-danger-text)'
};

/** The colour of a status chip; an unknown status is muted. */
export const statusColour = (status: string) =>
	Object.prototype.hasOwnProperty.call(STATUS_COLOURS, status) ? STATUS_COLOURS[status] : 'var(--ui-text-muted)';

/** "Approve", "Reject", else "Manual Review" (the queue says "Manual Review Required"). */
export function recommendationLabel(recommendation: string, manual = 'Manual Review'): string {
	if (recommendation === 'approve') return 'Approve';
	if (recommendation === 'reject') return 'Reject';
	return manual;
}
