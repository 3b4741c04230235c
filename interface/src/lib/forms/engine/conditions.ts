// Conditions over answers: whether a field or section shows, whether a field
// is required, and the asserts of cross-field rules.

import { parseReading } from '$lib/electrical/readings';
import { answerAt, isNaAnswer, type Answers } from './answers';
import { isObject, findSection, type Condition, type FieldDef, type FormDefinition, type SectionDef } from './definition';

/** Where a condition is read: the section item at hand, or none for a section's own condition. */
export interface Scope {
	definition: FormDefinition;
	answers: Answers;
	section?: SectionDef;
	index?: number;
}

/**
 * The answer a reference names: without a dot a field of the same item, with
 * a dot a field of another, non-repeating section. Unresolvable is absent.
 */
export function resolveReference(scope: Scope, ref: string): unknown {
	const dot = ref.indexOf('.');
	if (dot < 0) {
		if (!scope.section) return undefined;
		return answerAt(scope.answers, scope.section.id, scope.section.repeat ? scope.index : undefined, ref);
	}
	const section = findSection(scope.definition, ref.slice(0, dot));
	if (!section || section.repeat) return undefined;
	return answerAt(scope.answers, section.id, undefined, ref.slice(dot + 1));
}

/** A finite number, or a reading that is a number or a "more than". */
export function numericValue(answer: unknown): number | null {
	if (typeof answer === 'number') return Number.isFinite(answer) ? answer : null;
	if (typeof answer !== 'string') return null;
	const reading = parseReading(answer);
	return reading.kind === 'number' || reading.kind === 'moreThan' ? reading.value : null;
}

function equals(answer: unknown, value: unknown): boolean {
	if (answer === undefined || answer === null || isNaAnswer(answer)) return false;
	return Array.isArray(answer) ? answer.includes(value) : answer === value;
}

/** The sign of answer − right, or null when the two cannot be compared. */
function compare(answer: unknown, right: unknown): number | null {
	if (typeof right === 'number') {
		const left = numericValue(answer);
		return left === null ? null : Math.sign(left - right);
	}
	if (typeof right !== 'string') return null;
	const left = numericValue(answer);
	const rightNumber = numericValue(right);
	if (left !== null && rightNumber !== null) return Math.sign(left - rightNumber);
	if (typeof answer !== 'string' || answer === '') return null;
	return answer < right ? -1 : answer > right ? 1 : 0;
}

const COMPARISONS: Record<string, (sign: number) => boolean> = {
	gt: (s) => s > 0,
	gte: (s) => s >= 0,
	lt: (s) => s < 0,
	lte: (s) => s <= 0
};

export function isEmptyAnswer(answer: unknown): boolean {
	return answer === undefined || answer === null || answer === '' || (Array.isArray(answer) && answer.length === 0);
}

function test(scope: Scope, cond: { field: string; op: string; value?: unknown; values?: unknown[] }): boolean {
	const answer = resolveReference(scope, cond.field);
	const values = Array.isArray(cond.values) ? cond.values : [];
	switch (cond.op) {
		case 'eq':
			return equals(answer, cond.value);
		case 'neq':
			return !equals(answer, cond.value);
		case 'in':
			return values.some((v) => equals(answer, v));
		case 'notIn':
			return !values.some((v) => equals(answer, v));
		case 'filled':
			return !isEmptyAnswer(answer) && !isNaAnswer(answer);
		case 'empty':
			return isEmptyAnswer(answer);
		case 'isNa':
			return isNaAnswer(answer);
	}
	if (!Object.hasOwn(COMPARISONS, cond.op)) return false;
	const right = isObject(cond.value) && typeof cond.value.field === 'string' ? resolveReference(scope, cond.value.field) : cond.value;
	const sign = compare(answer, right);
	return sign !== null && COMPARISONS[cond.op](sign);
}

/** Whether a condition holds; an absent condition holds, a malformed one does not. */
export function holds(scope: Scope, condition: unknown): boolean {
	if (condition === undefined || condition === null) return true;
	if (!isObject(condition)) return false;
	if (Array.isArray(condition.all)) return condition.all.every((c) => holds(scope, c));
	if (Array.isArray(condition.any)) return condition.any.some((c) => holds(scope, c));
	if ('not' in condition) return !holds(scope, condition.not);
	if (typeof condition.field === 'string' && typeof condition.op === 'string') {
		return test(scope, condition as Condition & { field: string; op: string });
	}
	return false;
}

export function sectionShown(definition: FormDefinition, answers: Answers, section: SectionDef): boolean {
	return holds({ definition, answers }, section.showIf);
}

export function fieldShown(scope: Scope, field: FieldDef): boolean {
	return holds(scope, field.showIf);
}

export function fieldRequired(scope: Scope, field: FieldDef): boolean {
	if (field.required === true) return true;
	return isObject(field.required) && holds(scope, field.required);
}

/** Every field reference a condition makes, in order. */
export function conditionReferences(condition: unknown): string[] {
	if (!isObject(condition)) return [];
	if (Array.isArray(condition.all)) return condition.all.flatMap(conditionReferences);
	if (Array.isArray(condition.any)) return condition.any.flatMap(conditionReferences);
	if ('not' in condition) return conditionReferences(condition.not);
	const refs = typeof condition.field === 'string' ? [condition.field] : [];
	if (isObject(condition.value) && typeof condition.value.field === 'string') refs.push(condition.value.field);
	return refs;
}
