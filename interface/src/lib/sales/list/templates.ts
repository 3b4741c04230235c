// The team's message templates for the lead composers: reading and saving
// them on the website, and putting a lead's first name into one.

import { authorisedFetch, endpoints, failureText } from '$lib/website';
import { isObject, text } from '$lib/records/read';

export type TemplateChannel = 'sms' | 'email';

export interface LeadTemplate {
	id: string;
	name: string;
	channel: TemplateChannel;
	subject: string;
	body: string;
}

export const TEMPLATE_NAME_MAX = 120;
export const TEXT_MAX = 640;
export const SUBJECT_MAX = 200;
export const EMAIL_MAX = 5_000;

function readTemplate(value: unknown, channel: TemplateChannel): LeadTemplate | null {
	if (!isObject(value) || !text(value.id)) return null;
	return { id: text(value.id), name: text(value.name), channel, subject: text(value.subject), body: text(value.body) };
}

export const byName = (a: LeadTemplate, b: LeadTemplate) => a.name.localeCompare(b.name);

async function answerOf(response: Response): Promise<Record<string, unknown>> {
	let body: unknown;
	try {
		body = await response.json();
	} catch {
		body = null;
	}
	if (!response.ok || !isObject(body)) throw new Error(failureText(body, response.status));
	return body;
}

export async function loadTemplates(channel: TemplateChannel): Promise<LeadTemplate[]> {
	const answer = await answerOf(await authorisedFetch(`${endpoints.messageTemplates}?channel=${channel}`));
	const list = Array.isArray(answer.templates) ? answer.templates : [];
	return list.map((t) => readTemplate(t, channel)).filter((t): t is LeadTemplate => t !== null);
}

export async function saveTemplate(draft: Omit<LeadTemplate, 'id'>): Promise<LeadTemplate> {
	const body = { name: draft.name, channel: draft.channel, subject: draft.channel === 'email' ? draft.subject : '', body: draft.body };
	const answer = await answerOf(await authorisedFetch(endpoints.messageTemplates, { method: 'POST', body: JSON.stringify(body) }));
	const saved = readTemplate(answer.template, draft.channel);
	if (!saved) throw new Error('Could not save template');
	return saved;
}

/**
 * A template's text for a lead: with the first name wanted and known every
 * "{name}" becomes it; otherwise the placeholder goes with the space beside
 * it, and a comma or space it leaves at the start or before a comma goes too.
 */
export function fillTemplate(text: string, firstName: string, useFirstName: boolean): string {
	if (useFirstName && firstName) return text.replaceAll('{name}', firstName);
	return text
		.replaceAll(' {name}', '')
		.replaceAll('{name} ', '')
		.replaceAll('{name}', '')
		.replace(/^[,\s]+/, '')
		.replaceAll(' ,', ',');
}
