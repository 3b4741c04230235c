// A lead's call history and activity as its page lists them: call lengths,
// times, and the words of an activity row.

import { clock, dayMonth, instantOf } from '$lib/time/uk-dates';
import { isObject, text } from '$lib/records/read';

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
	return { description: text(v.description) || text(v.type), by: text(v.by) || text(v.userName) || text(v.userEmail), at: text(v.createdAt) || text(v.at) };
}
