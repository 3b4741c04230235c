// The website's test-results requests. Every failure is a TestResultsError
// whose kind tells the outbox whether to keep the work (offline, server) or
// to stop (refused, stale, locked, incomplete).

import { authorisedFetch, type ApiInit } from '$lib/website/client';
import { ApiTimeoutError } from '$lib/website/errors';
import { endpoints } from '$lib/website/endpoints';
import { readList, readRecord, type ListItem, type TestResultsRecord } from './records';
import type { TestValues } from './values';
import { reasonText } from '$lib/native';
import { isObject } from '$lib/records/read';

export type TestResultsErrorKind = 'offline' | 'refused' | 'stale' | 'locked' | 'server' | 'incomplete';

export class TestResultsError extends Error {
	override name = 'TestResultsError';
	constructor(
		readonly kind: TestResultsErrorKind,
		message: string,
		readonly code = '',
		readonly check: unknown = null
	) {
		super(message);
	}
}

const TEXT = {
	timedOut: 'The website took too long to answer',
	noSignal: 'No signal: it will send when there is',
	refused: 'Your account cannot open these test results',
	stale: 'A newer copy was saved elsewhere',
	locked: 'Submitted: ask the office to reopen it',
	listFailed: 'The website could not list the test results',
	listUnreadable: 'The website sent a list the app cannot read',
	notYours: 'This request is not one of yours',
	openFailed: 'The website could not open the form',
	formUnreadable: 'The website sent a form the app cannot read',
	saveFailed: 'The website could not save the form',
	photoFailed: 'The website could not store the photo',
	faultNoteRequired: 'A reading is outside its limit: say what you found before submitting',
	incomplete: 'Some readings or photos are still missing',
	submitFailed: 'The website could not submit the form',
	reopenFailed: 'The website could not reopen the form'
};

export type Fetcher = (url: string, init?: ApiInit) => Promise<Response>;

async function json(response: Response): Promise<unknown> {
	try {
		return await response.json();
	} catch {
		return null;
	}
}

export function testResultsClient(fetcher: Fetcher = authorisedFetch) {
	/** Sends one request; answers the reply, or throws the failures every call shares. */
	async function send(url: string, init: ApiInit = {}): Promise<Response> {
		let response: Response;
		try {
			response = await fetcher(url, init);
		} catch (error) {
			const message = reasonText(error);
			if (message.startsWith('Not signed in')) throw new TestResultsError('refused', message);
			throw new TestResultsError('offline', error instanceof ApiTimeoutError ? TEXT.timedOut : TEXT.noSignal);
		}
		if (response.status === 401 || response.status === 403) throw new TestResultsError('refused', TEXT.refused);
		if (response.status === 409) throw new TestResultsError('stale', TEXT.stale);
		if (response.status === 423) throw new TestResultsError('locked', TEXT.locked);
		return response;
	}

	const body = (value: unknown): ApiInit => ({ body: JSON.stringify(value) });

	async function revisionOf(response: Response, failure: string): Promise<Record<string, unknown>> {
		const reply = response.status === 200 ? await json(response) : null;
		if (!isObject(reply) || typeof reply.revision !== 'number') throw new TestResultsError('server', failure);
		return reply;
	}

	return {
		async list(mine: boolean): Promise<ListItem[]> {
			const response = await send(mine ? `${endpoints.testResults}?mine=1` : endpoints.testResults);
			if (response.status !== 200) throw new TestResultsError('server', TEXT.listFailed);
			const reply = await json(response);
			const items = isObject(reply) ? readList(reply.items) : null;
			if (!items) throw new TestResultsError('server', TEXT.listUnreadable);
			return items;
		},

		async open(id: string): Promise<TestResultsRecord> {
			const response = await send(endpoints.testResult(id));
			if (response.status === 404) throw new TestResultsError('refused', TEXT.notYours);
			if (response.status !== 200) throw new TestResultsError('server', TEXT.openFailed);
			const record = readRecord(await json(response));
			if (!record) throw new TestResultsError('server', TEXT.formUnreadable);
			return record;
		},

		/** Saves the values over `revision`; answers the new revision. */
		async save(id: string, values: TestValues, revision: number): Promise<number> {
			const response = await send(endpoints.testResult(id), { method: 'PUT', ...body({ values, revision }) });
			return (await revisionOf(response, TEXT.saveFailed)).revision as number;
		},

		/** Adds a board photo; answers its id and the new revision. */
		async addPhoto(id: string, boardId: string, picture: Blob): Promise<{ photoId: string; revision: number }> {
			const bytes = new Uint8Array(await picture.arrayBuffer());
			const response = await send(endpoints.testResultPhotos(id, boardId), {
				method: 'POST',
				body: bytes,
				headers: { 'Content-Type': picture.type || 'image/jpeg' }
			});
			const reply = await revisionOf(response, TEXT.photoFailed);
			const photo = reply.photo;
			if (!isObject(photo) || typeof photo.id !== 'string') throw new TestResultsError('server', TEXT.photoFailed);
			return { photoId: photo.id, revision: reply.revision as number };
		},

		async submit(id: string, revision: number, faultNote: string): Promise<unknown> {
			const response = await send(endpoints.testResultSubmit(id), { method: 'POST', ...body({ revision, faultNote }) });
			const reply = await json(response);
			if (response.status === 422 && isObject(reply)) {
				const code = typeof reply.error === 'string' ? reply.error : '';
				const message = code === 'fault_note_required' ? TEXT.faultNoteRequired : TEXT.incomplete;
				throw new TestResultsError('incomplete', message, code, reply.check ?? null);
			}
			if (response.status !== 200 || !isObject(reply)) throw new TestResultsError('server', TEXT.submitFailed);
			return reply.check;
		},

		async reopen(id: string, reason: string): Promise<void> {
			const response = await send(endpoints.testResultReopen(id), { method: 'POST', ...body({ reason }) });
			if (response.status !== 200) throw new TestResultsError('server', TEXT.reopenFailed);
		}
	};
}

export type TestResultsClient = ReturnType<typeof testResultsClient>;
