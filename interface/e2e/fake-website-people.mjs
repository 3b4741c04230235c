// The people page's routes of the fake web service (v2): the hand-over pool
// and taking from it, the surveys booked with the user, the message
// templates of a channel, and bulk messages. A bulk send repeated with its
// key gets the first answer and sends nothing twice; tests script failing
// batch numbers and takes that a colleague won first (409).

const V2 = '/api/solvaro/v2/';

export function peopleRoutes() {
	/** @type {Map<string, { status: number, body: unknown }>} */
	const answered = new Map();
	const routes = {
		pool: /** @type {any[]} */ ([]),
		/** Lead ids whose take answers 409: a colleague took them first. */
		takenFirst: /** @type {Set<string>} */ (new Set()),
		takes: /** @type {{ leadId: string, key: unknown }[]} */ ([]),
		surveys: /** @type {any[]} */ ([]),
		templates: /** @type {{ id: string, name: string, channel: string, subject?: string, body: string }[]} */ ([]),
		/** Every bulk request as it arrived, repeats included. */
		bulkRequests: /** @type {any[]} */ ([]),
		/** Batches actually sent. */
		bulkSent: /** @type {any[]} */ ([]),
		/** Batch numbers (the key's ":<n>" end) whose next request fails once with 500. */
		failOnce: /** @type {Set<number>} */ (new Set()),
		/**
		 * @param {{ method: string, path: string, headers: Record<string, string | string[] | undefined>, body: string }} request
		 * @returns {{ status: number, body?: unknown } | null}
		 */
		handle({ method, path, headers, body }) {
			const url = new URL(path, 'http://127.0.0.1');
			if (!url.pathname.startsWith(V2)) return null;
			const parts = url.pathname.slice(V2.length).split('/').map(decodeURIComponent);
			const sent = body ? JSON.parse(body) : null;
			const [head, leadId, action] = parts;
			if (head === 'handover-pool' && parts.length === 1 && method === 'GET') return { status: 200, body: { rows: routes.pool } };
			if (head === 'handover-pool' && action === 'take' && method === 'POST') {
				routes.takes.push({ leadId, key: headers['idempotency-key'] });
				if (!headers['idempotency-key']) return { status: 400, body: { error: 'invalid', message: 'Idempotency-Key missing' } };
				routes.pool = routes.pool.filter((r) => r.leadId !== leadId);
				if (routes.takenFirst.has(leadId)) return { status: 409, body: { error: 'invalid', message: 'Kim took this lead a moment ago', reason: 'not_pooled' } };
				return { status: 200, body: { sales: { stage: 'survey_booked' }, view: {}, owner: { uid: 'u-sales', name: 'Me' } } };
			}
			if (head === 'surveys' && method === 'GET') return { status: 200, body: { rows: routes.surveys, count: routes.surveys.length } };
			if (head === 'templates' && method === 'GET') {
				const channel = url.searchParams.get('channel');
				return { status: 200, body: { templates: routes.templates.filter((t) => !channel || t.channel === channel) } };
			}
			if (head === 'bulk-messages' && method === 'POST') return bulk(sent);
			return null;
		}
	};

	/** @param {any} sent */
	function bulk(sent) {
		routes.bulkRequests.push(sent);
		const key = sent?.idempotencyKey;
		if (typeof key !== 'string' || !key) return { status: 400, body: { error: 'invalid', message: 'idempotencyKey missing' } };
		if (!Array.isArray(sent.personKeys) || sent.personKeys.length > 25)
			return { status: 400, body: { error: 'invalid', message: 'At most 25 people a batch' } };
		const done = answered.get(key);
		if (done) return done;
		if (routes.failOnce.delete(Number(key.split(':').pop()))) return { status: 500, body: { error: 'server', message: 'The text service is busy' } };
		routes.bulkSent.push(sent);
		const answer = { status: 200, body: { sent: sent.personKeys.length, skipped: [] } };
		answered.set(key, answer);
		return answer;
	}

	return routes;
}
