// The words a message template may use, what each fills in and a sample of it.

import { deployment } from '$lib/config/deployment';

const provider = deployment.leadSources.providers[0]?.name ?? 'a lead provider';

export interface TemplateVariable {
	name: string;
	fillsIn: string;
	sample: string;
}

/** `websiteHost` is the company website's host, or null without a website. */
export function templateVariables(websiteHost: string | null): TemplateVariable[] {
	return [
		{ name: 'first_name', fillsIn: 'their first name', sample: 'Sarah' },
		{ name: 'rep_name', fillsIn: "the owner's name, as a message signs it", sample: 'Tom' },
		{ name: 'postcode', fillsIn: 'their postcode', sample: 'SO15 2AB' },
		{
			name: 'keep_open_link',
			fillsIn: 'a link to a page where they tap a button to keep their enquiry open',
			sample: websiteHost ? `https://${websiteHost}/k/…` : '…/k/…'
		},
		{ name: 'service', fillsIn: 'what they asked about', sample: 'solar' },
		{ name: 'source', fillsIn: "how they enquired, as they'd know it", sample: provider },
		{ name: 'enquired_at', fillsIn: 'when they enquired, in UK time', sample: 'Monday 23 November at 10:41' },
		{ name: 'survey_date', fillsIn: 'the day of their booked survey', sample: 'Thursday 12 November' },
		{ name: 'survey_time', fillsIn: 'the time of their booked survey', sample: '10:00' },
		{ name: 'survey_kind', fillsIn: 'how the survey happens', sample: 'at your home' },
		{ name: 'quote_price', fillsIn: 'the price on their quote', sample: '£8,450' }
	];
}

export const TEMPLATE_GROUPS = [
	{ channel: 'sms', label: 'Texts' },
	{ channel: 'whatsapp', label: 'WhatsApp' },
	{ channel: 'email', label: 'Emails' }
] as const;

export interface TemplateForm {
	name: string;
	channel: string;
	subject: string;
	body: string;
	contentSid: string;
}

export function templateProblem(form: TemplateForm): string | null {
	if (form.channel === 'email' && form.subject.trim() === '') return 'An email needs a subject';
	if (form.name.trim() === '' || form.body.trim() === '') return 'A template needs a name and words';
	return null;
}

export function templateToSave(form: TemplateForm, originalSid: string | null): Record<string, unknown> {
	const body: Record<string, unknown> = { name: form.name.trim(), channel: form.channel, body: form.body };
	if (form.channel === 'email') body.subject = form.subject.trim();
	if (form.channel === 'whatsapp' && form.contentSid.trim() && form.contentSid.trim() !== (originalSid ?? '')) body.contentSid = form.contentSid.trim();
	return body;
}
