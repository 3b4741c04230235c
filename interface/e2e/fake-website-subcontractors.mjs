// The subcontractor routes of the fake web service, with the website's rules:
// only an administrator may call them (403), approving an application or
// adding an account makes a sign-in account with a generated password (409
// when the e-mail has one), `notes` come only with a decline that has text,
// `reason` only with a rejection and at most 500 characters, e-mails arrive
// trimmed and lower-case and `trades` is a list of one.

const APPLICATIONS = '/api/solvaro/applications';
const ADD = '/api/solvaro/subcontractors';
const APPROVAL = /^\/api\/solvaro\/subcontractors\/([^/]+)\/approval$/;

/** The caller's uid from the cloud fake's ID token ("fake-id.<project>.<uid>.<generation>"). */
const callerOf = (/** @type {Record<string, string | string[] | undefined>} */ headers) =>
	/^Bearer fake-id\.[^.]+\.([^.]+)\.\d+$/.exec(String(headers.authorization ?? ''))?.[1] ?? '';

export function subcontractorRoutes() {
	let serial = 0;
	const routes = {
		/** Applications as the website keeps them. */
		applications: /** @type {any[]} */ ([]),
		/** E-mails that have a sign-in account. */
		accounts: /** @type {Set<string>} */ (new Set()),
		/** Subcontractor ids whose approval may be set. */
		known: /** @type {Set<string>} */ (new Set()),
		/** Uids that are not administrators. */
		nonAdmins: /** @type {Set<string>} */ (new Set()),
		/** Every approval set: {id, status, reason}. */
		approvals: /** @type {{ id: string, status: string, reason?: string }[]}*/ ([]),
		/** Every account added: the body as sent, with the password made. */
		added: /** @type {any[]} */ ([]),
		/** Called with each new account: {email, password, name}; tests put its user document in the cloud. */
		onAccount: (/** @type {{ email: string, password: string, name: string }} */ _account) => {},
		addApplication(/** @type {Record<string, unknown>} */ fields = {}) {
			const submission = /** @type {object | undefined} */ (fields.submission);
			const application = {
				id: `app-${++serial}`,
				reference: `SUB-${1000 + serial}`,
				status: 'new',
				createdAt: '2026-09-14T09:00:00.000Z',
				reviewedBy: null,
				notes: null,
				...fields,
				submission: { companyName: 'Bright Sparks Ltd', contactName: 'Dan Bright', email: `dan${serial}@bright.test`, trades: ['Electrician'], ...submission }
			};
			routes.applications.push(application);
			return application;
		},
		password: () => `Sv-${++serial}-kQ7!x`,
		/**
		 * Answers a subcontractor request, or null when the path is none of ours.
		 * @param {{ method: string, path: string, headers: Record<string, string | string[] | undefined>, body: string }} request
		 * @returns {null | { status: number, body?: unknown, drop?: boolean, bytes?: Buffer, contentType?: string }}
		 */
		handle({ method, path, headers, body }) {
			const url = new URL(path, 'http://127.0.0.1');
			const approval = APPROVAL.exec(url.pathname);
			if (url.pathname !== APPLICATIONS && url.pathname !== ADD && !approval) return null;
			const caller = callerOf(headers);
			if (routes.nonAdmins.has(caller)) return { status: 403, body: { error: 'forbidden', message: 'Admins only' } };
			const sent = body ? JSON.parse(body) : {};
			const bad = (/** @type {string} */ message) => ({ status: 400, body: { error: 'bad_request', message } });
			if (url.pathname === APPLICATIONS && method === 'GET') return { status: 200, body: { applications: routes.applications } };
			if (url.pathname === APPLICATIONS && method === 'POST') {
				const application = routes.applications.find((a) => a.id === sent.id);
				if (!application) return { status: 404, body: { error: 'not_found', message: 'No such application' } };
				if ('notes' in sent && (sent.action !== 'decline' || typeof sent.notes !== 'string' || !sent.notes.trim())) return bad('notes only with a decline');
				if (!['new', 'in_review'].includes(application.status)) return { status: 409, body: { error: 'decided' } };
				if (sent.action === 'decline') {
					Object.assign(application, { status: 'declined', reviewedBy: 'Office Admin', notes: sent.notes ?? null });
					return { status: 200, body: { ok: true } };
				}
				if (sent.action !== 'approve') return bad('unknown action');
				const email = String(application.submission.email).toLowerCase();
				if (routes.accounts.has(email)) return { status: 409, body: { error: 'exists', message: 'An account already uses that email.' } };
				const password = routes.password();
				routes.accounts.add(email);
				Object.assign(application, { status: 'approved', reviewedBy: 'Office Admin' });
				routes.onAccount({ email, password, name: application.submission.contactName });
				return { status: 200, body: { email, password } };
			}
			if (url.pathname === ADD && method === 'POST') {
				const email = String(sent.email ?? '');
				if (email !== email.trim().toLowerCase() || !email) return bad('email must be trimmed and lower-case');
				if (!Array.isArray(sent.trades) || sent.trades.length !== 1 || typeof sent.trades[0] !== 'string') return bad('trades must be a list of one');
				if (routes.accounts.has(email)) return { status: 409, body: { error: 'exists', message: 'An account already uses that email.' } };
				const password = routes.password();
				routes.accounts.add(email);
				routes.added.push({ ...sent, password });
				routes.onAccount({ email, password, name: `${sent.firstName ?? ''} ${sent.lastName ?? ''}`.trim() });
				return { status: 200, body: { password } };
			}
			if (approval && method === 'POST') {
				const id = decodeURIComponent(approval[1]);
				if (!['approved', 'rejected', 'pending'].includes(sent.status)) return bad('unknown status');
				if ('reason' in sent && (sent.status !== 'rejected' || typeof sent.reason !== 'string' || !sent.reason || sent.reason.length > 500)) {
					return bad('reason only with a rejection, at most 500 characters');
				}
				if (id === caller) return { status: 409, body: { error: 'self' } };
				if (!routes.known.has(id)) return { status: 404, body: { error: 'not_found' } };
				routes.approvals.push({ id, ...sent });
				return { status: 200, body: { ok: true } };
			}
			return { status: 405, body: { error: 'method' } };
		}
	};
	return routes;
}
