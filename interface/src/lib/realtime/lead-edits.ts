// Optimistic lead edits: a status or note the user just changed shows at once
// and stays until the lead index has caught up with the write (or for at most
// 60 s after the lead's last edit), so a slow index never flips it back.

import { get, writable } from 'svelte/store';
import { documentMillis } from '$lib/cloud/document-time';

export const LEAD_EDIT_HOLD_MS = 60_000;

export interface LeadPatch {
	status?: string;
	/** Sent beside a new status, so the website can tell a move from a stale write. */
	previousStatus?: string;
	notes?: string;
}

export interface LeadEdit extends LeadPatch {
	/** The server's `updatedAt` once the write returned, else null. */
	confirmAt: string | null;
	at: number;
}

/** What an edit needs of a lead. */
export interface EditableLead {
	id: string;
	status?: string;
	notes?: string | null;
	updatedAt?: unknown;
}

/** Per lead id: the edit shown until the index catches up. */
export const pendingLeadEdits = writable<Record<string, LeadEdit>>({});

const timers = new Map<string, ReturnType<typeof setTimeout>>();

function dropEdit(leadId: string, only?: LeadEdit): void {
	const edits = get(pendingLeadEdits);
	if (!(leadId in edits) || (only && edits[leadId] !== only)) return;
	const { [leadId]: _, ...rest } = edits;
	pendingLeadEdits.set(rest);
	clearTimeout(timers.get(leadId));
	timers.delete(leadId);
}

/** Shows the patch at once and sends it with `update`; a failure takes it back and is re-thrown. */
export async function editLeadWith(
	leadId: string,
	patch: LeadPatch,
	update: (leadId: string, patch: LeadPatch) => Promise<{ updatedAt?: string | null }>,
	now: () => number = Date.now
): Promise<void> {
	const edit: LeadEdit = { ...get(pendingLeadEdits)[leadId], ...patch, confirmAt: null, at: now() };
	pendingLeadEdits.update((edits) => ({ ...edits, [leadId]: edit }));
	clearTimeout(timers.get(leadId));
	timers.set(
		leadId,
		setTimeout(() => dropEdit(leadId), LEAD_EDIT_HOLD_MS)
	);
	let answer: { updatedAt?: string | null };
	try {
		answer = await update(leadId, patch);
	} catch (error) {
		dropEdit(leadId, edit);
		throw error;
	}
	// A newer edit of the same lead has taken over: it confirms itself.
	if (get(pendingLeadEdits)[leadId] !== edit) return;
	pendingLeadEdits.update((edits) => ({ ...edits, [leadId]: { ...edit, confirmAt: answer?.updatedAt ?? '' } }));
}

export function isEditPending(edit: LeadEdit, lead: EditableLead): boolean {
	if (edit.confirmAt === null) return true;
	const confirmed = documentMillis(edit.confirmAt);
	const seen = documentMillis(lead.updatedAt);
	if (confirmed !== null && seen !== null) return seen < confirmed;
	return (edit.status !== undefined && lead.status !== edit.status) || (edit.notes !== undefined && lead.notes !== edit.notes);
}

/** Drops confirmed edits that the index has caught up with. */
export function reconcileLeadEdits(leads: EditableLead[]): void {
	const edits = get(pendingLeadEdits);
	if (Object.keys(edits).length === 0) return;
	for (const lead of leads) {
		const edit = edits[lead.id];
		if (edit && edit.confirmAt !== null && !isEditPending(edit, lead)) dropEdit(lead.id);
	}
}

export function applyLeadEdit<T extends EditableLead>(lead: T, edits: Record<string, LeadEdit>): T {
	const edit = edits[lead.id];
	if (!edit || !isEditPending(edit, lead)) return lead;
	return { ...lead, ...(edit.status !== undefined && { status: edit.status }), ...(edit.notes !== undefined && { notes: edit.notes }) };
}

/** Forgets every edit and its timer (sign-out). */
export function dropAllLeadEdits(): void {
	for (const timer of timers.values()) clearTimeout(timer);
	timers.clear();
	pendingLeadEdits.set({});
}
