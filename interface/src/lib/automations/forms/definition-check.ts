// The form editor's check of a definition as typed: the first failure of
// reading it wins, then the definition rules, with a wrong id named first.

import { isObject, lintDefinition, type FormDefinition } from '$lib/forms/engine';

const FORM_ID = /^[a-z][a-z0-9-]{0,63}$/;

export const FORM_ID_TEXT = 'A form id is lower case letters, digits and dashes, starting with a letter.';

export const isFormId = (id: string) => FORM_ID.test(id);

export type DefinitionCheck = { problems: string[]; definition: FormDefinition | null };

export function checkDefinition(text: string, formId: string): DefinitionCheck {
	let value: unknown;
	try {
		value = JSON.parse(text);
	} catch (error) {
		return { problems: [`Not valid JSON: ${(error as Error).message}`], definition: null };
	}
	if (!isObject(value)) return { problems: ['A definition is a JSON object'], definition: null };
	if (!Array.isArray(value.sections) || !Array.isArray(value.roles)) return { problems: ['A definition needs roles and sections'], definition: null };
	try {
		const definition = value as unknown as FormDefinition;
		const problems = lintDefinition(definition);
		if (definition.id !== formId) problems.unshift(`id must be "${formId}"`);
		return { problems, definition };
	} catch (error) {
		return { problems: [`Can't be read: ${(error as Error).message}`], definition: null };
	}
}
