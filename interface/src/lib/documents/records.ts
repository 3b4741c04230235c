// The field side's reading of the office's documents: compliance documents,
// signatures, a person's own uploads and his profile, each read from a stored
// document whose fields may be missing or mistyped (those read their defaults).

import { documentIso, documentMillis } from '$lib/cloud/document-time';
import { documentReaches } from './audience';
import { dayMonthYear } from '$lib/time/uk-dates';
import { text, texts, type Json } from '$lib/records/read';

export interface ComplianceDocument {
	id: string;
	title: string;
	description: string;
	category: string;
	fileUrl: string;
	fileName: string;
	uploadedBy: string;
	uploadedAt: string;
	isActive: boolean;
	version: string;
	requiresAcknowledgment: boolean;
	requiredTrades: string[];
	requiredCapabilities: string[];
	tradeCategory?: 'trade_specific' | 'general';
	expiryDate: string;
	tags: string[];
}

export interface Acknowledgement {
	id: string;
	userId: string;
	documentId: string;
	acknowledgedAt: string;
	userEmail: string;
	userName: string;
	ipAddress: string;
	userAgent: string;
	documentVersion: string;
}

export interface UserDocument {
	id: string;
	userId: string;
	documentType: string;
	title: string;
	fileName: string;
	fileUrl: string;
	fileSize: number;
	mimeType: string;
	category: string;
	uploadedAt: string;
	expiryDate: string;
	status: string;
	reviewedBy: string;
	reviewedAt: string;
	notes: string;
}

export interface UserProfile {
	trades: string[];
	name: string;
	company: string;
}

export const EMPTY_PROFILE: UserProfile = { trades: [], name: '', company: '' };

const firstText = (...values: unknown[]): string => values.map(text).find((v) => v !== '') ?? '';
const flag = (value: unknown, fallback: boolean): boolean => (typeof value === 'boolean' ? value : fallback);

/** A version is kept as text; a stored number such as 2 reads "2". */
function versionText(value: unknown): string {
	if (typeof value === 'string' && value.trim()) return value;
	if (typeof value === 'number' && Number.isFinite(value)) return String(value);
	return '1.0';
}

export function complianceDocumentOf(id: string, data: Json, now: number = Date.now()): ComplianceDocument {
	const tradeCategory = data.tradeCategory === 'trade_specific' || data.tradeCategory === 'general' ? data.tradeCategory : undefined;
	return {
		id,
		title: text(data.title) || 'Untitled Document',
		description: text(data.description),
		category: text(data.category) || 'general',
		fileUrl: text(data.fileUrl),
		fileName: text(data.fileName),
		uploadedBy: text(data.uploadedBy),
		uploadedAt: documentIso(data.uploadedAt) || documentIso(data.createdAt) || new Date(now).toISOString(),
		isActive: flag(data.isActive, true),
		version: versionText(data.version),
		requiresAcknowledgment: flag(data.requiresAcknowledgment, true),
		requiredTrades: texts(data.requiredTrades),
		requiredCapabilities: texts(data.requiredCapabilities),
		...(tradeCategory ? { tradeCategory } : {}),
		expiryDate: documentIso(data.expiryDate),
		tags: texts(data.tags)
	};
}

export function acknowledgementOf(id: string, data: Json): Acknowledgement {
	return {
		id,
		userId: text(data.userId),
		documentId: text(data.documentId),
		acknowledgedAt: documentIso(data.acknowledgedAt),
		userEmail: text(data.userEmail),
		userName: text(data.userName),
		ipAddress: text(data.ipAddress),
		userAgent: text(data.userAgent),
		documentVersion: text(data.documentVersion)
	};
}

export function userDocumentOf(id: string, data: Json): UserDocument {
	const size = data.fileSize;
	return {
		id,
		userId: firstText(data.subcontractorId, data.userId),
		documentType: firstText(data.documentType, data.category) || 'other',
		title: firstText(data.title, data.fileName) || 'Untitled',
		fileName: text(data.fileName),
		fileUrl: text(data.fileUrl),
		fileSize: typeof size === 'number' && Number.isFinite(size) && size >= 0 ? size : 0,
		mimeType: text(data.mimeType) || 'application/octet-stream',
		category: firstText(data.category, data.documentType) || 'other',
		uploadedAt: documentIso(data.uploadedAt),
		expiryDate: documentIso(data.expiryDate),
		status: text(data.status) || 'pending',
		reviewedBy: text(data.reviewedBy),
		reviewedAt: documentIso(data.reviewedAt),
		notes: text(data.notes)
	};
}

/** The `subcontractors` record as a profile; an unreadable record is an empty one. */
export function profileOf(data: Json | null | undefined): UserProfile {
	if (!data) return EMPTY_PROFILE;
	const listed = texts(data.trades).filter((t) => t.trim() !== '');
	const single = firstText(data.trade, data.tradeType);
	const fullName = [text(data.firstName), text(data.lastName)].filter(Boolean).join(' ');
	return {
		trades: listed.length > 0 ? listed : single ? [single] : [],
		name: text(data.fullName) || fullName || text(data.email),
		company: firstText(data.companyName, data.company)
	};
}

/** Whether the office asks a person with these trades to read the document. */
export const appliesTo = (document: ComplianceDocument, trades: readonly string[]) => documentReaches({ ...document }, trades);

const millis = (iso: string) => documentMillis(iso) ?? -Infinity;

/** Newest first by the given time; ties keep their order. */
export function newestFirst<T>(items: readonly T[], timeOf: (item: T) => string): T[] {
	return [...items].sort((a, b) => millis(timeOf(b)) - millis(timeOf(a)));
}

const UNITS = ['B', 'KB', 'MB', 'GB'];

/** "0 B", "1 KB", "1.5 KB": the largest unit keeping the figure at least 1, to one decimal. */
export function formatSize(bytes: number): string {
	if (!Number.isFinite(bytes) || bytes <= 0) return '0 B';
	let unit = 0;
	while (unit < UNITS.length - 1 && bytes >= 1024 ** (unit + 1)) unit++;
	const figure = Math.round((bytes / 1024 ** unit) * 10) / 10;
	return `${figure} ${UNITS[unit]}`;
}

/** "5 Mar 2026"; empty for a time that cannot be read. */
export function documentDate(value: string): string {
	const ms = documentMillis(value);
	return ms === null ? '' : dayMonthYear(ms);
}

export type StatusTone = 'warning' | 'success' | 'danger' | 'neutral';

const TONES: Record<string, StatusTone> = {
	pending: 'warning',
	processing: 'warning',
	signed: 'success',
	approved: 'success',
	acknowledged: 'success',
	expired: 'danger',
	rejected: 'danger'
};

export const statusTone = (status: string): StatusTone => TONES[status] ?? 'neutral';

/** The chip of an upload: approved and pending as they are, anything else refused. */
export const uploadStatusLabel = (status: string) => (status === 'approved' ? 'Approved' : status === 'pending' ? 'Pending' : 'Rejected');
