// What a subcontractor waiting for approval is shown of his application:
// where it stands, what he sent, and the state of each of his documents.

import { documentMillis } from '$lib/cloud/document-time';
import type { ApprovalState } from './approval';
import { dayMonthYear } from '$lib/time/uk-dates';
import { trimmed } from '$lib/records/read';

export type StepMark = 'done' | 'refused' | 'current' | 'upcoming';

export interface ApprovalStep {
	label: string;
	mark: StepMark;
	/** "5 Mar 2026", or empty when not known. */
	date: string;
}

export const MARK_SYMBOLS: Record<StepMark, string> = { done: '✓', refused: '✕', current: '…', upcoming: '' };

/** A day in the UK: "5 Mar 2026"; empty for a time that cannot be read. */
export function ukDate(value: unknown): string {
	const ms = documentMillis(value);
	if (ms === null) return '';
	return dayMonthYear(ms);
}

export function approvalSteps(approval: ApprovalState): ApprovalStep[] {
	const rejected = approval.state === 'rejected';
	return [
		{ label: 'Application received', mark: 'done', date: ukDate(approval.submittedAt) },
		rejected
			? { label: 'Reviewed by the office', mark: 'done', date: ukDate(approval.decidedAt) }
			: { label: 'Being reviewed by the office', mark: 'current', date: '' },
		rejected ? { label: 'Not approved', mark: 'refused', date: '' } : { label: 'Approved: your jobs open here', mark: 'upcoming', date: '' }
	];
}

const joined = (value: unknown) => (Array.isArray(value) ? value.map(trimmed).filter(Boolean).join(', ') : '');

/** The application's rows that have something to show, in order. */
export function applicationSummary(application: Record<string, unknown> | null, tenantEmail: string): { label: string; value: string }[] {
	const record = application ?? {};
	const rows = [
		{ label: 'Name', value: applicantName(record) || trimmed(record.name) || trimmed(record.displayName) },
		{ label: 'Company', value: trimmed(record.companyName) || trimmed(record.company) },
		{ label: 'Phone', value: trimmed(record.phone) },
		{ label: 'Email', value: trimmed(record.email) || tenantEmail },
		{ label: 'Trades', value: joined(record.trades) || trimmed(record.trade) },
		{ label: 'Areas', value: joined(record.serviceAreas) }
	];
	return rows.filter((row) => row.value !== '');
}

/** First and last names joined by a space; empty when he gave neither. */
export const applicantName = (record: Record<string, unknown>) => [trimmed(record.firstName), trimmed(record.lastName)].filter(Boolean).join(' ');

const STATUS_LABELS: Record<string, string> = { pending: 'Waiting for review', approved: 'Accepted', rejected: 'Not accepted' };

export const documentStatusLabel = (status: string) => STATUS_LABELS[status] ?? status;
