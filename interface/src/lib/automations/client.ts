// The one client of the website's automations service ("/api/solvaro/<path>"):
// certificates, reviews, forms administration, the backlog sweep and the
// company's standard bottom bar. Every failure is an AutomationsError whose
// kind follows the reply's status, or `offline` when no reply came.

import { authorisedFetch, WEBSITE_BASE, type ApiInit } from '$lib/website/client';
import { AccessRemovedError, ApiTimeoutError, NoWebsiteError, NOT_SIGNED_IN_TEXT } from '$lib/website/errors';

export type AutomationsErrorKind = 'offline' | 'not_deployed' | 'refused' | 'not_found' | 'conflict' | 'invalid' | 'server';

export class AutomationsError extends Error {
	override name = 'AutomationsError';
	constructor(
		readonly kind: AutomationsErrorKind,
		message: string,
		readonly status: number = 0,
		readonly body: unknown = null
	) {
		super(message);
	}
}

export const AUTOMATIONS_TEXT = {
	offline: 'No connection to the website',
	notDeployed: "This isn't on the website yet: it comes with the website's next release",
	answered: (status: number) => `The website answered ${status}`,
	unreadable: "The website's answer couldn't be read"
};

/** An API path from its parts, each part encoded as one segment ("a/b.pdf" stays one segment). */
export function automationsPath(...segments: (string | number)[]): string {
	return segments.map((s) => encodeURIComponent(String(s))).join('/');
}

const trimmedText = (value: unknown) => (typeof value === 'string' && value.trim() !== '' ? value.trim() : null);

function serverMessage(body: unknown): string | null {
	if (!body || typeof body !== 'object') return null;
	const { message, error } = body as { message?: unknown; error?: unknown };
	return trimmedText(message) ?? trimmedText(error);
}

export function kindOfStatus(status: number, hasMessage: boolean): AutomationsErrorKind {
	if (status === 401 || status === 403) return 'refused';
	if (status === 404) return hasMessage ? 'not_found' : 'not_deployed';
	if (status === 409) return 'conflict';
	if (status === 400 || status === 422) return 'invalid';
	return 'server';
}

/** The error of a non-success reply whose body (JSON or not) is given. */
export function errorOfReply(status: number, body: unknown): AutomationsError {
	const message = serverMessage(body);
	const kind = kindOfStatus(status, message !== null);
	const text = kind === 'not_deployed' ? AUTOMATIONS_TEXT.notDeployed : (message ?? AUTOMATIONS_TEXT.answered(status));
	return new AutomationsError(kind, text, status, body);
}

/** A request that got no reply; failures that already say why keep their own sentence. */
function offlineError(error: unknown): AutomationsError {
	const known = [ApiTimeoutError, AccessRemovedError, NoWebsiteError].some((type) => error instanceof type);
	const notSignedIn = error instanceof Error && error.message === NOT_SIGNED_IN_TEXT;
	const message = known || notSignedIn ? (error as Error).message : AUTOMATIONS_TEXT.offline;
	return new AutomationsError('offline', message);
}

export interface AutomationsClientParts {
	fetcher?: (url: string, init?: ApiInit) => Promise<Response>;
}

export function automationsClient({ fetcher = authorisedFetch }: AutomationsClientParts = {}) {
	async function send(method: string, path: string, body?: unknown, headers?: Record<string, string>): Promise<Response> {
		const init: ApiInit = { method, headers: { ...headers } };
		if (method !== 'GET' && body !== undefined) {
			init.body = JSON.stringify(body);
			(init.headers as Record<string, string>)['Content-Type'] = 'application/json';
		}
		let response: Response;
		try {
			response = await fetcher(`${WEBSITE_BASE}/api/solvaro/${path}`, init);
		} catch (error) {
			throw offlineError(error);
		}
		if (response.ok) return response;
		const text = await response.text().catch(() => '');
		let parsed: unknown;
		try {
			parsed = text ? JSON.parse(text) : null;
		} catch {
			parsed = text;
		}
		throw errorOfReply(response.status, parsed);
	}

	async function automationsRequest(method: string, path: string, body?: unknown, headers?: Record<string, string>): Promise<unknown> {
		const response = await send(method, path, body, headers);
		const text = await response.text();
		if (text.trim() === '') return null;
		try {
			return JSON.parse(text);
		} catch {
			throw new AutomationsError('server', AUTOMATIONS_TEXT.unreadable, response.status);
		}
	}

	async function automationsBytes(path: string): Promise<Uint8Array> {
		const response = await send('GET', path);
		return new Uint8Array(await response.arrayBuffer());
	}

	/** The caller releases it with URL.revokeObjectURL. */
	async function automationsBlobUrl(path: string): Promise<string> {
		const response = await send('GET', path);
		return URL.createObjectURL(await response.blob());
	}

	return { automationsRequest, automationsBytes, automationsBlobUrl };
}

export type AutomationsClient = ReturnType<typeof automationsClient>;

const standard = automationsClient({ fetcher: (url, init) => authorisedFetch(url, init) });

export const automationsRequest = standard.automationsRequest;
export const automationsBytes = standard.automationsBytes;
export const automationsBlobUrl = standard.automationsBlobUrl;
