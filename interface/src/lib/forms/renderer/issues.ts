// Which issues the renderer shows, and the summary box above the send button.
// Issues wait until the user has had a chance: a send, a section left, or an
// answer given; the website's own check joins them without repeats.

import { isObject, pathLabel, pathsEqual, validateForm, type Answers, type FormDefinition, type Issue, type MergeContext } from '../engine';
import type { ServerCheck } from '../client';

export const SUMMARY_LIMIT = 12;

export interface ShowWhen {
	showAll: boolean;
	disabled: boolean;
	/** Sections left by "Back" or "Next" in steps mode. */
	visited: ReadonlySet<string>;
}

function answered(answers: Answers, issue: Issue): boolean {
	const { section, index, field } = issue.path;
	if (field === undefined) return false;
	const held = Object.hasOwn(answers, section) ? answers[section] : undefined;
	const item = index === undefined ? held : Array.isArray(held) ? held[index] : undefined;
	const answer = isObject(item) && Object.hasOwn(item, field) ? item[field] : undefined;
	if (answer === undefined || answer === null) return false;
	if (typeof answer === 'string') return answer.trim() !== '';
	return !Array.isArray(answer) || answer.length > 0;
}

export function shownIssues(definition: FormDefinition, answers: Answers, merge: MergeContext, when: ShowWhen, serverCheck: ServerCheck | null): Issue[] {
	const { errors, warnings } = validateForm(definition, answers, merge);
	const shown = [...errors, ...warnings].filter((issue) => when.showAll || when.disabled || when.visited.has(issue.path.section) || answered(answers, issue));
	for (const issue of [...(serverCheck?.errors ?? []), ...(serverCheck?.warnings ?? [])]) {
		if (!shown.some((s) => s.message === issue.message && pathsEqual(s.path, issue.path))) shown.push(issue);
	}
	return shown;
}

export interface Summary {
	title: string;
	entries: { issue: Issue; text: string }[];
	more: number;
}

/** The box of things to fix, or null while there is none to show. */
export function summaryOf(definition: FormDefinition, shown: Issue[], showAll: boolean, serverCheck: ServerCheck | null): Summary | null {
	const errors = shown.filter((i) => i.level === 'error');
	if (errors.length === 0 || !(showAll || serverCheck)) return null;
	return {
		title: errors.length === 1 ? '1 thing to fix before it can be sent' : `${errors.length} things to fix before it can be sent`,
		entries: errors.slice(0, SUMMARY_LIMIT).map((issue) => ({ issue, text: `${pathLabel(definition, issue.path)}: ${issue.message}` })),
		more: Math.max(0, errors.length - SUMMARY_LIMIT)
	};
}

/** Whether two summaries read the same, so an unchanged one is not drawn again. */
export function sameSummary(a: Summary | null, b: Summary | null): boolean {
	if (a === null || b === null) return a === b;
	return a.title === b.title && a.more === b.more && a.entries.length === b.entries.length && a.entries.every((e, i) => e.text === b.entries[i].text);
}
