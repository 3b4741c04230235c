// What the sign-in pages keep on the device: the accepted terms and the
// remembered address and company. A value that does not read is ignored and
// left in place.

import { readKey, writeKey } from '$lib/theme/storage';

const TERMS_KEY = 'termsAccepted';
const REMEMBER_KEY = 'login-remember';
export const TERMS_VERSION = '1';

export function termsAccepted(): boolean {
	try {
		return JSON.parse(readKey(TERMS_KEY) ?? 'null')?.version === TERMS_VERSION;
	} catch {
		return false;
	}
}

export function acceptTerms(now: Date): void {
	writeKey(TERMS_KEY, JSON.stringify({ version: TERMS_VERSION, acceptedAt: now.toISOString() }));
}

export interface Remembered {
	email: string;
	companyId: string;
}

/** The remembered sign-in; `what` names the caller in the log when the value is broken. */
export function remembered(what: string): Remembered | null {
	const text = readKey(REMEMBER_KEY);
	if (text === null) return null;
	try {
		const value = JSON.parse(text);
		if (!value || typeof value !== 'object') throw new Error('not an object');
		return {
			email: typeof value.email === 'string' ? value.email : '',
			companyId: typeof value.companyId === 'string' ? value.companyId : ''
		};
	} catch (error) {
		console.error(what, error);
		return null;
	}
}

export function remember(value: Remembered | null): void {
	writeKey(REMEMBER_KEY, value === null ? null : JSON.stringify(value));
}

/** Whether a failure text looks like no connection rather than a refusal. */
export function looksLikeNetworkFailure(text: string): boolean {
	return /network|offline|time ?out|timed out|failed to fetch|could not connect|unreachable|dns/i.test(text);
}
