// The number of leads that arrived since the user last looked, on the tray
// icon. The "seen through" mark is kept per user, so it survives restarts.

import type { Readable } from 'svelte/store';
import { documentMillis, isoOfMillis } from '$lib/cloud/document-time';
import { env, isDesktop } from './environment';

export const seenMarkKey = (uid: string) => `kowa.leadsSeenThrough.${uid}`;

interface Dated {
	createdAt: string | null;
}

let key: string | null = null;
let mark = '';
let markMs: number | null = null;
let leads: readonly Dated[] = [];
let lastSent: number | null = null;
let unsubscribe: (() => void) | null = null;

const millis = (iso: string | null) => (iso ? documentMillis(iso) : null);

/** Leads created after the mark; none when the mark does not read as a time. */
export function countNewLeads(list: readonly Dated[], markMillis: number | null): number {
	if (markMillis === null) return 0;
	// Times this program writes are ISO texts of one length, which sort as they read.
	const canonical = isoOfMillis(markMillis);
	let count = 0;
	for (const lead of list) {
		const at = lead.createdAt;
		if (!at) continue;
		if (at.length === canonical.length && at[0] >= '0' && at[0] <= '9' ? at > canonical : (millis(at) ?? -Infinity) > markMillis) count++;
	}
	return count;
}

function show(count: number): void {
	if (!isDesktop(env.platform()) || count === lastSent) return;
	lastSent = count;
	env.showNewLeads(count).catch((error) => {
		lastSent = null;
		console.warn('[LeadsTray] The tray could not show the new-lead count:', error);
	});
}

function recount(): void {
	show(countNewLeads(leads, markMs));
}

export function startLeadsTray(uid: string, store: Readable<readonly Dated[]>): void {
	stopLeadsTray();
	key = seenMarkKey(uid);
	mark = readMark(key);
	if (!mark) {
		mark = new Date(env.now()).toISOString();
		keepMark();
	}
	markMs = documentMillis(mark);
	unsubscribe = store.subscribe((list) => {
		leads = list;
		recount();
	});
}

function readMark(at: string): string {
	try {
		return env.storage().getItem(at) ?? '';
	} catch {
		return '';
	}
}

function keepMark(): void {
	try {
		if (key) env.storage().setItem(key, mark);
	} catch (error) {
		console.warn('[LeadsTray] Could not keep the seen mark (the dot may come back on restart):', error);
	}
}

/** Moves the mark up to the newest of these leads; the leads screens call it while they are seen. */
export function markLeadsSeen(seenLeads: readonly Dated[]): void {
	if (key === null) return;
	let newest = markMs ?? -Infinity;
	for (const lead of seenLeads) newest = Math.max(newest, millis(lead.createdAt) ?? -Infinity);
	if (newest === -Infinity || newest === markMs) return;
	markMs = newest;
	mark = isoOfMillis(newest);
	keepMark();
	recount();
}

export function stopLeadsTray(): void {
	unsubscribe?.();
	unsubscribe = null;
	key = null;
	mark = '';
	markMs = null;
	leads = [];
	if (lastSent !== null && lastSent > 0) show(0);
	lastSent = null;
}
