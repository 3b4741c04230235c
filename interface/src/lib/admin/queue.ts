// The review queue's documents, expenses and timesheets, read from their
// documents, and the fields and texts of a decision on them. Pure.

import { byNewest, readGeminiAnalysis, timeText, type GeminiAnalysis } from './job-view';
import { nonEmpty, num, text, type Json } from '$lib/records/read';

export type QueueKind = 'documents' | 'expenses' | 'timesheets';
export const QUEUE_KINDS: readonly QueueKind[] = ['documents', 'expenses', 'timesheets'];

interface QueueItemBase {
	id: string;
	jobId: string | null;
	jobReference: string | null;
	submittedBy: string | null;
	submittedByName: string;
	submittedAt: string | null;
	reviewStatus: string;
	photos: string[];
	geminiAnalysis: GeminiAnalysis | null;
}

export interface DocumentItem extends QueueItemBase {
	kind: 'documents';
	name: string;
	type: string;
	url: string | null;
}

export interface ExpenseItem extends QueueItemBase {
	kind: 'expenses';
	description: string;
	/** Pounds. */
	amount: number;
	category: string;
	receiptUrl: string | null;
}

export interface TimesheetItem extends QueueItemBase {
	kind: 'timesheets';
	date: string;
	hours: number;
	notes: string;
}

export type QueueItem = DocumentItem | ExpenseItem | TimesheetItem;

const filled = (value: unknown, fallback: string) => (typeof value === 'string' && value !== '' ? value : fallback);

function base(id: string, data: Json): QueueItemBase {
	return {
		id,
		jobId: nonEmpty(data.jobId),
		jobReference: nonEmpty(data.jobReference),
		submittedBy: nonEmpty(data.submittedBy) ?? nonEmpty(data.createdBy),
		submittedByName: filled(data.submittedByName, 'Unknown'),
		submittedAt: timeText(data.submittedAt) ?? timeText(data.createdAt),
		reviewStatus: filled(data.reviewStatus, 'pending_review'),
		photos: Array.isArray(data.photos) ? data.photos.filter((p): p is string => typeof p === 'string') : [],
		geminiAnalysis: readGeminiAnalysis(data.geminiAnalysis)
	};
}

export function readQueueItem(kind: QueueKind, id: string, data: Json): QueueItem {
	if (kind === 'documents') {
		return { ...base(id, data), kind, name: filled(data.name, 'Untitled Document'), type: filled(data.type, 'other'), url: nonEmpty(data.url) };
	}
	if (kind === 'expenses') {
		return {
			...base(id, data),
			kind,
			description: filled(data.description, 'No description'),
			amount: num(data.amount),
			category: filled(data.category, 'other'),
			receiptUrl: nonEmpty(data.receiptUrl)
		};
	}
	return { ...base(id, data), kind, date: text(data.date), hours: num(data.hours), notes: text(data.notes) };
}

/** A listener's documents as its list, newest first. */
export const readQueue = (kind: QueueKind, documents: readonly { id: string; data: Json | null }[]): QueueItem[] =>
	byNewest(
		documents.map((d) => readQueueItem(kind, d.id, d.data ?? {})),
		(item) => item.submittedAt
	);

export function clearAllQuestion(count: number): string {
	return `Dismiss ${count} pending document, expense and timesheet submission${count === 1 ? '' : 's'}? They stay in Firestore but leave this queue. Phases stay.`;
}

/** The review dialog's title for each kind. */
export const KIND_TITLES: Readonly<Record<QueueKind | 'phases', string>> = {
	phases: 'Phase Submission',
	documents: 'Document Submission',
	expenses: 'Expense Submission',
	timesheets: 'Timesheet Submission'
};

/** The first 100 characters and "..." when longer. */
export const cut = (text: string, length = 100) => (text.length > length ? `${text.slice(0, length)}...` : text);

/** A phase row's job: its number and customer from the jobs on this device, else the start of its id. */
export function submissionJob(jobId: string, jobs: readonly ({ id: string } & Json)[]): string {
	const job = jobs.find((j) => j.id === jobId);
	const number = text(job?.reference).trim();
	const customer = text(job?.customerName).trim();
	if (!number && !customer) return `Job: ${jobId.slice(0, 8)}...`;
	return [number ? `Job #${number}` : 'Job', customer].filter(Boolean).join(' · ');
}
