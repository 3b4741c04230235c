// The job routes of the fake web service: a job's customer files, ticking a
// booking task, and the office's photo check of a phase. The check holds each
// submission id's job, phase, photos and outcome: the same request again gets
// the same outcome and is never counted twice, new photos are a new attempt,
// and an id of another phase or one already filed is refused as in use. A
// phase that passes is filed for the office's review (`file`), once, and
// marked submitted on the job's cloud document (`write`).

import { phaseFiled } from './fake-website-workflow.mjs';

const FILES = /^\/api\/solvaro\/jobs\/([^/]+)\/files$/;
const TASKS = /^\/api\/solvaro\/jobs\/([^/]+)\/tasks$/;
const CHECK = /^\/api\/solvaro\/jobs\/([^/]+)\/phases\/([^/]+)\/validate$/;

/**
 * @param {{ file?: (submission: Record<string, unknown>) => void, write?: (write: { path: string, fields: Record<string, unknown> }) => void }} [options]
 */
export function jobRoutes({ file = () => {}, write = () => {} } = {}) {
	/** @type {Map<string, { jobId: string, phase: string, photos: string, outcome: { status: number, body: any } }>} */
	const submissions = new Map();
	/** @type {Map<string, number>} */
	const attempts = new Map();
	const routes = {
		/** Each job's files reply, by job id; a job not here names no customer. */
		files: /** @type {Map<string, unknown>} */ (new Map()),
		/** How often each job's files were asked for. */
		fileFetches: /** @type {Map<string, number>} */ (new Map()),
		/** Booking-task ticks as sent: {jobId, taskId, status, note?}. */
		ticks: /** @type {any[]} */ ([]),
		/** Photos the office has not filed yet, each with the checks it stays unfiled for. */
		unfiled: /** @type {Map<string, number>} */ (new Map()),
		/** Photos that fail the check, with their issues. */
		failing: /** @type {Map<string, string[]>} */ (new Map()),
		/** Every check request as it came: {jobId, phase, submissionId, photoIds, notes}. */
		checks: /** @type {any[]} */ ([]),
		/** Failed checks counted per job and phase. */
		attempts,
		/**
		 * @param {{ method: string, path: string, headers: Record<string, any>, body: string, caller?: { uid: string } | null }} request
		 * @returns {null | { status: number, body?: unknown }}
		 */
		handle({ method, path, headers, body, caller }) {
			const url = new URL(path, 'http://127.0.0.1');
			const files = FILES.exec(url.pathname);
			if (files && method === 'GET') {
				const jobId = decodeURIComponent(files[1]);
				routes.fileFetches.set(jobId, (routes.fileFetches.get(jobId) ?? 0) + 1);
				return { status: 200, body: routes.files.get(jobId) ?? { linked: false, files: [] } };
			}
			const tasks = TASKS.exec(url.pathname);
			if (tasks && method === 'PATCH') {
				const sent = JSON.parse(body || '{}');
				if (typeof sent.taskId !== 'string' || !['todo', 'done'].includes(sent.status))
					return { status: 400, body: { error: 'invalid', message: 'A task id and status are needed' } };
				routes.ticks.push({ jobId: decodeURIComponent(tasks[1]), ...sent });
				return { status: 200, body: { taskSummary: { total: 0, done: 0 } } };
			}
			const check = CHECK.exec(url.pathname);
			if (check && method === 'POST') return routes.check(decodeURIComponent(check[1]), decodeURIComponent(check[2]), headers, body, caller?.uid ?? '');
			return null;
		},
		/** @param {string} jobId @param {string} phase @param {Record<string, any>} headers @param {string} body @param {string} [by] the sender's uid */
		check(jobId, phase, headers, body, by = '') {
			if (headers['x-solvaro-phase-check'] !== 'submitted') return { status: 400, body: { error: 'not_a_check', message: 'The request is not a phase check' } };
			let sent;
			try {
				sent = JSON.parse(body);
			} catch {
				return { status: 400, body: { error: 'invalid', message: 'The body is not JSON' } };
			}
			const { submissionId, photoIds, notes } = sent ?? {};
			if (typeof submissionId !== 'string' || !submissionId || !Array.isArray(photoIds) || photoIds.some((id) => typeof id !== 'string')) {
				return { status: 400, body: { error: 'invalid', message: 'A submission id and photo ids are needed' } };
			}
			routes.checks.push({ jobId, phase, submissionId, photoIds, notes });
			const missing = photoIds.filter((id) => (routes.unfiled.get(id) ?? 0) > 0);
			if (missing.length > 0) {
				for (const id of missing) routes.unfiled.set(id, (routes.unfiled.get(id) ?? 1) - 1);
				return { status: 409, body: { outcome: 'pending_upload', missing } };
			}
			const photos = [...photoIds].sort().join(',');
			const known = submissions.get(submissionId);
			if (known) {
				const inUse = { status: 409, body: { outcome: 'not_open', reason: 'That submission id is already in use' } };
				if (known.jobId !== jobId || known.phase !== phase || known.outcome.body.outcome === 'submitted') return inUse;
				if (known.photos === photos) return known.outcome;
			}
			const results = photoIds.map((photoId) => {
				const issues = routes.failing.get(photoId);
				return { photoId, passed: !issues, qualityOk: !issues, relevanceOk: true, issues: issues ?? [], reason: issues ? 'Not usable' : 'Clear' };
			});
			const key = `${jobId}/${phase}`;
			let outcome;
			if (results.every((result) => result.passed)) {
				const modelCheck = { suggestion: 'approve', passed: results.length, total: results.length };
				outcome = { status: 200, body: { outcome: 'submitted', submissionId, results, modelCheck } };
				const at = new Date().toISOString();
				file({
					id: submissionId,
					jobId,
					phase,
					status: 'submitted',
					submittedBy: by,
					submittedAt: at,
					mediaFileIds: photoIds,
					notes: notes ?? '',
					modelCheck: { ...modelCheck, model: 'gemini-2.5-flash', checkedAt: at },
					photoChecks: results.map(({ photoId, passed, issues, reason }) => ({ photoId, passed, issues, reason }))
				});
				write(phaseFiled(jobId, phase, by, at));
			} else {
				attempts.set(key, (attempts.get(key) ?? 0) + 1);
				outcome = { status: 200, body: { outcome: 'failed', failCount: attempts.get(key), results } };
			}
			submissions.set(submissionId, { jobId, phase, photos, outcome });
			return outcome;
		}
	};
	return routes;
}
