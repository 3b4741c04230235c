// Validation of answers against a definition, with the messages field staff see.

import { parseReading } from '$lib/electrical/readings';
import { parseUkDateKey } from '$lib/time/uk-time';
import { isFileRef, isNaAnswer, sectionItems, type Answers } from './answers';
import { fieldRequired, fieldShown, holds, resolveReference, sectionShown, type Scope } from './conditions';
import { runCheck } from './checks';
import { ANSWERABLE, findField, isObject, type FieldDef, type FormDefinition, type SectionDef } from './definition';
import type { MergeContext } from './merge';
import { optionsOf, type Issue } from './paths';

const TEXT = {
	tick: 'Tick this to send.',
	addAtLeast: (n: number) => `Add at least ${n}.`,
	addPhoto: 'Add a photo.',
	addFile: 'Add the file.',
	answerOrNa: 'Answer this, or mark it not applicable.',
	answer: 'Answer this.',
	naReason: 'Say why it doesn’t apply.',
	naNotAllowed: 'This one can’t be marked not applicable.',
	expectedText: 'Expected text.',
	maxLength: (n: number) => `Keep it to ${n} characters.`,
	pattern: 'That isn’t in the expected format.',
	number: 'Enter a number.',
	reading: 'Enter the reading.',
	oneReadingMore: 'Enter one reading, e.g. 0.29 or >999.',
	oneReading: 'Enter one reading, e.g. 0.29.',
	notMoreThan: 'Enter the reading itself, not a “more than”.',
	decimals: (n: number) => `Use at most ${n} decimal place${n === 1 ? '' : 's'}.`,
	atLeast: (n: unknown, unit: string) => `At least ${n}${unit}.`,
	atMost: (n: unknown, unit: string) => `At most ${n}${unit}.`,
	unusual: 'That’s unusual: check it.',
	pickOption: 'Pick one of the options.',
	pickFrom: 'Pick from the options.',
	pickAtLeast: (n: number) => `Pick at least ${n}.`,
	pickAtMost: (n: number) => `Pick at most ${n}.`,
	tickValue: 'Expected a tick.',
	date: 'Pick a date.',
	notBefore: (d: string) => `Not before ${d}.`,
	future: 'Can’t be in the future.',
	notAfter: (d: string) => `Not after ${d}.`,
	files: 'Expected uploaded files.',
	filesAtMost: (n: number) => `At most ${n}.`,
	pdfOnly: 'PDF only.',
	fileKind: 'That kind of file isn’t accepted here.',
	photosOnly: 'Photos only.',
	repeatMin: (n: number, label: string) => `Add at least ${n} ${label}${n === 1 ? '' : 's'}.`,
	repeatMax: (n: number, label: string) => `At most ${n} ${label}s.`
};

const num = (value: unknown): number | null => (typeof value === 'number' && Number.isFinite(value) ? value : null);

const blank = (value: unknown) => typeof value !== 'string' || value.trim() === '';

function fileCountNeeded(field: FieldDef): number {
	return Math.max(1, num(field.min) ?? 0);
}

/** Whether a field counts as answered for "required". */
export function answerPresent(field: FieldDef, answer: unknown): boolean {
	if (isNaAnswer(answer)) return field.na?.allowed === true;
	switch (field.type) {
		case 'text':
		case 'textarea':
		case 'select':
		case 'choice':
		case 'date':
			return !blank(answer);
		case 'reading':
			return typeof answer === 'string' && parseReading(answer).kind !== 'blank';
		case 'number':
			return num(answer) !== null;
		case 'checkbox':
			return answer === true;
		case 'multiselect':
			return Array.isArray(answer) && answer.length > 0;
		case 'photo':
		case 'file':
			return Array.isArray(answer) && answer.every(isFileRef) && answer.length >= fileCountNeeded(field);
	}
	return false;
}

export function missingMessage(field: FieldDef): string {
	if (field.type === 'checkbox') return TEXT.tick;
	if (field.type === 'photo' || field.type === 'file') {
		const min = num(field.min) ?? 0;
		if (min > 1) return TEXT.addAtLeast(min);
		return field.type === 'photo' ? TEXT.addPhoto : TEXT.addFile;
	}
	return field.na?.allowed === true ? TEXT.answerOrNa : TEXT.answer;
}

type Found = { level: 'error' | 'warning'; message: string };
const error = (message: string): Found => ({ level: 'error', message });

/** Digits after the point of a number as JavaScript writes it, exponent form included. */
function decimalPlaces(value: number): number {
	const [mantissa, exponent = '0'] = String(value).split('e');
	const fraction = mantissa.split('.')[1]?.length ?? 0;
	return Math.max(0, fraction - Number(exponent));
}

/** A pattern that does not compile is no check here; the office's lint refuses it. */
function patternMatches(pattern: string, text: string): boolean {
	try {
		return new RegExp(`^(?:${pattern})$`).test(text);
	} catch {
		return true;
	}
}

function numericIssues(field: FieldDef, value: number): Found[] {
	const found: Found[] = [];
	const unit = field.unit ? ` ${field.unit}` : '';
	const decimals = num(field.decimals);
	if (decimals !== null && decimalPlaces(value) > decimals) found.push(error(TEXT.decimals(decimals)));
	const min = num(field.min);
	const max = num(field.max);
	if (min !== null && value < min) found.push(error(TEXT.atLeast(min, unit)));
	else if (max !== null && value > max) found.push(error(TEXT.atMost(max, unit)));
	else if ((num(field.warnMin) !== null && value < field.warnMin!) || (num(field.warnMax) !== null && value > field.warnMax!)) {
		found.push({ level: 'warning', message: field.warnMessage || TEXT.unusual });
	}
	return found;
}

const DATE = /^\d{4}-\d{2}-\d{2}$/;
const isDate = (value: unknown): value is string => typeof value === 'string' && DATE.test(value) && parseUkDateKey(value) !== null;

export function dateBound(bound: unknown, scope: Scope, merge: MergeContext): string | null {
	if (bound === 'today') return merge.today;
	if (bound === 'job.installDate') return isDate(merge.job?.installDate) ? merge.job!.installDate! : null;
	if (isObject(bound) && typeof bound.field === 'string') {
		const answer = resolveReference(scope, bound.field);
		return isDate(answer) ? answer : null;
	}
	return isDate(bound) ? bound : null;
}

function fileIssues(field: FieldDef, answer: unknown): Found[] {
	if (!Array.isArray(answer) || !answer.every(isFileRef)) return [error(TEXT.files)];
	const found: Found[] = [];
	const max = num(field.max);
	if (max !== null && answer.length > max) found.push(error(TEXT.filesAtMost(max)));
	if (field.type === 'photo') {
		if (answer.some((f) => !f.contentType.startsWith('image/'))) found.push(error(TEXT.photosOnly));
		return found;
	}
	const accept = Array.isArray(field.accept) ? field.accept : [];
	const allowed = (type: string) => (accept.includes('pdf') && type === 'application/pdf') || (accept.includes('image') && type.startsWith('image/'));
	if (!answer.every((f) => allowed(f.contentType))) {
		const pdfOnly = accept.includes('pdf') && !accept.includes('image');
		found.push(error(pdfOnly ? TEXT.pdfOnly : TEXT.fileKind));
	}
	return found;
}

/** The value checks of one given answer, in the order field staff should fix them. */
export function fieldIssues(field: FieldDef, answer: unknown, scope: Scope, merge: MergeContext): Found[] {
	if (isNaAnswer(answer)) {
		if (field.na?.allowed !== true) return [error(TEXT.naNotAllowed)];
		return field.na.reasonRequired && blank(answer.reason) ? [error(TEXT.naReason)] : [];
	}
	switch (field.type) {
		case 'text':
		case 'textarea': {
			if (typeof answer !== 'string') return [error(TEXT.expectedText)];
			const found: Found[] = [];
			const maxLength = num(field.maxLength);
			if (maxLength !== null && answer.length > maxLength) found.push(error(TEXT.maxLength(maxLength)));
			if (field.type === 'text' && typeof field.pattern === 'string' && !blank(answer)) {
				if (!patternMatches(field.pattern, answer.trim())) found.push(error(field.patternMessage || TEXT.pattern));
			}
			return found;
		}
		case 'number': {
			const value = num(answer);
			return value === null ? [error(TEXT.number)] : numericIssues(field, value);
		}
		case 'reading': {
			if (typeof answer !== 'string') return [error(TEXT.reading)];
			const reading = parseReading(answer);
			if (reading.kind === 'blank') return [];
			if (reading.kind === 'invalid' || reading.kind === 'na') {
				return [error(field.allowMoreThan ? TEXT.oneReadingMore : TEXT.oneReading)];
			}
			if (reading.kind === 'moreThan' && !field.allowMoreThan) return [error(TEXT.notMoreThan)];
			return numericIssues(field, reading.value);
		}
		case 'select':
		case 'choice': {
			const options = optionsOf(scope.definition, field, scope.answers);
			return options.some((o) => o.value === answer) ? [] : [error(TEXT.pickOption)];
		}
		case 'multiselect': {
			const values = new Set(optionsOf(scope.definition, field, scope.answers).map((o) => o.value));
			if (!Array.isArray(answer) || !answer.every((v) => typeof v === 'string' && values.has(v))) {
				return [error(TEXT.pickFrom)];
			}
			const minSelected = num(field.minSelected);
			const maxSelected = num(field.maxSelected);
			if (answer.length > 0 && minSelected !== null && answer.length < minSelected) return [error(TEXT.pickAtLeast(minSelected))];
			if (maxSelected !== null && answer.length > maxSelected) return [error(TEXT.pickAtMost(maxSelected))];
			return [];
		}
		case 'checkbox':
			return typeof answer === 'boolean' ? [] : [error(TEXT.tickValue)];
		case 'date': {
			if (!isDate(answer)) return [error(TEXT.date)];
			const found: Found[] = [];
			const min = dateBound(field.min, scope, merge);
			const max = dateBound(field.max, scope, merge);
			if (min !== null && answer < min) found.push(error(TEXT.notBefore(min)));
			if (max !== null && answer > max) found.push(error(field.max === 'today' ? TEXT.future : TEXT.notAfter(max)));
			return found;
		}
		case 'photo':
		case 'file':
			return fileIssues(field, answer);
	}
	return [];
}

export interface ValidationResult {
	errors: Issue[];
	warnings: Issue[];
}

function repeatIssues(section: SectionDef, count: number): string[] {
	const repeat = section.repeat!;
	const label = (repeat.itemLabel || 'item').toLowerCase();
	if (count < repeat.min) return [TEXT.repeatMin(repeat.min, label)];
	if (count > repeat.max) return [TEXT.repeatMax(repeat.max, label)];
	return [];
}

export function validateForm(definition: FormDefinition, answers: Answers, merge: MergeContext): ValidationResult {
	const result: ValidationResult = { errors: [], warnings: [] };
	const add = (issue: Issue) => (issue.level === 'error' ? result.errors : result.warnings).push(issue);
	const rules = Array.isArray(definition.rules) ? definition.rules : [];
	for (const section of definition.sections) {
		if (!sectionShown(definition, answers, section)) continue;
		const repeating = Boolean(section.repeat);
		const items = sectionItems(answers, section.id, repeating);
		if (repeating) {
			for (const message of repeatIssues(section, items.length)) add({ level: 'error', path: { section: section.id }, message });
		}
		items.forEach((item, i) => {
			const index = repeating ? i : undefined;
			const scope: Scope = { definition, answers, section, index };
			const at = (field?: string) => ({ section: section.id, ...(index !== undefined && { index }), ...(field !== undefined && { field }) });
			for (const field of section.fields) {
				if (!ANSWERABLE(field) || !fieldShown(scope, field)) continue;
				const answer = Object.hasOwn(item, field.id) ? item[field.id] : undefined;
				const refusedNa = isNaAnswer(answer) && field.na?.allowed !== true;
				if (!answerPresent(field, answer) && fieldRequired(scope, field) && !refusedNa) {
					add({ level: 'error', path: at(field.id), message: missingMessage(field) });
				}
				if (answer !== undefined && answer !== null && answer !== '') {
					for (const found of fieldIssues(field, answer, scope, merge)) add({ ...found, path: at(field.id) });
				}
			}
			for (const rule of rules) {
				if (rule.section !== section.id) continue;
				if (rule.field !== undefined) {
					const field = findField(section, rule.field);
					if (!field || !fieldShown(scope, field)) continue;
				}
				if (rule.when !== undefined && !holds(scope, rule.when)) continue;
				const outcome = rule.check !== undefined ? runCheck(scope, rule.check) : holds(scope, rule.assert) ? 'passes' : 'fails';
				if (outcome === 'fails') add({ level: rule.level === 'warning' ? 'warning' : 'error', path: at(rule.field), message: rule.message, ruleId: rule.id });
			}
		});
	}
	return result;
}
