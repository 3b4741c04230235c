// The office's booking tasks of a job (`jobs/{id}/tasks`): how a task reads,
// the tags beside it and the words of a refused tick.

import { documentIso } from '$lib/cloud/document-time';
import { text } from '$lib/records/read';

export type BookingStatus = 'todo' | 'started' | 'blocked' | 'done';

export interface BookingTask {
	id: string;
	name: string;
	description: string;
	status: BookingStatus;
	priority: string;
	dueAt: string | null;
	completionNote: string | null;
	question: boolean;
	kind: string;
	supplierKind: string | null;
}

const STATUSES: readonly string[] = ['todo', 'started', 'blocked', 'done'];

export function readBookingTask(id: string, data: Record<string, unknown>): BookingTask {
	return {
		id,
		name: text(data.name),
		description: text(data.description),
		status: (STATUSES.includes(text(data.status)) ? data.status : 'todo') as BookingStatus,
		priority: text(data.priority) || 'medium',
		dueAt: documentIso(data.dueAt) || null,
		completionNote: text(data.completionNote) || null,
		question: data.question === true,
		kind: text(data.kind),
		supplierKind: text(data.supplierKind) || null
	};
}

const KIND_LABELS: Readonly<Record<string, string>> = {
	labour: 'Labour',
	materials: 'Materials',
	scaffold: 'Scaffold',
	dno: 'DNO / G99',
	heat_loss: 'Heat loss',
	other: 'Other'
};

const SUPPLIER_LABELS: Readonly<Record<string, string>> = {
	scaffold: 'Scaffolding',
	electrical: 'Electrical',
	roofing: 'Roofing',
	other: 'Other'
};

const own = (table: Readonly<Record<string, string>>, key: string) => (Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined);

export function bookingTaskTags(task: BookingTask): string[] {
	const tags: string[] = [];
	const kind = own(KIND_LABELS, task.kind);
	if (kind && !task.name.toLowerCase().includes(kind.toLowerCase())) tags.push(kind);
	if (task.supplierKind) tags.push(`Supplier: ${own(SUPPLIER_LABELS, task.supplierKind) ?? task.supplierKind}`);
	if (task.question) tags.push('To decide');
	return tags;
}

/** The status a tick sends: a done task reopens, any other is done. */
export const toggledStatus = (status: BookingStatus): BookingStatus => (status === 'done' ? 'todo' : 'done');

/** The words of a refused tick: the body's `message`, else its `error`, else the status. */
export function refusedTickText(status: number, body: unknown): string {
	const fields = body && typeof body === 'object' ? (body as Record<string, unknown>) : {};
	const said = typeof fields.message === 'string' ? fields.message : typeof fields.error === 'string' ? fields.error : '';
	return said.trim() ? said : `The website answered ${status}`;
}

export const TICK_FAILED_TEXT = 'The task could not be updated.';
