// Subcontractor accounts and website applications as the office reads them.

import { documentMillis } from '$lib/cloud/document-time';
import { BUILT_IN_STREAMS, streamOf } from '$lib/documents/audience';
import { reasonText } from '$lib/native';
import { dayMonthYear } from '$lib/time/uk-dates';
import { items, num, text } from '$lib/records/read';

export type AccountState = 'active' | 'pending' | 'rejected';

export interface Account {
	id: string;
	email: string;
	firstName: string;
	lastName: string;
	company: string;
	phone: string;
	trade: string;
	role: string;
	state: AccountState;
	completedJobs: number;
	activeJobs: number;
	createdAt: unknown;
}

export function accountState(data: Record<string, unknown>): AccountState {
	if (data.approvalStatus === 'approved' || data.isApproved === true) return 'active';
	return data.approvalStatus === 'rejected' ? 'rejected' : 'pending';
}

export function readAccount(id: string, data: Record<string, unknown>): Account {
	return {
		id,
		email: text(data.email),
		firstName: text(data.firstName),
		lastName: text(data.lastName),
		company: text(data.company),
		phone: text(data.phone),
		trade: text(data.trade),
		role: text(data.role) || 'subcontractor',
		state: accountState(data),
		completedJobs: num(data.completedJobs),
		activeJobs: num(data.activeJobs),
		createdAt: data.createdAt ?? null
	};
}

/** First and last name, else the e-mail's local part, else "Unknown". */
export function displayName(account: Pick<Account, 'firstName' | 'lastName' | 'email'>): string {
	return `${account.firstName} ${account.lastName}`.trim() || account.email.split('@')[0] || 'Unknown';
}

export function initials(account: Pick<Account, 'firstName' | 'lastName'>): string {
	return (account.firstName.charAt(0) + account.lastName.charAt(0)).toUpperCase() || '?';
}

export const byName = <T extends Pick<Account, 'firstName' | 'lastName' | 'email'>>(a: T, b: T) => displayName(a).localeCompare(displayName(b), 'en-GB');

/** The listener's failure as the screens word it. */
export function loadFailureText(error: unknown): string {
	const message = reasonText(error);
	return /permission|Missing/.test(message) ? 'Permission denied - check Firestore rules' : 'Failed to load subcontractors';
}
export const LOAD_TIMEOUT_MS = 10_000;
export const LOAD_TIMEOUT_TEXT = 'Loading timed out - check connection';

export interface Trade {
	id: string;
	name: string;
	description: string;
}

/** The company's trades from its trade profiles, else the built-in work streams; by name. */
export function tradeList(profiles: readonly { id: string; data: Record<string, unknown> }[]): Trade[] {
	const trades = profiles.length
		? profiles.map(({ id, data }) => ({ id, name: text(data.label) || text(data.name), description: text(data.description) }))
		: BUILT_IN_STREAMS.map((s) => ({ id: s.slug, name: s.label, description: s.description ?? '' }));
	return trades.sort((a, b) => a.name.localeCompare(b.name, 'en-GB'));
}

/** A trade as shown: its name, else the name of the built-in stream it folds into, else as written. */
export function tradeName(trade: string, trades: readonly Trade[]): string {
	const known = trades.find((t) => t.id === trade || t.name === trade);
	if (known) return known.name;
	const folded = streamOf(trade, BUILT_IN_STREAMS);
	return (folded && trades.find((t) => t.id === folded.slug)?.name) || trade;
}

/** The value an add sends for a trade: the built-in stream its id, else its name, folds into; else its id. */
export const tradeValue = (trade: Trade) => streamOf(trade.id)?.slug ?? streamOf(trade.name)?.slug ?? trade.id;

export const REASON_LIMIT = 500;
/** A rejection reason as sent: trimmed, at most 500 characters; '' for none. */
export const cutReason = (reason: string) => reason.trim().slice(0, REASON_LIMIT);

const CERTIFICATES: Record<string, string> = {
	acs_qualifications: 'ACS Qualifications',
	ciga_registration: 'CIGA Registration',
	cisrs_card: 'CISRS Card',
	citb_smsts: 'CITB SMSTS/SSSTS',
	cpcs_card: 'CPCS Card',
	cscs_card: 'CSCS Card',
	ecs_card: 'ECS Card',
	first_aid: 'First Aid Certificate',
	gas_safe: 'Gas Safe Registration',
	mcs_certification: 'MCS Certification',
	nica_certification: 'NICA Certification',
	niceic_certification: 'NICEIC Certification',
	nvq_bricklaying: 'NVQ Bricklaying',
	nvq_carpentry: 'NVQ Carpentry & Joinery',
	nvq_decorating: 'NVQ Painting & Decorating',
	nvq_plastering: 'NVQ Plastering',
	nvq_plumbing: 'NVQ Level 2/3 Plumbing',
	nvq_roofing: 'NVQ Roofing',
	nvq_tiling: 'NVQ Tiling Certificate',
	oftec: 'OFTEC Registration',
	part_p: 'Part P Registration',
	part_p_registration: 'Part P Registration',
	pat_testing: 'PAT Testing Certificate',
	public_liability: 'Public Liability Insurance',
	streetworks: 'Streetworks Qualification',
	unvented: 'Unvented Hot Water',
	water_regs: 'Water Regulations Certificate',
	working_at_height: 'Working at Height Certificate'
};

export const certificateLabel = (type: string) => CERTIFICATES[type] ?? type.replace(/_/g, ' ');

/** A value of an application as shown: missing ones read "—". */
export const shown = (value: unknown) => (typeof value === 'number' ? String(value) : typeof value === 'string' && value.trim() ? value : '—');

export interface Application {
	id: string;
	reference: string;
	status: string;
	createdAt: string;
	reviewedBy: string;
	notes: string;
	submission: Record<string, unknown>;
	trades: string[];
	certifications: { type: string; reference: string; expiry: string }[];
	commitments: number;
}

export function readApplication(value: unknown): Application {
	const data = value && typeof value === 'object' ? (value as Record<string, unknown>) : {};
	const submission = data.submission && typeof data.submission === 'object' ? (data.submission as Record<string, unknown>) : {};
	return {
		id: text(data.id),
		reference: text(data.reference),
		status: text(data.status) || 'new',
		createdAt: text(data.createdAt),
		reviewedBy: text(data.reviewedBy),
		notes: text(data.notes),
		submission,
		trades: items(submission.trades).filter((t): t is string => typeof t === 'string'),
		certifications: items(submission.certifications)
			.filter((c): c is Record<string, unknown> => !!c && typeof c === 'object')
			.map((c) => ({ type: text(c.type), reference: text(c.reference), expiry: text(c.expiry) })),
		commitments: items(submission.commitments).length
	};
}

export const isWaiting = (application: Application) => application.status === 'new' || application.status === 'in_review';
export const applicationStateText = (application: Application) => (application.status === 'new' ? 'New' : application.status);

/** "5 Mar 2026", or '' when the value is no date. */
export function ukDate(value: unknown): string {
	const ms = typeof value === 'string' ? Date.parse(value) : NaN;
	return Number.isNaN(ms) ? '' : dayMonthYear(ms);
}

/** "Member since 5 Mar 2026", or "Unknown" for the date when missing. */
export function memberSince(createdAt: unknown): string {
	const ms = documentMillis(createdAt);
	return `Member since ${ms === null ? 'Unknown' : dayMonthYear(ms)}`;
}

/** Text without blanks or at signs, one at sign, more such text, a dot and more. */
export const isEmailAddress = (email: string) => /^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(email);

/** The first word is the first name, the rest the last name. */
export function splitName(full: string): { firstName: string; lastName: string } {
	const [firstName = '', ...rest] = full.trim().split(/\s+/).filter(Boolean);
	return { firstName, lastName: rest.join(' ') };
}
