// Merge fields: what a form can prefill from the job, the user and the date.

import { ukDateKey } from '$lib/time/uk-time';
import { isObject, ANSWERABLE, type SectionDef } from './definition';
import type { Item } from './answers';

export interface JobFound {
	number: string;
	workItemId: string;
	address: string;
	postcode: string;
	customerName: string;
	installDate: string;
	type: string;
}

export interface MergeContext {
	today: string;
	job?: Partial<Omit<JobFound, 'workItemId'>> & { number: string };
	user: { name?: string; email?: string };
}

const JOB_TEXTS = ['customerName', 'address', 'postcode', 'installDate', 'type'] as const;

/** The merge context at an instant; `today` is the UK date, whatever the machine's zone. */
export function mergeContext(job: JobFound | null, user: { name: string; email: string }, now: number): MergeContext {
	const context: MergeContext = { today: ukDateKey(now), user: {} };
	if (user.name) context.user.name = user.name;
	if (user.email) context.user.email = user.email;
	if (job) {
		context.job = { number: job.number };
		for (const key of JOB_TEXTS) if (job[key]) context.job[key] = job[key];
	}
	return context;
}

export function mergedValue(context: MergeContext, name: string): string | undefined {
	if (name === 'today') return context.today;
	const [scope, key] = name.split('.');
	const from: unknown = scope === 'job' ? context.job : scope === 'user' ? context.user : undefined;
	if (!isObject(from) || !Object.hasOwn(from, key)) return undefined;
	const value = from[key];
	return typeof value === 'string' && value !== '' ? value : undefined;
}

function prefilledItem(section: SectionDef, context: MergeContext): Item {
	const item: Item = {};
	for (const field of section.fields) {
		if (!ANSWERABLE(field) || typeof field.prefill !== 'string') continue;
		const value = mergedValue(context, field.prefill);
		if (value !== undefined) item[field.id] = value;
	}
	return item;
}

export function newItemAnswers(section: SectionDef, context: MergeContext): Item {
	return prefilledItem(section, context);
}

export function initialAnswers(definition: { sections: SectionDef[] }, context: MergeContext): Record<string, Item | Item[]> {
	const answers: Record<string, Item | Item[]> = {};
	for (const section of definition.sections) {
		answers[section.id] = section.repeat ? Array.from({ length: section.repeat.min }, () => prefilledItem(section, context)) : prefilledItem(section, context);
	}
	return answers;
}
