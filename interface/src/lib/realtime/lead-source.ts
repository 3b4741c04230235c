// The two lead operations the subscriptions use: a lead index document as a
// lead, and the lead update on the website (the sales lead requests').

import { documentIso } from '$lib/cloud/document-time';
import { updateLead as updateLeadOnWebsite } from '$lib/sales/leads/requests';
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
export const updateLead = (leadId: string, patch: LeadPatch) => updateLeadOnWebsite(leadId, patch as Record<string, unknown>);
