// The forms routes of the fake web service, with the website's rules: every
// request but the upload PUT carries the bearer; an upload PUT brings the
// Content-Type and length it asked for; a submission's `clientId` is a
// version-4 UUID and a second submission with it answers the first; answers
// still naming "pending:" files are refused (422 with a check); a resubmit on
// an old revision is stale (409). Scripts drop the n-th upload's PUT, or record
// submissions and cut their replies. The office sees every submission, anyone
// else only those he sent (`submittedBy`; one without it is everybody's).

import { createHash } from 'node:crypto';

const BASE = '/api/solvaro/forms';
const UUID4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/i;

/** A one-page form; `fields` of its only section. */
export function formDefinition(/** @type {Record<string, unknown>} */ fields = {}) {
	return { schema: 1, id: 'site-check', version: 1, title: 'Site check', description: 'Before work starts.', roles: ['engineer'], sections: [], ...fields };
}

function pendingPaths(/** @type {unknown} */ value, /** @type {string[]} */ found = []) {
	if (Array.isArray(value)) value.forEach((v) => pendingPaths(v, found));
	else if (value && typeof value === 'object') {
		const path = /** @type {{ path?: unknown }} */ (value).path;
		if (typeof path === 'string' && path.startsWith('pending:')) found.push(path);
		else Object.values(value).forEach((v) => pendingPaths(v, found));
	}
	return found;
}

/** @param {{ uploadOrigin: string }} options */
export function formsRoutes({ uploadOrigin }) {
	let uploads = 0;
	const routes = {
		/** Where upload addresses point; a path in it (a storage bucket's folder) comes before "/form-files/". */
		uploadOrigin,
		/** Definitions by id. */
		definitions: /** @type {Map<string, any>} */ (new Map()),
		/** Submissions by id, each with its answers. */
		submissions: /** @type {Map<string, any>} */ (new Map()),
		/** Jobs by number. */
		jobs: /** @type {Map<string, any>} */ (new Map()),
		/** Upload slots by token: what was asked, and the bytes' sha256 once put. */
		uploads: /** @type {Map<string, { name: string, contentType: string, size: number, path: string, sha256: string | null }>} */ (new Map()),
		/** Every upload PUT heard: {token, bearer}. */
		puts: /** @type {{ token: string, bearer: boolean }[]} */ ([]),
		/** Uploads whose PUTs are dropped (1-based, counted over the routes' life): the browser retries a dropped PUT on its own, so every try goes. */
		dropUploads: /** @type {Set<number>} */ (new Set()),
		/** While set, submissions are recorded and their replies cut (the browser may retry a cut one itself). */
		cutReplies: false,
		addForm(/** @type {Record<string, unknown>} */ fields = {}) {
			const definition = formDefinition(fields);
			routes.definitions.set(definition.id, definition);
			return definition;
		},
		addSubmission(/** @type {Record<string, any>} */ fields) {
			/** @type {Record<string, any>} */
			const submission = {
				status: 'submitted',
				version: 1,
				revision: 1,
				submittedAt: '2026-09-16T10:00:00.000Z',
				updatedAt: '2026-09-16T10:00:00.000Z',
				answers: {},
				...fields
			};
			routes.submissions.set(submission.id, submission);
			return submission;
		},
		/**
		 * Answers an upload PUT (no bearer), or null when the path is not one.
		 * @returns {null | { status: number, body?: unknown, drop?: boolean }}
		 */
		upload(/** @type {{ method: string, path: string, headers: Record<string, any>, bytes: Buffer }} */ { method, path, headers, bytes }) {
			const folder = new URL(routes.uploadOrigin).pathname.replace(/\/$/, '');
			const match = /^\/form-files\/([^/?]+)$/.exec(path.startsWith(folder) ? path.slice(folder.length) : '');
			if (!match || method !== 'PUT') return null;
			const token = match[1];
			routes.puts.push({ token, bearer: Boolean(headers.authorization) });
			if (routes.dropUploads.has(Number(token.slice(1)))) return { status: 0, drop: true };
			const slot = routes.uploads.get(token);
			if (!slot) return { status: 404, body: { error: 'no_such_upload' } };
			if (headers.authorization) return { status: 400, body: { error: 'bearer_on_upload' } };
			if (headers['content-type'] !== slot.contentType || bytes.length !== slot.size) return { status: 400, body: { error: 'not_as_asked' } };
			slot.sha256 = createHash('sha256').update(bytes).digest('hex');
			return { status: 200, body: {} };
		},
		/**
		 * Answers a forms request, or null when the path is none of ours.
		 * @returns {null | { status: number, body?: unknown, drop?: boolean, bytes?: Buffer, contentType?: string }}
		 */
		handle(/** @type {{ method: string, path: string, body: string, caller?: import('./fake-website.mjs').Caller | null }} */ { method, path, body, caller }) {
			const url = new URL(path, 'http://127.0.0.1');
			if (!url.pathname.startsWith(BASE)) return null;
			const rest = url.pathname.slice(BASE.length).split('/').filter(Boolean).map(decodeURIComponent);
			const sent = body ? JSON.parse(body) : null;
			const listed = (/** @type {any} */ s) => {
				const { answers, ...submission } = s;
				return submission;
			};
			if (rest.length === 0 && method === 'GET') {
				const forms = [...routes.definitions.values()].map((d) => ({
					id: d.id,
					version: d.version,
					title: d.title,
					description: d.description,
					subject: d.subject ?? 'none'
				}));
				return { status: 200, body: { forms } };
			}
			if (rest[0] === 'jobs' && method === 'GET') {
				const job = routes.jobs.get(url.searchParams.get('number') ?? '');
				return job ? { status: 200, body: { job } } : { status: 404, body: { error: 'No such job' } };
			}
			if (rest[0] === 'uploads' && method === 'POST') {
				const token = `t${++uploads}`;
				const path = `forms/${sent.clientId}/${token}-${sent.name}`;
				routes.uploads.set(token, { name: sent.name, contentType: sent.contentType, size: sent.size, path, sha256: null });
				return { status: 200, body: { uploadUrl: `${routes.uploadOrigin}/form-files/${token}`, file: { path } } };
			}
			const visible = (/** @type {any} */ s) => !caller || caller.office || !s.submittedBy || s.submittedBy === caller.uid;
			if (rest[0] === 'submissions') {
				if (rest.length === 1 && method === 'GET') return { status: 200, body: { submissions: [...routes.submissions.values()].filter(visible).map(listed) } };
				const submission = routes.submissions.get(rest[1]);
				if (!submission || !visible(submission)) return { status: 404, body: { error: 'Not found' } };
				if (method === 'GET') return { status: 200, body: { submission, definition: routes.definitions.get(submission.formId) } };
				if (rest[2] === 'review' && method === 'POST') {
					if (submission.status !== 'submitted') return { status: 409, body: { error: 'It was reviewed meanwhile.' } };
					if (sent?.action === 'return' && !String(sent.note ?? '').trim() && !(sent.fieldNotes ?? []).length)
						return { status: 400, body: { error: 'Say what needs changing.' } };
					const status = sent?.action === 'accept' ? 'accepted' : sent?.action === 'return' ? 'returned' : null;
					if (!status) return { status: 400, body: { error: 'action must be accept or return' } };
					submission.status = status;
					submission.review = { status, note: sent.note ?? '', fieldNotes: sent.fieldNotes ?? [], at: '2026-12-15T12:00:00.000Z', byName: 'Office Admin' };
					return { status: 200, body: { submission: listed(submission) } };
				}
				if (method === 'PUT') {
					if (sent.revision !== submission.revision) return { status: 409, body: { error: 'The office changed it meanwhile.' } };
					Object.assign(submission, { answers: sent.answers, status: 'submitted', revision: submission.revision + 1, review: null });
					return { status: 200, body: { submission: listed(submission) } };
				}
			}
			if (rest.length === 2 && rest[1] === 'submissions' && method === 'POST') {
				const definition = routes.definitions.get(rest[0]);
				if (!definition) return { status: 404, body: { error: 'No such form' } };
				if (typeof sent.clientId !== 'string' || !UUID4.test(sent.clientId)) return { status: 400, body: { error: 'clientId must be a UUID' } };
				const pending = pendingPaths(sent.answers);
				if (pending.length > 0) return { status: 422, body: { error: 'A file was not uploaded.', check: { errors: [], warnings: [] } } };
				let submission = [...routes.submissions.values()].find((s) => s.clientId === sent.clientId);
				if (!submission) {
					submission = routes.addSubmission({
						id: `sub-${routes.submissions.size + 1}`,
						formId: definition.id,
						version: sent.version,
						title: definition.title,
						clientId: sent.clientId,
						subject: sent.subject ? { kind: 'job', ...(routes.jobs.get(sent.subject.jobNumber) ?? {}), jobNumber: sent.subject.jobNumber } : { kind: 'none' },
						answers: sent.answers,
						...(caller ? { submittedBy: caller.uid } : {})
					});
				}
				if (routes.cutReplies) return { status: 0, drop: true };
				return { status: 200, body: { submission: listed(submission) } };
			}
			if (rest.length === 1 && method === 'GET') {
				const definition = routes.definitions.get(rest[0]);
				return definition ? { status: 200, body: { definition } } : { status: 404, body: { error: 'No such form' } };
			}
			return { status: 405, body: { error: 'method' } };
		}
	};
	return routes;
}
