// Records the website sends about forms: the list of forms, sent forms and
// their review, and a job looked up by number. Bad entries are dropped.

import { isObject } from './definition';
import type { JobFound } from './merge';
import type { Issue, IssuePath } from './paths';
import { text } from '$lib/records/read';

export type SubmissionStatus = 'submitted' | 'returned' | 'accepted';

export const STATUS_LABELS: Record<SubmissionStatus, string> = {
	submitted: 'With the office',
	returned: 'Needs a change',
	accepted: 'Accepted'
};

export interface Review {
	status: 'returned' | 'accepted';
	note: string;
	fieldNotes: { path: IssuePath; note: string }[];
	at: string;
	byName: string;
}

export interface Submission {
	id: string;
	formId: string;
	status: SubmissionStatus;
	version: number;
	title: string;
	subject: {
		kind: 'job' | 'none';
		jobNumber: string;
		address: string;
		postcode: string;
		customerName: string;
		installDate: string;
		type: string;
	};
	submittedAt: string;
	updatedAt: string;
	revision: number;
	warningCount: number;
	review: Review | null;
	clientId: string;
}

export interface FormListEntry {
	id: string;
	version: number;
	title: string;
	description: string;
	subject: 'job' | 'none';
}

const count = (value: unknown, fallback: number) => (typeof value === 'number' && Number.isFinite(value) ? value : fallback);

function readPath(value: unknown): IssuePath | null {
	if (!isObject(value) || typeof value.section !== 'string' || value.section === '') return null;
	const path: IssuePath = { section: value.section };
	if (typeof value.index === 'number' && Number.isInteger(value.index)) path.index = value.index;
	if (typeof value.field === 'string') path.field = value.field;
	return path;
}

/** Issues as the website words its own validation; entries without a path or message are dropped. */
export function readIssues(items: unknown, level: Issue['level']): Issue[] {
	return (Array.isArray(items) ? items : []).flatMap((entry) => {
		if (!isObject(entry)) return [];
		const path = readPath(entry.path);
		const message = text(entry.message);
		return path && message !== '' ? [{ level, path, message, ...(typeof entry.ruleId === 'string' && { ruleId: entry.ruleId }) }] : [];
	});
}

export function readReview(value: unknown): Review | null {
	if (!isObject(value) || (value.status !== 'returned' && value.status !== 'accepted')) return null;
	const fieldNotes = (Array.isArray(value.fieldNotes) ? value.fieldNotes : []).flatMap((entry) => {
		if (!isObject(entry)) return [];
		const path = readPath(entry.path);
		const note = text(entry.note);
		return path && note.trim() !== '' ? [{ path, note }] : [];
	});
	return { status: value.status, note: text(value.note), fieldNotes, at: text(value.at), byName: text(value.byName) };
}

export function readSubmission(value: unknown): Submission | null {
	if (!isObject(value) || typeof value.id !== 'string' || typeof value.formId !== 'string') return null;
	const status = value.status;
	if (status !== 'submitted' && status !== 'returned' && status !== 'accepted') return null;
	const subject = isObject(value.subject) ? value.subject : {};
	return {
		id: value.id,
		formId: value.formId,
		status,
		version: count(value.version, 1),
		title: text(value.title) || value.formId,
		subject: {
			kind: subject.kind === 'job' ? 'job' : 'none',
			jobNumber: text(subject.jobNumber),
			address: text(subject.address),
			postcode: text(subject.postcode),
			customerName: text(subject.customerName),
			installDate: text(subject.installDate),
			type: text(subject.type)
		},
		submittedAt: text(value.submittedAt),
		updatedAt: text(value.updatedAt),
		revision: count(value.revision, 0),
		warningCount: count(value.warningCount, 0),
		review: readReview(value.review),
		clientId: text(value.clientId)
	};
}

export function readSubmissions(items: unknown): Submission[] {
	return (Array.isArray(items) ? items : []).map(readSubmission).filter((s): s is Submission => s !== null);
}

export function readFormList(reply: unknown): FormListEntry[] {
	const forms = isObject(reply) && Array.isArray(reply.forms) ? reply.forms : [];
	return forms.flatMap((f) => {
		if (!isObject(f) || typeof f.id !== 'string' || typeof f.version !== 'number') return [];
		return [{ id: f.id, version: f.version, title: text(f.title) || f.id, description: text(f.description), subject: f.subject === 'job' ? 'job' : 'none' }];
	});
}

const DATE = /^\d{4}-\d{2}-\d{2}$/;

/** The job of a lookup reply, or null when it names no job. */
export function readJobFound(reply: unknown): JobFound | null {
	const job = isObject(reply) && isObject(reply.job) ? reply.job : null;
	if (!job || text(job.number) === '') return null;
	const installDate = text(job.installDate);
	return {
		number: text(job.number),
		workItemId: text(job.workItemId),
		address: text(job.address),
		postcode: text(job.postcode),
		customerName: text(job.customerName),
		installDate: DATE.test(installDate) ? installDate : '',
		type: text(job.type)
	};
}

export function normaliseJobNumber(typed: string): string {
	return typed.trim().toUpperCase().replace(/\s+/g, '');
}

const JOB_NUMBER = /^[A-Z]{2,8}-\d{3,8}$/;
export function isValidJobNumber(normalised: string): boolean {
	return JOB_NUMBER.test(normalised);
}

/** Returned forms first (they need the user), then the most recently changed. */
export function sortSubmissions(list: readonly Submission[]): Submission[] {
	const when = (s: Submission) => {
		const at = Date.parse(s.updatedAt || s.submittedAt);
		return Number.isNaN(at) ? -Infinity : at;
	};
	return [...list].sort((a, b) => {
		const returned = Number(b.status === 'returned') - Number(a.status === 'returned');
		return returned !== 0 ? returned : Math.sign(when(b) - when(a)) || 0;
	});
}
