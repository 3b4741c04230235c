// Failures of the website client, each with its own name, and the texts made
// from an error reply's body.

import { hasText } from '$lib/records/read';

export class NoWebsiteError extends Error {
	override name = 'NoWebsiteError';
	constructor() {
		super("This company's account has no website service connected, so this isn't available");
	}
}

export class ApiTimeoutError extends Error {
	override name = 'ApiTimeoutError';
	constructor(
		readonly url: string,
		timeoutMs: number
	) {
		super(`No reply from the server after ${Math.round(timeoutMs / 1000)}s`);
	}
}

export const ACCESS_REMOVED_TEXT = 'Your access has been removed. Speak to your manager.';

export class AccessRemovedError extends Error {
	override name = 'AccessRemovedError';
	constructor() {
		super(ACCESS_REMOVED_TEXT);
	}
}

export const NOT_SIGNED_IN_TEXT = 'Not signed in. Sign out and back in, then try again.';

/** The user's message in a JSON error body, or null. */
export function messageFromBody(body: unknown): string | null {
	if (!body || typeof body !== 'object') return null;
	const { error, message } = body as { error?: unknown; message?: unknown };
	if (typeof error === 'string' && /^[a-z_]+$/.test(error) && hasText(message)) return message;
	if (hasText(error)) return error;
	if (hasText(message)) return message;
	return null;
}

export function failureText(body: unknown, status: number): string {
	return messageFromBody(body) ?? `Request failed: ${status}`;
}

/** The reply's text; for a JSON body, its message or nothing. */
export async function readErrorText(response: Response): Promise<string> {
	const text = (await response.text()).trim();
	try {
		return messageFromBody(JSON.parse(text)) ?? '';
	} catch {
		return text;
	}
}
