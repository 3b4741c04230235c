// What the three forms screens share: where a draft opens, how a sent time
// reads, the status colours, what a send that failed says, and the job-number
// example the picker shows.

import { currentCloudUser } from '$lib/cloud/firebase';
import { FormsError } from './client';
import { TOO_NEW_MESSAGE, type SubmissionStatus } from './engine';
import type { Draft } from './draft-store';
import { reasonText } from '$lib/native';
import { dayMonthClock } from '$lib/time/uk-dates';

export const SCREEN_TEXT = {
	keptOnPhone: 'Kept on this phone. It will send by itself when there is signal.',
	notSent: 'It couldn’t be sent.',
	cachedForm: 'No signal: this is the copy this phone kept.'
};

/** The way back from a form or a sent one. */
export const BACK_TO_FORMS = { href: '/forms', text: '‹ Forms' };

export const STATUS_TONES: Record<SubmissionStatus, 'info' | 'warning' | 'success'> = {
	submitted: 'info',
	returned: 'warning',
	accepted: 'success'
};

/** Why a form or a sent one did not open: the website's reason, or the screen's own words when it isn't there or there is no signal. */
export function openFailure(error: unknown, words: { unavailable: string; offline: string }): string {
	const kind = error instanceof FormsError ? error.kind : 'server';
	const text = reasonText(error);
	if (kind === 'unavailable') return text === TOO_NEW_MESSAGE ? text : words.unavailable;
	return kind === 'offline' ? words.offline : text;
}

/** A draft that did not send: kept for later without signal or when the website failed, else the website's reason. */
export function notSentText(error: unknown): string {
	const kind = error instanceof FormsError ? error.kind : 'server';
	return kind === 'offline' || kind === 'server' ? SCREEN_TEXT.keptOnPhone : reasonText(error, SCREEN_TEXT.notSent);
}

export function draftLink(draft: Draft): string {
	return draft.mode === 'resubmit' && draft.submissionId
		? `/forms/submissions/${encodeURIComponent(draft.submissionId)}?edit=1`
		: `/forms/${encodeURIComponent(draft.formId)}?draft=${encodeURIComponent(draft.clientId)}`;
}

/** "16 Sep, 10:30" in UK time; nothing when the time does not read. */
export function sentAt(iso: string): string {
	const at = Date.parse(iso);
	return Number.isNaN(at) ? '' : dayMonthClock(at);
}

/** A number in the shape of the company's own: its initials, a hyphen, four digits. */
export function jobNumberExample(companyName: string): string {
	const initials = companyName
		.split(/[^A-Za-z]+/)
		.filter(Boolean)
		.map((w) => w[0].toUpperCase())
		.join('')
		.slice(0, 8);
	return `${initials.length >= 2 ? initials : 'JB'}-1042`;
}

/** The cloud user's name for merge fields; empty when there is none. */
export function cloudUserName(): string {
	const user = currentCloudUser() as { displayName?: unknown } | null;
	return typeof user?.displayName === 'string' ? user.displayName : '';
}
