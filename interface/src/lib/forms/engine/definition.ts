// Form definitions as the website sends them, and whether this app can read one.
// Definitions are JSON from the office; readers here never trust their shape.

import { isObject } from '$lib/records/read';

export { isObject };

export const FIELD_KINDS = [
	'heading',
	'note',
	'text',
	'textarea',
	'number',
	'reading',
	'select',
	'choice',
	'multiselect',
	'checkbox',
	'date',
	'photo',
	'file'
] as const;
export type FieldKind = (typeof FIELD_KINDS)[number];

export const MERGE_FIELDS = [
	'job.number',
	'job.customerName',
	'job.address',
	'job.postcode',
	'job.installDate',
	'job.type',
	'user.name',
	'user.email',
	'today'
] as const;

export type Condition = { all: Condition[] } | { any: Condition[] } | { not: Condition } | { field: string; op: string; value?: unknown; values?: unknown[] };

export interface Option {
	value: string;
	label: string;
}

export interface FieldDef {
	id: string;
	type: string;
	label?: string;
	help?: string;
	showIf?: Condition;
	required?: boolean | Condition;
	na?: { allowed?: boolean; label?: string; reasonRequired?: boolean };
	prefill?: string;
	placeholder?: string;
	maxLength?: number;
	pattern?: string;
	patternMessage?: string;
	unit?: string;
	decimals?: number;
	min?: unknown;
	max?: unknown;
	warnMin?: number;
	warnMax?: number;
	warnMessage?: string;
	allowMoreThan?: boolean;
	options?: Option[];
	optionsFrom?: { section: string; label: string };
	minSelected?: number;
	maxSelected?: number;
	accept?: string[];
	[key: string]: unknown;
}

export interface RepeatDef {
	min: number;
	max: number;
	itemLabel?: string;
	addLabel?: string;
}

export interface SectionDef {
	id: string;
	title?: string;
	description?: string;
	showIf?: Condition;
	repeat?: RepeatDef;
	fields: FieldDef[];
}

export interface RuleDef {
	id: string;
	section: string;
	field?: string;
	level: 'error' | 'warning';
	message: string;
	when?: Condition;
	assert?: Condition;
	check?: { name: string; [param: string]: unknown };
}

export interface FormDefinition {
	schema: number;
	id: string;
	version: number;
	title: string;
	description?: string;
	subject?: string;
	layout?: string;
	roles: string[];
	sections: SectionDef[];
	rules?: RuleDef[];
	submitNote?: string;
}

export type Readability = 'ok' | 'too_new' | 'unreadable';
export const TOO_NEW_MESSAGE = 'Update the app to open this form.';

export function readability(definition: unknown): Readability {
	if (!isObject(definition)) return 'unreadable';
	const { schema, id, sections } = definition;
	if (typeof schema !== 'number' || typeof id !== 'string' || !Array.isArray(sections)) return 'unreadable';
	if (schema === 1) return 'ok';
	return schema > 1 ? 'too_new' : 'unreadable';
}

export const ANSWERABLE = (field: FieldDef) => field.type !== 'heading' && field.type !== 'note';

export function findSection(definition: FormDefinition, id: string): SectionDef | undefined {
	return definition.sections.find((s) => s.id === id);
}

export function findField(section: SectionDef | undefined, id: string): FieldDef | undefined {
	return section?.fields.find((f) => f.id === id);
}
