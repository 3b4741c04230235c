// The website's forms service. Every failure is a FormsError whose kind
// follows the reply's status; with no reply at all it is `offline`, and only
// then do the list and definitions answer from the copies kept on the device.

import { http, type HttpInit } from '$lib/native/http';
import { authorisedFetch, type ApiInit } from '$lib/website/client';
import { ApiTimeoutError } from '$lib/website/errors';
import { endpoints } from '$lib/website/endpoints';
import {
	isObject,
	readability,
	readFormList,
	readIssues,
	readJobFound,
	readSubmission,
	readSubmissions,
	TOO_NEW_MESSAGE,
	type Answers,
	type FileRef,
	type FormDefinition,
	type FormListEntry,
	type Issue,
	type JobFound,
	type Submission
} from './engine';
import { formsCache, type FormsCache } from './cache';
import { nonEmpty } from '$lib/records/read';

export type FormsErrorKind = 'offline' | 'refused' | 'unavailable' | 'stale' | 'invalid' | 'locked' | 'server';
export interface ServerCheck {
	errors: Issue[];
	warnings: Issue[];
}

export class FormsError extends Error {
	override name = 'FormsError';
	constructor(
		readonly kind: FormsErrorKind,
		message: string,
		readonly check: ServerCheck | null = null
	) {
		super(message);
	}
}

export const FORMS_TEXT = {
	noSignal: 'No signal: it will go when there is.',
	unreadableForm: 'The website sent a form this app can’t read.',
	noUploadAddress: 'The website did not say where to send the file.',
	photoNoSignal: 'No signal: the photo will go when there is.',
	photoNotStored: (status: number) => `The photo could not be stored (${status}).`,
	noSubmission: 'The website’s reply had no submission in it.',
	answered: (status: number) => `The website answered ${status}.`
};

export const UPLOAD_TIMEOUT_MS = 120_000;

export function kindOfStatus(status: number): FormsErrorKind {
	if (status === 401 || status === 403) return 'refused';
	if (status === 404) return 'unavailable';
	if (status === 409) return 'stale';
	if (status === 400 || status === 422) return 'invalid';
	if (status === 423) return 'locked';
	return 'server';
}

function readCheck(body: unknown): ServerCheck | null {
	const check = isObject(body) ? body.check : null;
	if (!isObject(check) || !Array.isArray(check.errors) || !Array.isArray(check.warnings)) return null;
	return { errors: readIssues(check.errors, 'error'), warnings: readIssues(check.warnings, 'warning') };
}

export interface Definition {
	definition: FormDefinition;
	fromCache: boolean;
}
export interface SentForm {
	submission: Submission;
	answers: Answers;
	definition: FormDefinition;
}

export interface FormsClientParts {
	fetcher?: (url: string, init?: ApiInit) => Promise<Response>;
	/** The upload PUT: the shell's HTTP plugin, without the bearer. */
	put?: (url: string, init: HttpInit) => Promise<Response>;
	cache?: FormsCache;
}

/** A definition as received, or the error that says why it cannot be used. */
export function usableDefinition(value: unknown): FormDefinition {
	const verdict = readability(value);
	if (verdict === 'too_new') throw new FormsError('unavailable', TOO_NEW_MESSAGE);
	if (verdict !== 'ok') throw new FormsError('server', FORMS_TEXT.unreadableForm);
	return value as FormDefinition;
}

export function formsClient({ fetcher = authorisedFetch, put = http.fetch, cache = formsCache() }: FormsClientParts = {}) {
	/** One request; answers the reply's body, or throws the FormsError its failure makes. */
	async function request(url: string, init: ApiInit = {}): Promise<unknown> {
		let response: Response;
		try {
			response = await fetcher(url, init);
		} catch (error) {
			throw new FormsError('offline', error instanceof ApiTimeoutError ? error.message : FORMS_TEXT.noSignal);
		}
		let body: unknown;
		try {
			body = await response.json();
		} catch {
			body = null;
		}
		if (response.ok) return body;
		const message = (isObject(body) && (nonEmpty(body.error) ?? nonEmpty(body.message))) || FORMS_TEXT.answered(response.status);
		const kind = kindOfStatus(response.status);
		throw new FormsError(kind, message, kind === 'invalid' ? readCheck(body) : null);
	}

	const json = (method: string, value: unknown): ApiInit => ({ method, body: JSON.stringify(value) });
	const offline = (error: unknown) => error instanceof FormsError && error.kind === 'offline';

	function submissionOf(body: unknown): Submission {
		const submission = isObject(body) ? readSubmission(body.submission) : null;
		if (!submission) throw new FormsError('server', FORMS_TEXT.noSubmission);
		return submission;
	}

	return {
		async listForms(): Promise<{ forms: FormListEntry[]; fromCache: boolean }> {
			try {
				const forms = readFormList(await request(endpoints.forms));
				cache.keepList(forms);
				return { forms, fromCache: false };
			} catch (error) {
				const kept = offline(error) ? cache.list() : null;
				if (kept && kept.length > 0) return { forms: kept, fromCache: true };
				throw error;
			}
		},

		async getDefinition(formId: string, version?: number): Promise<Definition> {
			const slot = version ?? 'current';
			let body: unknown;
			try {
				body = await request(endpoints.form(formId, version));
			} catch (error) {
				const kept = offline(error) ? cache.definition(formId, slot) : null;
				if (!kept) throw error;
				return { definition: usableDefinition(kept), fromCache: true };
			}
			const definition = usableDefinition(isObject(body) ? body.definition : null);
			cache.keepDefinition(formId, slot, definition);
			return { definition, fromCache: false };
		},

		async findJob(number: string): Promise<JobFound | null> {
			try {
				return readJobFound(await request(endpoints.formJob(number)));
			} catch (error) {
				if (error instanceof FormsError && error.kind === 'unavailable') return null;
				throw error;
			}
		},

		async requestUpload(clientId: string, name: string, contentType: string, size: number): Promise<{ uploadUrl: string; file: FileRef }> {
			const body = await request(endpoints.formUploads, json('POST', { clientId, name, contentType, size }));
			const uploadUrl = isObject(body) ? nonEmpty(body.uploadUrl) : null;
			const file = isObject(body) && isObject(body.file) ? body.file : null;
			// An upload address that is not https would send the file in the clear: refused before any request.
			if (!uploadUrl || !uploadUrl.startsWith('https://') || !file || typeof file.path !== 'string') {
				throw new FormsError('server', FORMS_TEXT.noUploadAddress);
			}
			return {
				uploadUrl,
				file: {
					path: file.path,
					name: typeof file.name === 'string' ? file.name : name,
					contentType: typeof file.contentType === 'string' ? file.contentType : contentType,
					size: typeof file.size === 'number' ? file.size : size
				}
			};
		},

		async putFile(uploadUrl: string, file: Blob, contentType: string): Promise<void> {
			let response: Response;
			try {
				const body = new Uint8Array(await file.arrayBuffer());
				response = await put(uploadUrl, {
					method: 'PUT',
					body,
					headers: { 'Content-Type': contentType },
					connectTimeout: UPLOAD_TIMEOUT_MS,
					signal: AbortSignal.timeout(UPLOAD_TIMEOUT_MS)
				});
			} catch {
				throw new FormsError('offline', FORMS_TEXT.photoNoSignal);
			}
			if (!response.ok) throw new FormsError('server', FORMS_TEXT.photoNotStored(response.status));
		},

		async submit(formId: string, version: number, clientId: string, jobNumber: string | null, answers: Answers): Promise<Submission> {
			const subject = jobNumber === null ? null : { jobNumber };
			return submissionOf(await request(endpoints.formSubmit(formId), json('POST', { version, clientId, subject, answers })));
		},

		async resubmit(submissionId: string, answers: Answers, revision: number): Promise<Submission> {
			return submissionOf(await request(endpoints.formSubmission(submissionId), json('PUT', { answers, revision })));
		},

		async listSubmissions(): Promise<Submission[]> {
			const body = await request(endpoints.formSubmissions);
			return readSubmissions(isObject(body) ? body.submissions : null);
		},

		async getSubmission(id: string): Promise<SentForm> {
			const body = await request(endpoints.formSubmission(id));
			const submission = submissionOf(body);
			const held = isObject(body) && isObject(body.submission) ? body.submission.answers : null;
			const definition = usableDefinition(isObject(body) ? body.definition : null);
			return { submission, answers: isObject(held) ? (held as Answers) : {}, definition };
		}
	};
}

export type FormsClient = ReturnType<typeof formsClient>;
