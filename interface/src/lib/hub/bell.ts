// The notification bell's arithmetic and its destinations: the total on the
// button, the card's problem line, and where a row, thread or note leads,
// in the page when the user may open it, else on the company's website.

import { canOpen, leadLink } from '$lib/access/screens';
import type { BellNote, BellRow, BellThread } from './counts';
import type { HubCountsState } from './state';

export type AdminRowId = 'photos' | 'sign_off' | 'unassigned' | 'unknown_texts' | 'forms';

export interface AdminRow {
	id: AdminRowId;
	label: string;
	count: number;
	opens: string;
}

export const ADMIN_ROWS: Record<AdminRowId, { label: string; opens: string }> = {
	photos: { label: 'Photo sets escalated for review', opens: '/admin/submissions' },
	sign_off: { label: 'Jobs awaiting sign-off', opens: '/admin/jobs' },
	unassigned: { label: 'Jobs with nobody assigned', opens: '/admin/jobs' },
	unknown_texts: { label: "Texts from numbers we don't hold", opens: '/activity?tab=conversations&chip=texts' },
	forms: { label: 'Forms sent back to change', opens: '/forms' }
};

export function adminRow(id: AdminRowId, count: number): AdminRow {
	return { id, count, ...ADMIN_ROWS[id] };
}

export function bellTotal(rows: readonly BellRow[], adminRows: readonly AdminRow[]): number {
	return rows.reduce((sum, row) => sum + (row.count ?? 0), 0) + adminRows.reduce((sum, row) => sum + row.count, 0);
}

const bellMissing = (state: HubCountsState) => state.status === 'live' && state.counts !== null && state.counts.bell === null;

/** What the button shows: "!" when the counts are missing, the total ("99+" above 99), or nothing at 0. */
export function bellBadge(state: HubCountsState, total: number): string | null {
	if (bellMissing(state) || (state.status === 'failing' && !state.counts)) return '!';
	if (total > 99) return '99+';
	return total > 0 ? String(total) : null;
}

export const bellName = (total: number) => (total > 0 ? `Notifications, ${total} waiting` : 'Notifications');

/** The card's problem line, or null when all is well. */
export function bellProblem(state: HubCountsState): string | null {
	if (state.status !== 'failing' && !bellMissing(state)) return null;
	return state.status === 'failing' && state.counts ? 'Could not refresh; showing the last counts.' : 'Notifications could not be loaded.';
}

export type Destination = { page: string } | { website: string } | null;

/** The website page of `path` on `origin`: only a path of exactly one leading "/" that stays on that origin. */
export function websitePage(origin: string | null, path: string): string | null {
	if (!origin || !/^\/(?![/\\])/.test(path)) return null;
	try {
		const url = new URL(path, origin);
		return url.origin === new URL(origin).origin ? url.href : null;
	} catch {
		return null;
	}
}

function destination(inPage: string | null, websitePath: string, role: string | null | undefined, origin: string | null): Destination {
	if (inPage && canOpen(role, inPage)) return { page: inPage };
	const website = websitePage(origin, websitePath);
	return website ? { website } : null;
}

const CONVERSATIONS = '/activity?tab=conversations';
const IN_PAGE: Record<string, (row: BellRow, role: string | null | undefined) => string> = {
	teamMessages: (row) => (row.threads[0] ? colleaguePage(row.threads[0]) : '/colleagues'),
	notes: (row, role) => (row.notes[0] ? leadLink(role, row.notes[0].leadId) : '/people'),
	inbox: (row) => CONVERSATIONS + chipOf(row.href),
	callbacks: () => `${CONVERSATIONS}&chip=missed`,
	handovers: () => CONVERSATIONS,
	appointments: () => CONVERSATIONS,
	poolOverdue: () => CONVERSATIONS,
	todos: () => CONVERSATIONS,
	resumed: () => CONVERSATIONS,
	pool: () => '/people',
	tradeSubmissions: () => '/subcontractors?tab=pending',
	stageApprovals: () => '/admin/submissions'
};

function chipOf(href: string): string {
	let chip: string | null;
	try {
		chip = new URL(href, 'https://website.invalid').searchParams.get('chip');
	} catch {
		return '';
	}
	return chip && /^[a-z]+$/.test(chip) ? `&chip=${chip}` : '';
}

const colleaguePage = (thread: BellThread) => `/colleagues?with=${encodeURIComponent(thread.withUid)}`;

export function rowDestination(row: BellRow, role: string | null | undefined, origin: string | null): Destination {
	const inPage = Object.hasOwn(IN_PAGE, row.kind) ? IN_PAGE[row.kind](row, role) : null;
	return destination(inPage, row.href, role, origin);
}

export function threadDestination(thread: BellThread, role: string | null | undefined, origin: string | null): Destination {
	return destination(colleaguePage(thread), `/admin?thread=${encodeURIComponent(thread.withUid)}`, role, origin);
}

export function noteDestination(note: BellNote, role: string | null | undefined, origin: string | null): Destination {
	const fallback = `/admin/people?lead=${encodeURIComponent(note.leadId)}&note=${encodeURIComponent(note.noteId)}`;
	return destination(leadLink(role, note.leadId), fallback, role, origin);
}
