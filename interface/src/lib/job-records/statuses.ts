// Job statuses, their labels and the install stage the office's tools show
// for each, and the fields a status move writes.

import { documentIso } from '$lib/cloud/document-time';
import { cloud, documentPath, type CollectionKey } from '$lib/cloud/firebase';
import type { CloudDb } from '$lib/cloud/port';
import { text } from '$lib/records/read';

const STATUSES = [
	['pending', 'Pending', 'Book Install'],
	['pending_assignment', 'Needs Assignment', 'Book Install'],
	['assigned', 'Assigned', 'Install Booked Assign Labour'],
	['scheduled', 'Scheduled', 'Install Pending'],
	['in_progress', 'In Progress', 'Install Pending'],
	['pending_review', 'Pending Review', 'Check Install'],
	['completed', 'Completed', 'Install Complete'],
	['ready_for_certificate', 'Ready for Certificate', 'Ready for Certificate'],
	['certificate_issued', 'Certificate Issued', 'Certificate Issued'],
	['under_warranty', 'Under Warranty', 'Install Complete'],
	['on_hold', 'On Hold', 'Schedule Issue Resolution'],
	['cancelled', 'Cancelled', 'Archive']
] as const;

export type JobStatus = (typeof STATUSES)[number][0];

const CLOSED: ReadonlySet<string> = new Set(['completed', 'certificate_issued', 'cancelled', 'under_warranty']);

export const JOB_STATUSES: readonly JobStatus[] = STATUSES.map(([status]) => status);
export const OPEN_JOB_STATUSES: readonly JobStatus[] = JOB_STATUSES.filter((status) => !CLOSED.has(status));

const row = (status: string) => STATUSES.find(([id]) => id === status);

export const isJobStatus = (status: unknown): status is JobStatus => typeof status === 'string' && row(status) !== undefined;
/** The status's label; an unknown status reads as written. */
export const jobStatusLabel = (status: string) => row(status)?.[1] ?? status;
export const installStageFor = (status: string): string | null => row(status)?.[2] ?? null;
export const isOpenStatus = (status: string) => !CLOSED.has(status);

export const isArchivedJob = (job: Record<string, unknown>) => job.archivedAt !== undefined && job.archivedAt !== null;

export interface ArchiveInfo {
	at: string;
	byName: string;
	reason: string;
	heldBy: string;
}

export function archiveInfo(job: Record<string, unknown>): ArchiveInfo | null {
	if (!isArchivedJob(job)) return null;
	const held = job.archivedAssignment as { assignedToName?: unknown } | undefined;
	return {
		at: documentIso(job.archivedAt),
		byName: text(job.archivedByName) || text(job.archivedBy),
		reason: text(job.archiveReason),
		heldBy: text(held?.assignedToName)
	};
}

/** The fields of a move to `status`; a status outside the twelve is refused. */
export function statusFields(status: string, byUserId: string, note = '', now: number = Date.now()) {
	const stage = installStageFor(status);
	if (stage === null) throw new Error(`Unknown job status: ${status}`);
	const entry: Record<string, unknown> = { status, enteredAt: cloud().timestamp(now), byUserId };
	if (note.trim()) entry.note = note.trim();
	return { status, installStage: stage, stageHistory: cloud().arrayUnion(entry) };
}

/** Moves the job; the document store's refusal propagates. */
export async function moveJobStatus(db: CloudDb, jobId: string, status: string, { byUserId, note = '' }: { byUserId: string; note?: string }): Promise<void> {
	const fields: Record<string, unknown> = { ...statusFields(status, byUserId, note), updatedAt: cloud().serverTimestamp() };
	if (status === 'completed') fields.completedAt = cloud().serverTimestamp();
	await cloud().updateDoc(db, documentPath('jobs' satisfies CollectionKey, jobId), fields);
}
