// Sending a phase to the office's photo check, and sending it again while the
// office is still filing the photos. The submission id makes a repeated
// request safe: the office counts each id once.

import { authorisedFetch, type ApiInit } from '$lib/website/client';
import { endpoints } from '$lib/website/endpoints';
import { ApiTimeoutError } from '$lib/website/errors';
import { NO_ANSWER_TEXT, readCheckReply, TIMED_OUT_TEXT, type CheckOutcome } from './check-reply';

export const CHECK_TIMEOUT_MS = 120_000;
export const CHECK_HEADER = 'X-Solvaro-Phase-Check';
/** Waits before each new request while the office is still filing photos. */
export const FILING_WAITS_MS: readonly number[] = [2_000, 4_000, 8_000, 15_000];

export interface CheckRequest {
	jobId: string;
	phase: string;
	submissionId: string;
	photoIds: string[];
	notes: string;
}

export type Fetcher = (url: string, init: ApiInit) => Promise<Response>;

async function readJson(response: Response): Promise<unknown> {
	try {
		return JSON.parse(await response.text());
	} catch {
		return null;
	}
}

/** One check request; every failure comes back as an outcome, never thrown. */
export async function sendCheck(request: CheckRequest, fetcher: Fetcher = authorisedFetch): Promise<CheckOutcome> {
	const body: Record<string, unknown> = { submissionId: request.submissionId, photoIds: request.photoIds };
	if (request.notes) body.notes = request.notes;
	let response: Response;
	try {
		response = await fetcher(endpoints.phaseCheck(request.jobId, request.phase), {
			method: 'POST',
			headers: { [CHECK_HEADER]: 'submitted', 'Content-Type': 'application/json' },
			body: JSON.stringify(body),
			timeoutMs: CHECK_TIMEOUT_MS
		});
	} catch (error) {
		return { kind: 'unavailable', message: error instanceof ApiTimeoutError ? TIMED_OUT_TEXT : NO_ANSWER_TEXT };
	}
	return readCheckReply(response.status, await readJson(response));
}

/** Sends, and while the office is still filing photos waits and sends again (at most five requests). */
export async function checkWithFilingRetries(send: () => Promise<CheckOutcome>, wait: (ms: number) => Promise<void>): Promise<CheckOutcome> {
	let outcome = await send();
	for (const ms of FILING_WAITS_MS) {
		if (outcome.kind !== 'pending_upload') break;
		await wait(ms);
		outcome = await send();
	}
	return outcome;
}
