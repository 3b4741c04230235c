// A lead's call history and activity as its page lists them: the dialler's
// latest attempts at the lead, and the words of an activity row.

import { cloud, getDb } from '$lib/cloud/firebase';
import { orderBy, where } from '$lib/cloud/port';
import { readCallAttempt, type CallAttempt } from '$lib/calls/dialler/readers';
import { isObject } from '../records';
import { clock, dayMonth, instantOf } from '../wording/times';

export const ATTEMPTS_SHOWN = 50;

/** The dialler's latest attempts at the lead, newest first. */
export async function leadAttempts(leadId: string): Promise<CallAttempt[]> {
	const found = await cloud().getDocs(getDb(), 'call_attempts', [where('leadId', '==', leadId), orderBy('dialStartedAt', 'desc')]);
	return found.documents
		.map((doc) => readCallAttempt(doc.path.split('/').pop() ?? '', doc.data))
		.filter((a): a is CallAttempt => a !== null)
		.slice(0, ATTEMPTS_SHOWN);
}

/** "3m 05s" or "42s"; '' for none. */
export function talkLength(seconds: number): string {
	const s = Math.max(0, Math.round(seconds));
	if (s === 0) return '';
	return s >= 60 ? `${Math.floor(s / 60)}m ${String(s % 60).padStart(2, '0')}s` : `${s}s`;
}

/** "14 Sep 09:30" */
export const dayTime = (when: string | null | undefined) => {
	const at = instantOf(when);
	return at === null ? '' : `${dayMonth(at)} ${clock(at)}`;
};

export interface ActivityRow {
	description: string;
	by: string;
	at: string;
}

export function readActivity(value: unknown): ActivityRow {
	const v = isObject(value) ? value : {};
	const text = (x: unknown) => (typeof x === 'string' ? x : '');
	return { description: text(v.description) || text(v.type), by: text(v.by) || text(v.userName) || text(v.userEmail), at: text(v.createdAt) || text(v.at) };
}
