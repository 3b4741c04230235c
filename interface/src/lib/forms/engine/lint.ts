// The checks an edited definition must pass before the office can save it.

import { conditionReferences } from './conditions';
import { checkParameters } from './checks';
import { FIELD_KINDS, MERGE_FIELDS, findSection, isObject, type FieldDef, type FormDefinition, type SectionDef } from './definition';

const FORM_ID = /^[a-z][a-z0-9-]*$/;
const PART_ID = /^[a-z][a-z0-9_]*$/;
const CHOICE_KINDS = new Set(['select', 'choice', 'multiselect']);

const TEXT = {
	schema: 'schema must be 1',
	formId: (id: unknown) => `form id "${id}" must be lower case letters, digits and dashes`,
	version: 'version must be a whole number from 1',
	title: 'title is empty',
	roles: 'no role may fill it in',
	sections: 'no sections',
	sectionId: (id: unknown) => `section id "${id}" must be lower case letters, digits and underscores`,
	sectionTwice: (id: string) => `section "${id}" appears twice`,
	repeat: (id: string) => `section "${id}": repeat needs 0 ≤ min ≤ max and max ≥ 1`,
	kind: (at: string, type: unknown) => `${at}: unknown type "${type}"`,
	fieldId: (at: string) => `${at}: field id must be lower case letters, digits and underscores`,
	fieldTwice: (at: string) => `${at} appears twice`,
	noOptions: (at: string) => `${at}: no options`,
	sharedValue: (at: string) => `${at}: two options share a value`,
	optionsFrom: (at: string, section: unknown) => `${at}: optionsFrom needs a repeating section, not "${section}"`,
	optionsLabel: (at: string, label: unknown, section: unknown) => `${at}: optionsFrom label "${label}" is not a field of "${section}"`,
	prefill: (at: string, prefill: unknown) => `${at}: unknown prefill "${prefill}"`,
	pattern: (at: string) => `${at}: pattern is not a valid regular expression`,
	sectionShows: (id: string, ref: string) => `section "${id}" shows on "${ref}", which is not a field of another, non-repeating section`,
	fieldRef: (at: string, ref: string) => `${at} refers to "${ref}", which does not exist`,
	ruleTwice: (id: unknown) => `rule "${id}" appears twice`,
	ruleSection: (id: unknown, section: unknown) => `rule "${id}": no section "${section}"`,
	ruleBody: (id: unknown) => `rule "${id}" has neither assert nor check`,
	ruleField: (id: unknown, field: unknown, section: unknown) => `rule "${id}": no field "${field}" in "${section}"`,
	ruleRef: (id: unknown, ref: string) => `rule "${id}" refers to "${ref}", which does not exist`
};

const list = <T>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);
const fieldsOf = (section: SectionDef): FieldDef[] => list<FieldDef>(section.fields).filter(isObject);

function compiles(pattern: string): boolean {
	try {
		new RegExp(pattern);
		return true;
	} catch {
		return false;
	}
}

/** Whether a reference names a field: plain, of the section at hand; dotted, of a non-repeating section. */
function resolves(definition: FormDefinition, at: SectionDef | undefined, ref: string): boolean {
	const dot = ref.indexOf('.');
	if (dot < 0) return Boolean(at && fieldsOf(at).some((f) => f.id === ref));
	const section = findSection(definition, ref.slice(0, dot));
	return Boolean(section && !section.repeat && fieldsOf(section).some((f) => f.id === ref.slice(dot + 1)));
}

function fieldProblems(definition: FormDefinition, section: SectionDef, field: FieldDef, seen: Set<string>): string[] {
	const problems: string[] = [];
	const at = `${section.id}.${field.id}`;
	if (!(FIELD_KINDS as readonly unknown[]).includes(field.type)) problems.push(TEXT.kind(at, field.type));
	if (typeof field.id !== 'string' || !PART_ID.test(field.id)) problems.push(TEXT.fieldId(at));
	if (seen.has(field.id)) problems.push(TEXT.fieldTwice(at));
	seen.add(field.id);
	if (CHOICE_KINDS.has(field.type)) {
		const options = list<{ value: unknown }>(field.options);
		const fromAllowed = field.type !== 'multiselect' && isObject(field.optionsFrom);
		if (options.length === 0 && !fromAllowed) problems.push(TEXT.noOptions(at));
		const values = options.map((o) => (isObject(o) ? o.value : undefined));
		if (new Set(values).size !== values.length) problems.push(TEXT.sharedValue(at));
	}
	if (isObject(field.optionsFrom)) {
		const source = findSection(definition, field.optionsFrom.section);
		if (!source?.repeat) problems.push(TEXT.optionsFrom(at, field.optionsFrom.section));
		else if (!fieldsOf(source).some((f) => f.id === field.optionsFrom!.label)) {
			problems.push(TEXT.optionsLabel(at, field.optionsFrom.label, field.optionsFrom.section));
		}
	}
	if (field.prefill !== undefined && !(MERGE_FIELDS as readonly unknown[]).includes(field.prefill)) {
		problems.push(TEXT.prefill(at, field.prefill));
	}
	if (field.pattern !== undefined && (typeof field.pattern !== 'string' || !compiles(field.pattern))) {
		problems.push(TEXT.pattern(at));
	}
	return problems;
}

function referenceProblems(definition: FormDefinition, section: SectionDef): string[] {
	const problems: string[] = [];
	for (const ref of conditionReferences(section.showIf)) {
		if (!ref.includes('.') || !resolves(definition, undefined, ref) || ref.startsWith(`${section.id}.`)) {
			problems.push(TEXT.sectionShows(section.id, ref));
		}
	}
	for (const field of fieldsOf(section)) {
		const refs = [...conditionReferences(field.showIf), ...conditionReferences(field.required)];
		if (field.type === 'date') {
			for (const bound of [field.min, field.max]) if (isObject(bound) && typeof bound.field === 'string') refs.push(bound.field);
		}
		for (const ref of refs) {
			if (!resolves(definition, section, ref)) problems.push(TEXT.fieldRef(`${section.id}.${field.id}`, ref));
		}
	}
	return problems;
}

function ruleProblems(definition: FormDefinition): string[] {
	const problems: string[] = [];
	const seen = new Set<unknown>();
	for (const rule of list<Record<string, unknown>>(definition.rules).filter(isObject)) {
		if (seen.has(rule.id)) problems.push(TEXT.ruleTwice(rule.id));
		seen.add(rule.id);
		const section = typeof rule.section === 'string' ? findSection(definition, rule.section) : undefined;
		if (!section) {
			problems.push(TEXT.ruleSection(rule.id, rule.section));
			continue;
		}
		if (rule.assert === undefined && rule.check === undefined) problems.push(TEXT.ruleBody(rule.id));
		if (rule.field !== undefined && !fieldsOf(section).some((f) => f.id === rule.field)) {
			problems.push(TEXT.ruleField(rule.id, rule.field, rule.section));
		}
		const refs = [...conditionReferences(rule.when), ...conditionReferences(rule.assert)];
		if (isObject(rule.check)) {
			for (const [name, value] of Object.entries(checkParameters(rule.check))) {
				if (name !== 'name' && typeof value === 'string') refs.push(value);
			}
		}
		for (const ref of refs) if (!resolves(definition, section, ref)) problems.push(TEXT.ruleRef(rule.id, ref));
	}
	return problems;
}

/** Every problem of a definition, in a fixed order; none means it may be saved. */
export function lintDefinition(definition: FormDefinition): string[] {
	const problems: string[] = [];
	if (definition.schema !== 1) problems.push(TEXT.schema);
	if (typeof definition.id !== 'string' || !FORM_ID.test(definition.id)) problems.push(TEXT.formId(definition.id));
	if (!Number.isInteger(definition.version) || definition.version < 1) problems.push(TEXT.version);
	if (typeof definition.title !== 'string' || definition.title.trim() === '') problems.push(TEXT.title);
	if (list(definition.roles).length === 0) problems.push(TEXT.roles);
	const sections = list<SectionDef>(definition.sections).filter(isObject);
	if (sections.length === 0) problems.push(TEXT.sections);
	const sectionIds = new Set<string>();
	for (const section of sections) {
		if (typeof section.id !== 'string' || !PART_ID.test(section.id)) problems.push(TEXT.sectionId(section.id));
		if (sectionIds.has(section.id)) problems.push(TEXT.sectionTwice(section.id));
		sectionIds.add(section.id);
		if (section.repeat !== undefined) {
			const r = section.repeat;
			const ok = isObject(r) && Number.isInteger(r.min) && Number.isInteger(r.max) && r.min >= 0 && r.min <= r.max && r.max >= 1;
			if (!ok) problems.push(TEXT.repeat(section.id));
		}
		const fieldIds = new Set<string>();
		for (const field of fieldsOf(section)) problems.push(...fieldProblems(definition, section, field, fieldIds));
	}
	for (const section of sections) problems.push(...referenceProblems(definition, section));
	problems.push(...ruleProblems(definition));
	return problems;
}
