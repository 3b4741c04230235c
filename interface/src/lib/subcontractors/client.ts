// The web service's subcontractor calls: applications, decisions, adding an
// account and setting approval. Each carries the signed-in cloud user's ID
// token and is sent once: a refused token is the screen's to report.

import { currentCloudUser } from '$lib/cloud/firebase';
import { endpoints, fetchWithToken, readErrorText } from '$lib/website';
import { cutReason } from './records';
import { text } from '$lib/records/read';

export const NOT_SIGNED_IN = 'Not signed in';

/** A refused call: its HTTP status and the reply's own text ('' when it had none). */
export class SubcontractorCallError extends Error {
	override name = 'SubcontractorCallError';
	constructor(
		readonly status: number,
		readonly replyText: string,
		message: string
	) {
		super(message);
	}
}

async function send(url: string, method: 'GET' | 'POST', body?: unknown): Promise<Response> {
	const user = currentCloudUser();
	if (!user) throw new Error(NOT_SIGNED_IN);
	const token = await user.getIdToken();
	return fetchWithToken(url, { method, body: body === undefined ? undefined : JSON.stringify(body) }, token);
}

/** The reply's error text; only a JSON reply has one, so no page of markup reaches the screen. */
async function replyText(response: Response): Promise<string> {
	return (response.headers.get('Content-Type') ?? '').includes('json') ? readErrorText(response) : '';
}

/** Refuses a failed reply with the fixed text for its status, else the reply's text or the fallback. */
async function check(response: Response, fixed: Record<number, string>, fallback: string): Promise<Response> {
	if (response.ok) return response;
	const text = await replyText(response).catch(() => '');
	throw new SubcontractorCallError(response.status, text, fixed[response.status] ?? (text || fallback));
}

const json = async (response: Response): Promise<Record<string, unknown>> => {
	const body = await response.json().catch(() => null);
	return body && typeof body === 'object' ? (body as Record<string, unknown>) : {};
};

const REVIEW_REFUSED = 'Only an administrator can review applications.';

export async function listApplications(): Promise<unknown[]> {
	const response = await send(endpoints.applications, 'GET');
	await check(response, { 403: REVIEW_REFUSED }, `Could not load applications (${response.status})`);
	const { applications } = await json(response);
	return Array.isArray(applications) ? applications : [];
}

export type Decision = 'approve' | 'decline';

/** Approving answers the new account's sign-in details. */
export async function decideApplication(id: string, action: Decision, reason = ''): Promise<{ email: string; password: string } | null> {
	const notes = reason.trim();
	let response: Response;
	try {
		response = await send(endpoints.applications, 'POST', { id, action, ...(action === 'decline' && notes ? { notes } : {}) });
	} catch (error) {
		if (error instanceof Error && error.message === NOT_SIGNED_IN) throw error;
		throw new Error(`Could not ${action} the application`, { cause: error });
	}
	if (response.status === 409) {
		const text = await replyText(response).catch(() => '');
		throw new SubcontractorCallError(409, text, text || 'That email already has an account, or this application was already decided.');
	}
	await check(response, { 403: REVIEW_REFUSED }, `Could not ${action} (${response.status})`);
	if (action === 'decline') return null;
	const body = await json(response);
	return { email: text(body.email), password: text(body.password) };
}

export interface NewSubcontractor {
	firstName: string;
	lastName: string;
	email: string;
	phone: string;
	companyName?: string;
	trade: string;
}

export const ALREADY_REGISTERED = 'This email is already registered. Check if they already have an account.';

/** Creates the account; the web service makes its password and answers it. */
export async function addSubcontractor(details: NewSubcontractor): Promise<{ password: string }> {
	const { trade, ...rest } = details;
	const response = await send(endpoints.subcontractors, 'POST', {
		...rest,
		email: details.email.trim().toLowerCase(),
		phone: details.phone.trim(),
		trades: [trade]
	});
	await check(
		response,
		{ 409: ALREADY_REGISTERED, 403: 'Only an administrator can add a subcontractor.' },
		`Could not add the subcontractor (${response.status})`
	);
	return { password: text((await json(response)).password) };
}

export type ApprovalStatus = 'approved' | 'rejected' | 'pending';

export async function setApproval(id: string, status: ApprovalStatus, reason = ''): Promise<void> {
	const cut = cutReason(reason);
	const response = await send(endpoints.subcontractorApproval(id), 'POST', {
		status,
		...(status === 'rejected' && cut ? { reason: cut } : {})
	});
	await check(
		response,
		{
			403: 'Only an administrator can change approval status.',
			409: 'You cannot change your own approval status.',
			404: 'That subcontractor no longer exists.'
		},
		`Could not update approval (${response.status})`
	);
}
