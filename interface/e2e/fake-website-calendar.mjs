// The calendar routes of the fake web service: the schedule of a range of
// UK days (items and time off overlapping it, the sources that failed, the
// surveys booked with no time) and the appointment requests with their
// confirm and decline. A request handled by someone else answers 409
// `already_handled`; a keyed repeat gets the first answer and is done once.

const CALENDAR = '/api/solvaro/v2/calendar';
const REQUESTS = '/api/solvaro/v2/appointment-requests';
const ANSWER = /^\/api\/solvaro\/v2\/appointment-requests\/([^/]+)\/(confirm|decline)$/;
const DAY_KEY = /^\d{4}-\d{2}-\d{2}$/;

/** An appointment request as the website lists it. */
export function appointmentRequest(/** @type {string} */ id, /** @type {Record<string, unknown>} */ fields = {}) {
	return {
		id,
		personKey: `m:${id}`,
		leadId: `lead-${id}`,
		name: 'Hana Hart',
		phone: '07700 900611',
		preferredAt: null,
		preferredText: 'Any weekday morning',
		kind: 'onsite',
		channel: 'sms',
		status: 'pending',
		createdAt: '2026-12-01T09:00:00.000Z',
		by: { kind: 'customer' },
		...fields
	};
}

export function calendarRoutes() {
	/** @type {Map<string, { status: number, body: unknown }>} */
	const done = new Map();
	const routes = {
		/** Schedule items and time off as the website sends them. */
		items: /** @type {any[]} */ ([]),
		blocks: /** @type {any[]} */ ([]),
		failed: /** @type {string[]} */ ([]),
		blocksFailed: false,
		/** Surveys with no time; null as when the website could not read them. */
		untimed: /** @type {any[] | null} */ ([]),
		/** What the user may see; without a `me` of its own, the caller is "me". */
		caps: /** @type {Record<string, unknown>} */ ({ sources: ['survey', 'install', 'visit', 'booking', 'todo'], salesOn: true }),
		/** Answer 404, as a website without the calendar route. */
		missing: false,
		requests: /** @type {any[]} */ ([]),
		/** Every confirm or decline done: {id, action, body}. */
		answers: /** @type {{ id: string, action: string, body: any }[]} */ ([]),
		/**
		 * @param {{ method: string, path: string, headers: Record<string, unknown>, body: string, caller?: { uid: string } | null }} request
		 * @returns {null | { status: number, body?: unknown }}
		 */
		handle({ method, path, headers, body, caller }) {
			const url = new URL(path, 'http://127.0.0.1');
			if (url.pathname === CALENDAR && method === 'GET') {
				if (routes.missing) return { status: 404, body: {} };
				const from = url.searchParams.get('from') ?? '';
				const to = url.searchParams.get('to') ?? '';
				if (!DAY_KEY.test(from) || !DAY_KEY.test(to)) return { status: 400, body: { error: 'invalid', message: 'from and to must be days' } };
				// Generous bounds: a day key's UK midnight lies within an hour of its UTC one.
				const start = Date.parse(`${from}T00:00:00Z`) - 3_600_000;
				const end = Date.parse(`${to}T00:00:00Z`) + 25 * 3_600_000;
				const inside = (/** @type {any} */ x) => Date.parse(x.startAt) < end && Date.parse(x.endAt ?? x.startAt) >= start;
				return {
					status: 200,
					body: {
						from,
						to,
						items: routes.items.filter(inside),
						blocks: routes.blocks.filter(inside),
						failed: routes.failed,
						blocksFailed: routes.blocksFailed,
						untimed: routes.untimed,
						readAt: new Date().toISOString(),
						caps: { me: caller?.uid ?? '', ...routes.caps }
					}
				};
			}
			if (url.pathname === REQUESTS && method === 'GET') {
				const status = url.searchParams.get('status') ?? 'pending';
				return { status: 200, body: { requests: routes.requests.filter((r) => status === 'all' || r.status === 'pending') } };
			}
			const answer = ANSWER.exec(url.pathname);
			if (answer && method === 'POST') {
				const key = String(headers['idempotency-key'] ?? '');
				if (!key) return { status: 400, body: { error: 'invalid', message: 'Idempotency-Key missing' } };
				const seen = done.get(key);
				if (seen) return seen;
				const id = decodeURIComponent(answer[1]);
				const request = routes.requests.find((r) => r.id === id);
				if (!request) return { status: 404, body: { error: 'not_found', message: 'That request has gone' } };
				if (request.status !== 'pending')
					return { status: 409, body: { error: 'invalid', message: 'Already handled', by: request.handledByName ?? 'someone else' } };
				const sent = body ? JSON.parse(body) : {};
				request.status = answer[2] === 'confirm' ? 'confirmed' : 'declined';
				if (answer[2] === 'confirm') request.bookedAt = sent.at;
				routes.answers.push({ id, action: answer[2], body: sent });
				const reply = {
					status: 200,
					body: { personKey: request.personKey, sales: { stage: answer[2] === 'confirm' ? 'survey_booked' : 'connected' }, view: {} }
				};
				done.set(key, reply);
				return reply;
			}
			return null;
		}
	};
	return routes;
}
