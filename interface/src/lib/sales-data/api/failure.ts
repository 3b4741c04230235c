// Every way a sales request fails, as one error with a code screens can act
// on, and the reading of a failed answer into it. The order of the rules in
// `answerFailure` matters: the narrow paths (dialler, e-mail, files, call
// log) speak before the website's own structured error does.

import { isObject, textOrNull } from '$lib/records/read';

export const SALES_FAILURE_CODES = [
	'timeout',
	'network',
	'unauthorised',
	'forbidden',
	'not_found',
	'invalid',
	'server',
	'recently_contacted',
	'contact_stopped',
	'whatsapp_window_closed',
	'send_failed',
	'switched_off',
	'not_deployed',
	'email_unavailable',
	'files_unavailable',
	'handover_unavailable',
	'already_handled',
	'chosen_list_unavailable'
] as const;
export type SalesFailureCode = (typeof SALES_FAILURE_CODES)[number];

const STRUCTURED_ERRORS = [
	'unauthorised',
	'forbidden',
	'not_found',
	'invalid',
	'recently_contacted',
	'contact_stopped',
	'whatsapp_window_closed',
	'send_failed'
] as const;

/** The website's own explanation of a refusal. */
export interface StructuredError {
	error: (typeof STRUCTURED_ERRORS)[number];
	message: string;
	by?: string;
	at?: string;
	channel?: string;
}

export class SalesApiFailure extends Error {
	override name = 'SalesApiFailure';
	constructor(
		message: string,
		readonly code: SalesFailureCode,
		readonly status = 0,
		readonly detail: StructuredError | null = null,
		readonly serverCode = ''
	) {
		super(message);
	}
}

export const isSalesFailure = (error: unknown): error is SalesApiFailure => error instanceof SalesApiFailure;

/** What a screen shows for any rejection. */
export function readStructuredError(body: unknown): StructuredError | null {
	if (!isObject(body) || !(STRUCTURED_ERRORS as readonly unknown[]).includes(body.error)) return null;
	const error = body.error as StructuredError['error'];
	const read: StructuredError = { error, message: textOrNull(body.message) ?? error };
	for (const field of ['by', 'at', 'channel'] as const) {
		const value = textOrNull(body[field]);
		if (value !== null) read[field] = value;
	}
	return read;
}

export const DIALLER_MESSAGES: Record<string, string> = {
	call_phone_unverified: 'Link your phone in Settings › Dialler phone first: company calls ring it.',
	sip_unavailable: 'Desk phones are not set up on the company line yet. Choose another phone in Settings › Dialler phone.',
	app_unavailable: 'Calls in the app are not set up on the company line yet. Choose another phone in Settings › Dialler phone.',
	chosen_list_unavailable: "The website isn't calling chosen lists yet (its sales model isn't live), so nothing was rung."
};

export const SWITCHED_OFF_TEXT = "The new sales screens aren't switched on yet on the website";
export const V2_PREFIX = '/api/solvaro/v2/';

const isDiallerPath = (p: string) => p.startsWith('/api/solvaro/dialler/') || p.startsWith('/api/solvaro/calls');
const v2 = (p: string) => (p.startsWith(V2_PREFIX) ? p.slice(V2_PREFIX.length) : null);
const isEmailBodyPath = (rel: string) => /^people\/[^/]+\/events\/[^/]+\/email$/.test(rel);
const isFilesPath = (rel: string) => /^people\/[^/]+\/files(\/|$)/.test(rel);
const isCallLogPath = (rel: string) => rel === 'calls';
const isAppointmentRequestPath = (rel: string) => rel === 'appointment-requests' || rel.startsWith('appointment-requests/');
const isHandoverPath = (rel: string) =>
	/^people\/[^/]+\/handover$/.test(rel) || rel === 'handover-pool' || rel.startsWith('handover-pool/') || rel === 'surveys';

const byStatus = (status: number, notFound: boolean): SalesFailureCode =>
	status === 401 ? 'unauthorised' : status === 403 ? 'forbidden' : notFound && status === 404 ? 'not_found' : 'server';

/**
 * The failure for an unsuccessful answer. `path` is the request's path from
 * the site root without its query; `body` the answer read as JSON, or null.
 */
export function answerFailure(path: string, status: number, body: unknown): SalesApiFailure {
	const answered = `The website answered ${status}`;
	const structured = readStructuredError(body);
	const rel = v2(path);
	if (isDiallerPath(path) && isObject(body)) {
		const code = textOrNull(body.code) ?? '';
		const message = DIALLER_MESSAGES[code] ?? textOrNull(body.error) ?? answered;
		const failure = code === 'chosen_list_unavailable' ? 'chosen_list_unavailable' : byStatus(status, true);
		return new SalesApiFailure(message, failure, status, null, code);
	}
	if (rel !== null) {
		if (isEmailBodyPath(rel) && (status === 503 || (status === 404 && !structured)))
			return new SalesApiFailure("Email reading isn't set up yet", 'email_unavailable', status);
		if (isFilesPath(rel) && status === 404 && !(isObject(body) && body.error === 'not_found'))
			return new SalesApiFailure("Files on a person aren't on the website yet", 'files_unavailable', status);
		if (isCallLogPath(rel) && status === 404 && !structured) return new SalesApiFailure("The call log isn't on the website yet", 'not_deployed', status);
		if (status === 503) return new SalesApiFailure(SWITCHED_OFF_TEXT, 'switched_off', status);
		if (isAppointmentRequestPath(rel) && status === 409) {
			const by = isObject(body) ? (textOrNull(body.by) ?? textOrNull(body.handledBy)) : null;
			if (by !== null || !structured || structured.error === 'invalid')
				return new SalesApiFailure(`Already handled by ${by || 'someone else'}`, 'already_handled', status, structured);
		}
	}
	if (structured) {
		const reason = isObject(body) ? (textOrNull(body.reason) ?? '') : '';
		return new SalesApiFailure(structured.message, structured.error, status, structured, reason);
	}
	if (rel !== null && status === 404) {
		if (isHandoverPath(rel)) return new SalesApiFailure("Handing over isn't on the website yet", 'handover_unavailable', status);
		return new SalesApiFailure(SWITCHED_OFF_TEXT, 'not_deployed', status);
	}
	const own = isObject(body) ? (textOrNull(body.message) ?? textOrNull(body.error)) : null;
	return new SalesApiFailure(own || answered, byStatus(status, false), status);
}

/** Whether a failure means the website has no sales screens at all (not just one missing route). */
export function switchesScreensOff(path: string, failure: SalesApiFailure): boolean {
	if (failure.code === 'switched_off') return true;
	if (failure.code !== 'not_deployed') return false;
	const rel = v2(path) ?? '';
	return !(isAppointmentRequestPath(rel) || rel === 'changes' || isFilesPath(rel) || isCallLogPath(rel));
}
