// Test-results requests as the website sends them. An unknown kind or status
// makes the whole list unreadable: a row the app cannot label is not shown wrong.

import { KIND_LABELS, readValues, type CertificateKind, type TestValues } from './values';
import { isObject, num, text } from '$lib/records/read';

export type RequestStatus = 'draft' | 'submitted' | 'reopened';

export const STATUS_LABELS: Record<RequestStatus, string> = {
	draft: 'To fill in',
	submitted: 'Submitted',
	reopened: 'Reopened'
};

export interface ListItem {
	id: string;
	kind: CertificateKind;
	jobNumber: string;
	address: string;
	postcode: string;
	jobType: string;
	assigneeName: string;
	status: RequestStatus;
	updatedAt: string;
	submittedAt: string | null;
	issues: { errors: number; warnings: number } | null;
}

export interface TestResultsRecord extends ListItem {
	revision: number;
	values: TestValues;
	photos: { id: string; boardId: string }[];
	check: Record<string, unknown>;
	faultNote: string;
	reopenReason: string;
	canEdit: boolean;
	canReopen: boolean;
}

export function readListItem(value: unknown): ListItem | null {
	if (!isObject(value)) return null;
	const { kind, status } = value;
	if (typeof kind !== 'string' || !Object.hasOwn(KIND_LABELS, kind)) return null;
	if (typeof status !== 'string' || !Object.hasOwn(STATUS_LABELS, status)) return null;
	return {
		id: text(value.id),
		kind: kind as CertificateKind,
		jobNumber: text(value.jobNumber),
		address: text(value.address),
		postcode: text(value.postcode),
		jobType: text(value.jobType),
		assigneeName: text(value.assigneeName),
		status: status as RequestStatus,
		updatedAt: text(value.updatedAt),
		submittedAt: typeof value.submittedAt === 'string' ? value.submittedAt : null,
		issues: isObject(value.issues) ? { errors: num(value.issues.errors), warnings: num(value.issues.warnings) } : null
	};
}

/** The list, or null when any item is unreadable. */
export function readList(items: unknown): ListItem[] | null {
	if (!Array.isArray(items)) return null;
	const read = items.map(readListItem);
	return read.every((i) => i !== null) ? (read as ListItem[]) : null;
}

export function readRecord(value: unknown): TestResultsRecord | null {
	const item = readListItem(value);
	if (!item || !isObject(value)) return null;
	if (typeof value.revision !== 'number' || !isObject(value.values) || !isObject(value.check)) return null;
	const photos = (Array.isArray(value.photos) ? value.photos : []).flatMap((p) =>
		isObject(p) && typeof p.id === 'string' && typeof p.boardId === 'string' ? [{ id: p.id, boardId: p.boardId }] : []
	);
	return {
		...item,
		revision: value.revision,
		values: readValues(value.values),
		photos,
		check: value.check,
		faultNote: text(value.faultNote),
		reopenReason: text(value.reopenReason),
		canEdit: value.canEdit === true,
		canReopen: value.canReopen === true
	};
}
