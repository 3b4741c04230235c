// Where an issue sits, how it reads to a person, and the options of a choice field.

import { findField, findSection, type FieldDef, type FormDefinition, type Option } from './definition';
import { sectionItems, type Answers } from './answers';

export interface IssuePath {
	section: string;
	index?: number;
	field?: string;
}

export interface Issue {
	level: 'error' | 'warning';
	path: IssuePath;
	message: string;
	ruleId?: string;
}

export function pathsEqual(a: IssuePath, b: IssuePath): boolean {
	return a.section === b.section && (a.index ?? -1) === (b.index ?? -1) && (a.field ?? '') === (b.field ?? '');
}

/** "Boards · Board 2 · Location": section, repeat item, field. */
export function pathLabel(definition: FormDefinition, path: IssuePath): string {
	const section = findSection(definition, path.section);
	const parts = [section?.title || path.section];
	if (section?.repeat && path.index !== undefined) {
		parts.push(`${section.repeat.itemLabel || section.title || section.id} ${path.index + 1}`);
	}
	if (path.field !== undefined) parts.push(findField(section, path.field)?.label || path.field);
	return parts.join(' · ');
}

/** The field's own options, or one per item of the repeating section it lists. */
export function optionsOf(definition: FormDefinition, field: FieldDef, answers: Answers): Option[] {
	if (!field.optionsFrom) return Array.isArray(field.options) ? field.options : [];
	const { section: sourceId, label: labelField } = field.optionsFrom;
	const source = findSection(definition, sourceId);
	if (!source?.repeat) return [];
	const itemLabel = source.repeat.itemLabel || source.title || source.id;
	return sectionItems(answers, source.id, true).map((item, i) => {
		const own = Object.hasOwn(item, labelField) ? item[labelField] : undefined;
		const named = typeof own === 'string' && own.trim() !== '' ? `: ${own.trim()}` : '';
		return { value: String(i + 1), label: `${itemLabel} ${i + 1}${named}` };
	});
}
