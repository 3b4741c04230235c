// The phase review and job assignment routes of the fake web service, with
// the website's rules: the job id is one path segment (decoded), `decision` is
// "approve" or "reject", `submissionId` is present, `reason` is absent when
// blank and otherwise arrives trimmed (400 for anything else); deciding a
// submission the same way again answers `changed` false; only submissions
// still waiting are listed. A decision that changed something is written on
// the job's cloud document (`write`), as the website records it.

import { phaseDecided } from './fake-website-workflow.mjs';

const LIST = '/api/solvaro/phase-submissions';
const REVIEW = /^\/api\/solvaro\/jobs\/([^/]+)\/phases\/([^/]+)\/review$/;
const ASSIGN = /^\/api\/solvaro\/jobs\/([^/]+)\/assign$/;

/** @param {{ write?: (write: { path: string, fields: Record<string, unknown> }) => void }} [options] */
export function reviewRoutes({ write = () => {} } = {}) {
	const routes = {
		/** Submissions as the website keeps them; `status` "approved" or "rejected" once decided. */
		submissions: /** @type {any[]} */ ([]),
		/** Subcontractors by uid: {name, email}; an assignment to anyone else is refused. */
		subcontractors: /** @type {Record<string, { name: string, email?: string }>} */ ({}),
		/** Jobs that have an install date: their assignment needs none. */
		dated: /** @type {Set<string>} */ (new Set()),
		/** Every decision and assignment accepted, as the body arrived, with the decoded job id. */
		decisions: /** @type {any[]} */ ([]),
		assignments: /** @type {any[]} */ ([]),
		/** Whether the installer's app is told (push "triggered"). */
		push: true,
		/** While set, decisions wait for it: `hold()` sets it and answers the function that lets them go. */
		held: /** @type {Promise<void> | null} */ (null),
		hold() {
			let release = () => {};
			routes.held = new Promise((resolve) => (release = () => resolve(undefined)));
			return () => {
				routes.held = null;
				release();
			};
		},
		/** Called with each decision that changed something; tests mirror it into the cloud. */
		onDecision: (/** @type {{ jobId: string, submission: any, decision: string }} */ _decided) => {},
		/**
		 * Answers a review request, or null when the path is none of ours.
		 * @param {{ method: string, path: string, body: string, caller?: { uid: string } | null }} request
		 * @returns {null | { status: number, body?: unknown } | Promise<{ status: number, body?: unknown } | null>}
		 */
		handle(request) {
			const url = new URL(request.path, 'http://127.0.0.1');
			if (routes.held && REVIEW.test(url.pathname)) return routes.held.then(() => routes.answer(request));
			return routes.answer(request);
		},
		/** @param {{ method: string, path: string, body: string, caller?: { uid: string } | null }} request @returns {null | { status: number, body?: unknown }} */
		answer({ method, path, body, caller }) {
			const url = new URL(path, 'http://127.0.0.1');
			if (url.pathname === LIST && method === 'GET') {
				return { status: 200, body: { submissions: routes.submissions.filter((s) => s.status === 'submitted' || s.status === 'escalated') } };
			}
			const review = REVIEW.exec(url.pathname);
			const assign = ASSIGN.exec(url.pathname);
			if (!review && !assign) return null;
			if (method !== 'POST') return { status: 405, body: { error: 'method_not_allowed' } };
			const bad = (/** @type {string} */ message) => ({ status: 400, body: { error: 'bad_request', message } });
			const jobId = decodeURIComponent((review ?? assign)?.[1] ?? '');
			const sent = body ? JSON.parse(body) : {};
			const push = { status: routes.push ? 'triggered' : 'not_triggered', detail: routes.push ? 'sent to 1 device' : 'no devices' };
			if (assign) {
				const who = routes.subcontractors[sent.subcontractorUid];
				if (!who) return bad('Unknown subcontractor');
				routes.assignments.push({ jobId, ...sent });
				return {
					status: 200,
					body: {
						needsDate: !routes.dated.has(jobId),
						job: { id: jobId, status: 'assigned', assignedSubcontractorId: sent.subcontractorUid, assignedToName: who.name },
						notifications: { email: who.email ? { status: 'sent', to: who.email } : { status: 'no_address' }, push }
					}
				};
			}
			const phase = decodeURIComponent(review?.[2] ?? '');
			if (sent.decision !== 'approve' && sent.decision !== 'reject') return bad('decision must be approve or reject');
			if (typeof sent.submissionId !== 'string' || !sent.submissionId) return bad('submissionId is required');
			if ('reason' in sent && (typeof sent.reason !== 'string' || !sent.reason.trim() || sent.reason !== sent.reason.trim())) {
				return bad('reason must be trimmed text, or absent');
			}
			const submission = routes.submissions.find((s) => s.id === sent.submissionId && s.jobId === jobId && s.phase === phase);
			if (!submission) return { status: 404, body: { error: 'not_found', message: 'No such submission for this job' } };
			const status = sent.decision === 'approve' ? 'approved' : 'rejected';
			const changed = submission.status !== status;
			const jobStatus = sent.decision === 'approve' && phase === 'post_install' ? 'completed' : 'in_progress';
			if (changed) {
				routes.decisions.push({ jobId, phase, ...sent });
				submission.status = status;
				write(
					phaseDecided(jobId, phase, { decision: sent.decision, reason: sent.reason, by: caller?.uid ?? '', at: new Date().toISOString(), status: jobStatus })
				);
				routes.onDecision({ jobId, submission, decision: sent.decision });
			}
			return {
				status: 200,
				body: {
					changed,
					decision: sent.decision,
					jobUpdated: changed,
					note: changed ? null : 'Nothing to do.',
					job: { id: jobId, status: jobStatus, currentPhase: phase },
					notifications: { push: changed ? push : { status: 'not_triggered', detail: '' } }
				}
			};
		}
	};
	return routes;
}
