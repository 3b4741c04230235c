// The forms the office manages on the website: each with its published
// versions, and the sample a definition is previewed with.

import { mergeContext, type MergeContext } from '$lib/forms/engine';
import { UnreadableAnswer } from '../certificates/runs';
import { fields, text } from '$lib/records/read';

export interface ManagedForm {
	id: string;
	title: string;
	current: number;
	roles: string[];
	subject: string;
	versions: { version: number; publishedAt: string; publishedBy: string }[];
	seeded: boolean;
}

export function readManagedForms(answer: unknown): ManagedForm[] {
	const forms = fields(answer).forms;
	if (!Array.isArray(forms)) throw new UnreadableAnswer();
	return forms.map((v) => {
		const f = fields(v);
		if (typeof f.id !== 'string' || f.id === '') throw new UnreadableAnswer();
		if (f.current !== undefined && typeof f.current !== 'number') throw new UnreadableAnswer();
		return {
			id: f.id,
			title: text(f.title) || f.id,
			current: typeof f.current === 'number' ? f.current : 0,
			roles: Array.isArray(f.roles) ? f.roles.map(text).filter(Boolean) : [],
			subject: text(f.subject),
			versions: (Array.isArray(f.versions) ? f.versions : []).flatMap((x) => {
				const version = fields(x).version;
				return typeof version === 'number' ? [{ version, publishedAt: text(fields(x).publishedAt), publishedBy: text(fields(x).publishedBy) }] : [];
			}),
			seeded: f.seeded === true
		};
	});
}

/** "heat-pump · for engineer, subcontractor · about a job" */
export const formLine = (f: ManagedForm) =>
	`${f.id} · for ${f.roles.length ? f.roles.join(', ') : 'no one'} · about ${f.subject === 'job' ? 'a job' : 'nothing in particular'}`;

/** What a preview fills merge fields from: a sample job installed today, and a sample electrician. */
export function sampleContext(now: number): MergeContext {
	const context = mergeContext(null, { name: 'Sam Sparks', email: 'sam.sparks@example.com' }, now);
	return {
		...context,
		job: {
			number: 'J-1234',
			customerName: 'Alex Sample',
			address: '1 Sample Street, Sampleton',
			postcode: 'SA1 1AA',
			installDate: context.today,
			type: 'Solar PV'
		}
	};
}

/** A new form's first definition, to be filled in before it is published. */
export const blankDefinition = (id: string) => ({ schema: 1, id, version: 1, title: '', roles: [], sections: [] });
