// What each part of a drawn form shows, worked out in plain code after every
// change and written to small reactive cells only where it differs: a
// keystroke redraws the field typed in and whatever depends on it, not every
// field of a long form.

import {
	answerAt,
	conditionReferences,
	dateBound,
	fieldRequired,
	fieldShown,
	isObject,
	optionsOf,
	sectionItems,
	sectionShown,
	type Answers,
	type FileRef,
	type FormDefinition,
	type Issue,
	type MergeContext,
	type Option,
	type Review,
	type Scope,
	type SectionDef
} from '../engine';
import type { FieldPath } from '../outbox';

const NO_ISSUES: Issue[] = [];
const NO_NOTES: string[] = [];
const NO_OPTIONS: Option[] = [];

const sameIssues = (a: Issue[], b: Issue[]) => a.length === b.length && a.every((issue, i) => issue.level === b[i].level && issue.message === b[i].message);
const sameOptions = (a: Option[], b: Option[]) => a.length === b.length && a.every((option, i) => option.value === b[i].value && option.label === b[i].label);
const sameTexts = (a: string[], b: string[]) => a.length === b.length && a.every((text, i) => text === b[i]);

/** Everything one field of one item shows. */
export class FieldView {
	answer = $state.raw<unknown>(undefined);
	shown = $state(true);
	required = $state(false);
	issues = $state.raw<Issue[]>(NO_ISSUES);
	notes = $state.raw<string[]>(NO_NOTES);
	options = $state.raw<Option[]>(NO_OPTIONS);
	/** Resolved date bounds. */
	min = $state<string | null>(null);
	max = $state<string | null>(null);
}

/** A section's own issues, how many items it has, and a view per field of each item. */
export class SectionView {
	items = $state(0);
	issues = $state.raw<Issue[]>(NO_ISSUES);
	private readonly fields: Map<string, FieldView>[] = [];

	field(index: number, id: string): FieldView {
		const item = (this.fields[index] ??= new Map());
		let view = item.get(id);
		if (!view) item.set(id, (view = new FieldView()));
		return view;
	}
}

const key = (section: string, index: number | undefined, field: string | undefined) => `${section}\u0000${index ?? -1}\u0000${field ?? ''}`;

function grouped<T>(entries: Iterable<[string, T]>): Map<string, T[]> {
	const found = new Map<string, T[]>();
	for (const [k, value] of entries) {
		const list = found.get(k);
		if (list) list.push(value);
		else found.set(k, [value]);
	}
	return found;
}

/** The changes a drawn section may make; each applies to the answers as they are when made. */
export interface FormEdits {
	set: (section: string, index: number | undefined, field: string, value: unknown) => void;
	add: (section: SectionDef) => void;
	remove: (section: string, index: number) => void;
	addFiles: (path: FieldPath, files: File[]) => void;
	removeFile: (path: FieldPath, ref: FileRef) => void;
}

export interface ViewInput {
	definition: FormDefinition;
	answers: Answers;
	merge: MergeContext;
	review: Review | null;
	/** The issues to show, as the renderer chose them. */
	issues: Issue[];
	/** How many of the shown sections are drawn; the rest are worked out when they are. */
	drawn?: number;
}

/** Whether what a section's fields show can follow answers outside the section. */
function readsOutside(section: SectionDef): boolean {
	const elsewhere = (ref: unknown) => typeof ref === 'string' && ref.includes('.');
	return section.fields.some(
		(f) =>
			f.optionsFrom !== undefined ||
			[f.showIf, f.required].flatMap(conditionReferences).some(elsewhere) ||
			[f.min, f.max].some((bound) => isObject(bound) && elsewhere(bound.field))
	);
}

const sameIssueList = (a: Issue[] | undefined, b: Issue[]) =>
	a !== undefined &&
	a.length === b.length &&
	a.every(
		(issue, i) =>
			issue.level === b[i].level &&
			issue.message === b[i].message &&
			key(issue.path.section, issue.path.index, issue.path.field) === key(b[i].path.section, b[i].path.index, b[i].path.field)
	);

export class FormView {
	/** The sections whose condition holds, in order; replaced only when that list changes. */
	sections = $state.raw<SectionDef[]>([]);
	private readonly views = new Map<string, SectionView>();
	// What each section was last worked out from: a section whose answers and issues are the same
	// objects and texts, and which reads nothing outside itself, shows the same again.
	private last: { definition: FormDefinition; merge: MergeContext; review: Review | null; outside: Set<string> } | null = null;
	private readonly workedFrom = new Map<string, { held: unknown; issues: Issue[] }>();

	section(id: string): SectionView {
		let view = this.views.get(id);
		if (!view) this.views.set(id, (view = new SectionView()));
		return view;
	}

	update({ definition, answers, merge, review, issues, drawn = Infinity }: ViewInput) {
		const shown = definition.sections.filter((s) => sectionShown(definition, answers, s));
		if (shown.length !== this.sections.length || shown.some((s, i) => s !== this.sections[i])) this.sections = shown;

		const byPath = grouped(issues.map((i): [string, Issue] => [key(i.path.section, i.path.index, i.path.field), i]));
		const bySection = grouped(issues.map((i): [string, Issue] => [i.path.section, i]));
		const notes = grouped((review?.fieldNotes ?? []).map((n): [string, string] => [key(n.path.section, n.path.index, n.path.field), n.note]));
		const last = this.last;
		const same = last !== null && last.definition === definition && last.merge === merge && last.review === review;
		const outside = same ? last.outside : new Set(definition.sections.filter(readsOutside).map((s) => s.id));
		if (!same) this.workedFrom.clear();
		this.last = { definition, merge, review, outside };
		for (const section of shown.slice(0, drawn)) {
			const held = Object.hasOwn(answers, section.id) ? answers[section.id] : undefined;
			const sectionIssues = bySection.get(section.id) ?? NO_ISSUES;
			const before = this.workedFrom.get(section.id);
			if (before && !outside.has(section.id) && before.held === held && sameIssueList(before.issues, sectionIssues)) continue;
			this.workedFrom.set(section.id, { held, issues: sectionIssues });
			const view = this.section(section.id);
			const repeating = Boolean(section.repeat);
			const items = sectionItems(answers, section.id, repeating);
			view.items = items.length;
			const own = byPath.get(key(section.id, undefined, undefined)) ?? NO_ISSUES;
			if (!sameIssues(view.issues, own)) view.issues = own;
			items.forEach((_, i) => {
				const index = repeating ? i : undefined;
				const scope: Scope = { definition, answers, section, index };
				for (const field of section.fields) {
					const cell = view.field(i, field.id);
					cell.shown = fieldShown(scope, field);
					if (!cell.shown) continue;
					cell.answer = answerAt(answers, section.id, index, field.id);
					cell.required = fieldRequired(scope, field);
					const at = key(section.id, index, field.id);
					const found = byPath.get(at) ?? NO_ISSUES;
					if (!sameIssues(cell.issues, found)) cell.issues = found;
					const noted = notes.get(at) ?? NO_NOTES;
					if (!sameTexts(cell.notes, noted)) cell.notes = noted;
					if (field.type === 'select' || field.type === 'choice' || field.type === 'multiselect') {
						const options = optionsOf(definition, field, answers);
						if (!sameOptions(cell.options, options)) cell.options = options;
					} else if (field.type === 'date') {
						cell.min = dateBound(field.min, scope, merge);
						cell.max = dateBound(field.max, scope, merge);
					}
				}
			});
		}
	}
}
