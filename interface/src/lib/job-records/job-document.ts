// The one reader of a `jobs` document: each field the screens show, typed as
// the office writes it. The feed, the job detail, the office's table and the
// jobs list each take their view from it and differ only in their defaults.

import { nonEmpty, numOrNull, texts, type Json } from '$lib/records/read';

export interface JobDocument {
	id: string;
	/** Texts: a value that is not text, or is empty, is null. */
	tenantId: string | null;
	reference: string | null;
	address: string | null;
	postcode: string | null;
	/** Where a direct read of an older document keeps the address. */
	propertyAddress: string | null;
	propertyPostcode: string | null;
	customerName: string | null;
	customerEmail: string | null;
	customerPhone: string | null;
	installationType: string | null;
	status: string | null;
	assignedSubcontractorId: string | null;
	assignedSubcontractorEmail: string | null;
	/** One assignee written as text; the list form is for queries only. */
	assignedTo: string | null;
	workflowId: string | null;
	reviewStatus: string | null;
	notes: string | null;
	source: string | null;
	/** Pounds. */
	value: number | null;
	photos: string[];
	/** Times as stored (a timestamp, seconds, a date or text); each view reads them its own way. */
	createdAt: unknown;
	updatedAt: unknown;
	scheduledDate: unknown;
	completedAt: unknown;
}

const snake = (name: string) => name.replace(/[A-Z]/g, (c) => '_' + c.toLowerCase());

/** `snakeToo`: a field missing under its camel-case name is read under its snake-case one. */
export function readJobDocument(id: string, data: Json, { snakeToo = false } = {}): JobDocument {
	const field = (name: string) => (snakeToo ? (data[name] ?? data[snake(name)]) : data[name]);
	const textOf = (name: string) => nonEmpty(field(name));
	return {
		id,
		tenantId: textOf('tenantId'),
		reference: textOf('reference'),
		address: textOf('address'),
		postcode: textOf('postcode'),
		propertyAddress: textOf('propertyAddress'),
		propertyPostcode: textOf('propertyPostcode'),
		customerName: textOf('customerName'),
		customerEmail: textOf('customerEmail'),
		customerPhone: textOf('customerPhone'),
		installationType: textOf('installationType'),
		status: textOf('status'),
		assignedSubcontractorId: textOf('assignedSubcontractorId'),
		assignedSubcontractorEmail: textOf('assignedSubcontractorEmail'),
		assignedTo: textOf('assignedTo'),
		workflowId: textOf('workflowId'),
		reviewStatus: textOf('reviewStatus'),
		notes: textOf('notes'),
		source: textOf('source'),
		value: numOrNull(field('value')),
		photos: texts(field('photos')),
		createdAt: field('createdAt'),
		updatedAt: field('updatedAt'),
		scheduledDate: field('scheduledDate'),
		completedAt: field('completedAt')
	};
}
