// Reading the office's answer to a phase check: an ordered table of rows
// (status, the body's `outcome`, a further condition), the first row that
// matches deciding the outcome. A body that is not JSON reads as none.

import { isObject, type Json } from '$lib/records/read';

export interface PhotoCheck {
	photoId: string;
	passed: boolean;
	qualityOk: boolean;
	relevanceOk: boolean;
	issues: string[];
	reason: string;
	confidence?: number;
}

export interface ModelCheck {
	suggestion: 'approve' | 'check';
	passed: number;
	total: number;
}

export type CheckOutcome =
	| { kind: 'submitted'; submissionId: string; results: PhotoCheck[]; modelCheck: ModelCheck | null }
	| { kind: 'failed'; failCount: number; results: PhotoCheck[] }
	| { kind: 'pending_upload'; missing: string[] }
	| { kind: 'not_open'; reason: string; idInUse: boolean }
	| { kind: 'unavailable'; message: string }
	| { kind: 'refused'; message: string };

export const ID_IN_USE = 'That submission id is already in use';
export const NO_ANSWER_TEXT = "Couldn't reach the office system. Check your signal and try again.";
export const TIMED_OUT_TEXT = 'No answer from the office system in time. Try again — a check that went through will not be counted twice.';
const BUSY_TEXT = 'The photo check is unavailable right now. Try again.';
const NOT_UNDERSTOOD_TEXT = 'The office system gave an answer this app does not understand. Try again.';
const NOT_OPEN_TEXT = 'This phase cannot be sent in now.';

const isText = (value: unknown): value is string => typeof value === 'string';
const filled = (value: unknown): value is string => isText(value) && value !== '';

/** The body's `message` when non-empty text, else its `error` when non-empty text. */
export function bodyMessage(body: Json | null): string | null {
	if (filled(body?.message)) return body.message;
	if (filled(body?.error)) return body.error;
	return null;
}

/** Every entry an object with a text `photoId` and a boolean `passed`, else null. */
export function readResults(value: unknown): PhotoCheck[] | null {
	if (!Array.isArray(value) || !value.every((entry) => isObject(entry) && isText(entry.photoId) && typeof entry.passed === 'boolean')) return null;
	return (value as Json[]).map((entry) => {
		const result: PhotoCheck = {
			photoId: entry.photoId as string,
			passed: entry.passed as boolean,
			qualityOk: entry.qualityOk === true,
			relevanceOk: entry.relevanceOk === true,
			issues: Array.isArray(entry.issues) ? entry.issues.filter(isText) : [],
			reason: isText(entry.reason) ? entry.reason : ''
		};
		const confidence = entry.confidence;
		if (typeof confidence === 'number' && confidence >= 0 && confidence <= 1) result.confidence = confidence;
		return result;
	});
}

function readModelCheck(value: unknown): ModelCheck | null {
	if (!isObject(value)) return null;
	const { passed, total } = value;
	if (typeof passed !== 'number' || typeof total !== 'number') return null;
	return { suggestion: value.suggestion === 'approve' ? 'approve' : 'check', passed, total };
}

interface Row {
	matches: (status: number, body: Json | null) => boolean;
	read: (status: number, body: Json | null) => CheckOutcome | null;
}

const outcomeIs = (status: number, word: string) => (s: number, body: Json | null) => s === status && body?.outcome === word;
const anyOf = (test: (status: number) => boolean) => (status: number) => test(status);

const ROWS: readonly Row[] = [
	{
		matches: outcomeIs(200, 'submitted'),
		read: (_, body) => {
			const results = readResults(body?.results);
			return results && filled(body?.submissionId)
				? { kind: 'submitted', submissionId: body.submissionId, results, modelCheck: readModelCheck(body.modelCheck) }
				: null;
		}
	},
	{
		matches: outcomeIs(200, 'failed'),
		read: (_, body) => {
			const results = readResults(body?.results);
			const count = body?.failCount;
			return results && typeof count === 'number' && Number.isFinite(count) ? { kind: 'failed', failCount: count, results } : null;
		}
	},
	{
		matches: outcomeIs(409, 'pending_upload'),
		read: (_, body) => ({ kind: 'pending_upload', missing: Array.isArray(body?.missing) ? body.missing.filter(isText) : [] })
	},
	{
		matches: outcomeIs(409, 'not_open'),
		read: (_, body) => {
			const reason = isText(body?.reason) && body.reason !== '' ? body.reason : NOT_OPEN_TEXT;
			return { kind: 'not_open', reason, idInUse: body?.reason === ID_IN_USE };
		}
	},
	{ matches: anyOf((s) => s === 0), read: (_, body) => ({ kind: 'unavailable', message: bodyMessage(body) ?? NO_ANSWER_TEXT }) },
	{ matches: anyOf((s) => s === 429 || s >= 500), read: (_, body) => ({ kind: 'unavailable', message: bodyMessage(body) ?? BUSY_TEXT }) },
	{
		matches: anyOf((s) => s >= 400),
		read: (status, body) => ({ kind: 'refused', message: bodyMessage(body) ?? `The office system refused the submission (${status}).` })
	}
];

/** The outcome of a check answered with `status` (0: no answer) and `body` (parsed JSON, or null). */
export function readCheckReply(status: number, body: unknown): CheckOutcome {
	const fields = isObject(body) ? body : null;
	for (const row of ROWS) {
		if (!row.matches(status, fields)) continue;
		const outcome = row.read(status, fields);
		if (outcome) return outcome;
	}
	return { kind: 'unavailable', message: NOT_UNDERSTOOD_TEXT };
}
