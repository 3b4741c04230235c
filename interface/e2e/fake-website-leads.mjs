// The lead routes of the fake web service. Sends are idempotent as the
// website's are: a key's first request sends the message and stores the
// answer; a later request with that key gets the stored answer. Scripts make
// the next answers get lost (the socket closes after the request is read and
// done) or answer 409 "Request already being processed".

const LEAD = /^\/api\/solvaro\/leads\/([^/]+)(?:\/(email|sms|activities|goto-calls))?$/;
const SITE_IMAGE = /^\/api\/admin\/leads\/([^/]+)\/survey-image$/;
/** A one-pixel PNG: what the site-image route serves. */
const PIXEL = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=', 'base64');

export function leadRoutes() {
	/** @type {Map<string, { status: number, body: unknown }>} */
	const done = new Map();
	const routes = {
		/** Every Idempotency-Key heard, in order. */
		keys: /** @type {(string | null)[]} */ ([]),
		/** The messages actually sent: {leadId, channel, key, body}. */
		sent: /** @type {{ leadId: string, channel: string, key: string | null, body: unknown }[]} */ ([]),
		/** Activities per lead id. */
		activities: new Map(),
		/** GoTo calls per lead id. */
		gotoCalls: new Map(),
		dropNext: 0,
		busyNext: 0,
		/** The next `n` answers to sends are lost after the send is done. */
		dropAnswers(/** @type {number} */ n) {
			routes.dropNext += n;
		},
		/** The next `n` sends answer 409 "Request already being processed" and send nothing. */
		busyAnswers(/** @type {number} */ n) {
			routes.busyNext += n;
		},
		/**
		 * Answers a lead request, or null when the path is none of ours.
		 * @param {{ method: string, path: string, headers: Record<string, string | string[] | undefined>, body: string }} request
		 * @returns {null | { status: number, body?: unknown, drop?: boolean, bytes?: Buffer, contentType?: string }}
		 */
		handle({ method, path, headers, body }) {
			const url = new URL(path, 'http://127.0.0.1');
			const image = SITE_IMAGE.exec(url.pathname);
			if (image && method === 'GET') {
				const type = url.searchParams.get('type');
				if (type !== 'satellite' && type !== 'streetview') return { status: 400, body: { error: 'Unknown image type' } };
				return { status: 200, bytes: PIXEL, contentType: 'image/png' };
			}
			const match = LEAD.exec(url.pathname);
			if (!match) return null;
			const leadId = decodeURIComponent(match[1]);
			const parsed = body ? JSON.parse(body) : null;
			switch (`${method} ${match[2] ?? ''}`) {
				case 'PATCH ':
					return { status: 200, body: { lead: { id: leadId, updatedAt: '2026-09-16T10:00:00.000Z' } } };
				case 'GET activities':
					return { status: 200, body: { activities: routes.activities.get(leadId) ?? [] } };
				case 'POST activities': {
					const list = [...(routes.activities.get(leadId) ?? []), parsed];
					routes.activities.set(leadId, list);
					return { status: 201, body: { activity: parsed } };
				}
				case 'GET goto-calls':
					return { status: 200, body: { calls: routes.gotoCalls.get(leadId) ?? [] } };
				case 'POST email':
				case 'POST sms':
					return send(leadId, /** @type {string} */ (match[2]), headers, parsed);
				default:
					return { status: 405, body: { error: 'Method not allowed' } };
			}
		}
	};

	/** @param {string} leadId @param {string} channel @param {Record<string, any>} headers @param {unknown} body */
	function send(leadId, channel, headers, body) {
		const key = typeof headers['idempotency-key'] === 'string' ? headers['idempotency-key'] : null;
		routes.keys.push(key);
		if (routes.busyNext > 0) {
			routes.busyNext--;
			return { status: 409, body: { error: 'Request already being processed' } };
		}
		let answer = key ? done.get(key) : undefined;
		if (!answer) {
			routes.sent.push({ leadId, channel, key, body });
			answer = { status: 200, body: { ok: true, messageId: `m${routes.sent.length}` } };
			if (key) done.set(key, answer);
		}
		if (routes.dropNext > 0) {
			routes.dropNext--;
			return { ...answer, drop: true };
		}
		return answer;
	}

	return routes;
}
