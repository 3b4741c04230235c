// The two lead operations the subscriptions use: a lead index document as a
// lead, and the lead update on the website. They belong to the sales lead
// records; these are the only call sites here.

import { documentIso } from '$lib/cloud/document-time';
import { authorisedFetch, messageFromBody, WEBSITE_BASE } from '$lib/website';
import type { LeadPatch } from './lead-edits';

export interface Lead {
	id: string;
	collection: string;
	status: string;
	notes: string;
	createdAt: string;
	updatedAt: string;
	data: Record<string, unknown>;
}

/** A lead index document as a lead of its own collection. */
export function leadFromDocument(id: string, data: Record<string, unknown>, collection: string): Lead {
	return {
		id,
		collection,
		status: typeof data.status === 'string' ? data.status : 'new',
		notes: typeof data.notes === 'string' ? data.notes : '',
		createdAt: documentIso(data.createdAt ?? data.timestamp ?? data.submittedAt),
		updatedAt: documentIso(data.updatedAt),
		data
	};
}

/** PATCHes the lead; resolves with its new `updatedAt`. */
export async function updateLead(leadId: string, patch: LeadPatch): Promise<{ updatedAt: string | null }> {
	const response = await authorisedFetch(`${WEBSITE_BASE}/api/solvaro/leads/${encodeURIComponent(leadId)}`, {
		method: 'PATCH',
		body: JSON.stringify(patch)
	});
	const body = await response.json().catch(() => null);
	if (!response.ok) throw new Error(messageFromBody(body) ?? `Request failed: ${response.status}`);
	const updatedAt = body?.lead?.updatedAt;
	return { updatedAt: typeof updatedAt === 'string' ? updatedAt : null };
}
