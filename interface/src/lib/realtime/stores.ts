// The live copies the screens read, filled by the subscriptions.

import { derived, writable } from 'svelte/store';
import { documentReaches } from '$lib/documents/audience';
import type { Person } from './person';
import { applyLeadEdit, pendingLeadEdits } from './lead-edits';
import type { LeadRecord } from '$lib/sales-data/leads/record';

export { myApproval } from '$lib/access/approval';
export { pendingLeadEdits };

/** A document as the screens read it: its id beside its fields. */
export type Doc = { id: string } & Record<string, unknown>;

export type CustomersLoad = { state: 'idle' | 'loading' | 'ready' | 'error'; error: string };

export const jobs = writable<Doc[]>([]);
/** Whether the jobs listener has answered since the set started; the jobs list waits for it. */
export const jobsAnswered = writable(false);
export const activeJobs = derived(jobs, ($jobs) => $jobs.filter((job) => job.status !== 'completed' && job.status !== 'cancelled'));
export const userDocuments = writable<Doc[]>([]);
export const documentTemplates = writable<Doc[]>([]);
export const acknowledgments = writable<Doc[]>([]);
/** The lead index as leads, newest first, before optimistic edits. */
export const leadIndex = writable<LeadRecord[]>([]);
export const salesCustomers = writable<Person[]>([]);
export const customersLoad = writable<CustomersLoad>({ state: 'idle', error: '' });
export const myApplication = writable<Doc | null>(null);
export const currentUserId = writable<string | null>(null);
export const currentUserTrades = writable<string[]>([]);
export const subscriptionsReady = writable(false);

/** The lead index with the user's pending edits shown. */
export const salesLeads = derived([leadIndex, pendingLeadEdits], ([$leads, $edits]) =>
	Object.keys($edits).length === 0 ? $leads : $leads.map((lead) => applyLeadEdit(lead, $edits))
);

/** Templates the user still has to sign: asked for, not yet acknowledged, and aimed at his trades. */
export const pendingAcknowledgments = derived([documentTemplates, acknowledgments, currentUserTrades], ([$templates, $acknowledgments, $trades]) => {
	const signed = new Set($acknowledgments.map((a) => a.documentId));
	return $templates.filter((template) => template.requiresAcknowledgment !== false && !signed.has(template.id) && documentReaches(template, $trades));
});
