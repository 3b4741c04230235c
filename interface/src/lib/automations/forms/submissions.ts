// Sent forms as the office reviews them: the list by status, whether a sent
// form's definition can be drawn, and the notes against its answers.

import {
	ANSWERABLE,
	pathLabel,
	pathsEqual,
	readability,
	readSubmission,
	sectionItems,
	type Answers,
	type FormDefinition,
	type IssuePath,
	type Submission
} from '$lib/forms/engine';
import { UnreadableAnswer } from '../certificates/runs';

export const REVIEW_STATUSES: [Submission['status'], string][] = [
	['submitted', 'Waiting for review'],
	['returned', 'Sent back'],
	['accepted', 'Accepted']
];
export const statusLabel = (status: string) => REVIEW_STATUSES.find(([s]) => s === status)?.[1] ?? status;

export type SentForm = Submission & { submittedByName: string };

export function readSentForms(answer: unknown): SentForm[] {
	const list = answer && typeof answer === 'object' ? (answer as { submissions?: unknown }).submissions : undefined;
	if (!Array.isArray(list)) throw new UnreadableAnswer();
	return list.flatMap((v) => {
		const read = readSubmission(v);
		const name = (v as { submittedByName?: unknown }).submittedByName;
		return read ? [{ ...read, submittedByName: typeof name === 'string' ? name : '' }] : [];
	});
}

/** Why a sent form's definition cannot be drawn, or null when it can. */
export function undrawable(definition: unknown): string | null {
	if (definition === undefined || definition === null) return "The website doesn't have the version of the form this answered.";
	const verdict = readability(definition);
	if (verdict === 'too_new') return 'Update the app to draw this form.';
	return verdict === 'ok' ? null : "The website sent a form this app can't draw.";
}

export interface AnswerChoice {
	path: IssuePath;
	label: string;
}

/** Every answer a note can be put against: each field but headings and notes, per entry of a repeated section. */
export function answerChoices(definition: FormDefinition, answers: Answers): AnswerChoice[] {
	return definition.sections.flatMap((section) => {
		const fields = section.fields.filter(ANSWERABLE);
		const entries = section.repeat ? sectionItems(answers, section.id, true).map((_, i) => i) : [undefined];
		return entries.flatMap((index) =>
			fields.map((field) => {
				const path: IssuePath = index === undefined ? { section: section.id, field: field.id } : { section: section.id, index, field: field.id };
				return { path, label: pathLabel(definition, path) };
			})
		);
	});
}

export interface FieldNote {
	path: IssuePath;
	note: string;
}

/** The notes with this one added; an earlier note on the same answer is replaced. */
export const withNote = (notes: FieldNote[], added: FieldNote): FieldNote[] => [...notes.filter((n) => !pathsEqual(n.path, added.path)), added];
