// The calling routes of the fake web service: the calling policy, what rings
// for the rep (phone linking, ring target, test rings, GoTo, the calling
// token), bridge calls and the dialler's sessions, played by a scripted line.
// The line keeps the documents the website would write to the document
// store (`documents`, path → fields); tests copy them into the cloud fake.
// Keyed writes without "Idempotency-Key" and a write-up without a
// disposition are refused; ids arrive encoded and are decoded per segment.

const LINE = ['ringing', 'ready', 'dialling', 'on_call', 'wrap_up', 'ended'];
const DISPOSITIONS = new Set([
	'contacted',
	'qualified',
	'virtual_appointment',
	'home_appointment',
	'call_back',
	'not_interested',
	'wrong_number',
	'do_not_call',
	'voicemail',
	'no_answer'
]);

export const DEFAULT_POLICY = {
	days: [1, 2, 3, 4, 5],
	startMinute: 540,
	endMinute: 1080,
	retryGapHours: 4,
	attemptCap: 6,
	maxLeadAgeMonths: 6,
	ringSeconds: 25,
	recordCalls: false,
	missedCallText: false,
	missedCallTextBody: 'Hi {firstName}, sorry we missed you. We will try again soon.'
};

const DAY_NAMES = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
const hhmm = (/** @type {number} */ m) => `${String(Math.floor(m / 60)).padStart(2, '0')}:${String(m % 60).padStart(2, '0')}`;
/** "Mon–Fri 09:00–18:00" for a run of days, else the days joined. */
function hoursText(/** @type {typeof DEFAULT_POLICY} */ p) {
	const days = p.days;
	const run = days.length > 1 && days.every((d, i) => i === 0 || d === days[i - 1] + 1);
	const named = run ? `${DAY_NAMES[days[0]]}–${DAY_NAMES[days[days.length - 1]]}` : days.map((d) => DAY_NAMES[d]).join(', ');
	return `${named} ${hhmm(p.startMinute)}–${hhmm(p.endMinute)}`;
}

/** @typedef {{ status: number, body?: unknown }} Answer */
/** @typedef {{ id: string, name: string, status?: string, postcode?: string, sourceType?: string, owner?: unknown }} QueueLead */

export function callRoutes() {
	const routes = {
		policy: { ...DEFAULT_POLICY },
		/** The rep's phone settings as the website answers them. */
		phone: /** @type {Record<string, unknown>} */ ({ phone: null, ringTarget: 'mobile', sipAvailable: false, appAvailable: true, gotoAppAvailable: false }),
		/** The code the linking form must send back. */
		code: '123456',
		/** Leads the dialler would call, as the queue preview lists them. */
		queue: /** @type {QueueLead[]} */ ([]),
		/** The session the website says is running, or null. */
		running: /** @type {string | null} */ (null),
		/** Sessions the heartbeat answers 410 for. */
		gone: /** @type {Set<string>} */ (new Set()),
		/** Bridge calls placed: {leadId} or {number}. */
		bridged: /** @type {unknown[]} */ ([]),
		/** Write-ups received, by attempt id. */
		writeUps: /** @type {{ attemptId: string, body: any }[]} */ ([]),
		/** What the store holds, as the website writes it. */
		documents: /** @type {Map<string, Record<string, unknown>>} */ (new Map()),
		/** The rep the sessions belong to; a call answers 409 call_phone_unverified while no phone is linked. */
		uid: 'sales-1',
		/** The number a code was last sent to. */
		pendingPhone: /** @type {unknown} */ (null),
		/**
		 * Moves the running session one step along its line; dialling writes a new attempt.
		 * @param {string} [sessionId]
		 * @returns {void}
		 */
		advance(sessionId) {
			sessionId ??= routes.running ?? '';
			const session = routes.documents.get(`dial_sessions/${encodeURIComponent(sessionId)}`);
			if (!session) return;
			const at = LINE.indexOf(String(session.status));
			const status = LINE[Math.min(at + 1, LINE.length - 1)];
			setStatus(sessionId, status);
		},
		/** @type {(sessionId: string, status: string, more?: Record<string, unknown>) => void} */
		setStatus: (sessionId, status, more = {}) => setStatus(sessionId, status, more),
		/**
		 * Answers a calling request, or null when it is none of ours.
		 * @param {{ method: string, path: string, headers: Record<string, string | string[] | undefined>, body: string }} request
		 * @returns {Answer | null}
		 */
		handle({ method, path, headers, body }) {
			const url = new URL(path, 'http://127.0.0.1');
			const sent = body ? JSON.parse(body) : {};
			const parts = url.pathname.split('/').filter(Boolean).map(decodeURIComponent);
			if (parts[0] !== 'api' || parts[1] !== 'solvaro') return null;
			const keyed = typeof headers['idempotency-key'] === 'string' && headers['idempotency-key'] !== '';
			const needKey = () => ({ status: 400, body: { error: 'invalid', message: 'Idempotency-Key missing' } });
			const [, , area, a, b, c] = parts;
			if (area === 'dialler' && a === 'policy') {
				if (method === 'GET') return { status: 200, body: { hours: hoursText(routes.policy), policy: routes.policy } };
				if (method === 'PUT') {
					routes.policy = { ...routes.policy, ...sent };
					return { status: 200, body: { hours: hoursText(routes.policy), policy: routes.policy } };
				}
			}
			if (area === 'dialler' && a === 'queue' && method === 'POST' && sent.filters) {
				return { status: 200, body: { count: routes.queue.length, leads: routes.queue.slice(0, 5) } };
			}
			if (area === 'dialler' && a === 'sessions' && !b) {
				if (method === 'GET') return { status: 200, body: routes.running ? { sessionId: routes.running } : {} };
				if (method === 'POST' && sent.filters) {
					if (!keyed) return needKey();
					const id = `dial/${routes.documents.size + 1}`;
					routes.running = id;
					routes.documents.set(`dial_sessions/${encodeURIComponent(id)}`, {
						uid: routes.uid,
						status: 'ringing',
						autoNext: sent.autoNext !== false,
						queue: routes.queue.map((l) => l.id),
						queued: routes.queue.length,
						ringPhone: String(routes.phone.phone ?? ''),
						stats: { calls: 0, connects: 0, talkSeconds: 0 }
					});
					return { status: 200, body: { sessionId: id, ringing: String(routes.phone.phone ?? 'your phone'), queued: routes.queue.length } };
				}
			}
			if (area === 'dialler' && a === 'sessions' && b && c) {
				if (c === 'heartbeat') return routes.gone.has(b) ? { status: 410, body: { error: 'gone' } } : { status: 200, body: { ok: true } };
				if ((c === 'next' || c === 'dial') && !keyed) return needKey();
				if (c === 'end') setStatus(b, 'ended', { endedReason: 'ended_by_salesperson' });
				if (c === 'hangup') setStatus(b, 'wrap_up');
				if (c === 'pause') patch(b, { paused: sent.paused === true });
				if (c === 'next' || c === 'dial') {
					setStatus(b, 'dialling', c === 'dial' ? { dialled: sent } : {});
					const s = routes.documents.get(`dial_sessions/${encodeURIComponent(b)}`);
					return { status: 200, body: { attemptId: s?.currentAttemptId ?? null, leadId: s?.currentLeadId ?? null } };
				}
				return { status: 200, body: {} };
			}
			if (area === 'dialler' && a === 'attempts' && c === 'disposition' && method === 'POST') {
				if (!DISPOSITIONS.has(sent.disposition)) return { status: 400, body: { error: 'invalid', message: 'Pick what happened first' } };
				routes.writeUps.push({ attemptId: b, body: sent });
				return { status: 200, body: { leadStatus: 'contacted', next: { kind: 'none' } } };
			}
			if (area === 'calls' && !a && method === 'POST') {
				if (!keyed) return needKey();
				if (!routes.phone.phone) return { status: 409, body: { code: 'call_phone_unverified', error: 'Link your phone first' } };
				routes.bridged.push({ number: sent.number });
				return { status: 200, body: { ringing: String(routes.phone.phone ?? 'your phone') } };
			}
			if (area === 'leads' && a && b === 'call' && method === 'POST') {
				if (!keyed) return needKey();
				if (!routes.phone.phone) return { status: 409, body: { code: 'call_phone_unverified', error: 'Link your phone first' } };
				routes.bridged.push({ leadId: a });
				return { status: 200, body: { ringing: String(routes.phone.phone) } };
			}
			if (area === 'me') return me(method, a, b, sent);
			if (area === 'voice-token' && method === 'GET') {
				return { status: 200, body: { token: 'fake-voice-token', identity: routes.uid, expiresAt: new Date(Date.now() + 3_600_000).toISOString() } };
			}
			return null;
		}
	};

	/** @param {string} method @param {string | undefined} a @param {string | undefined} b @param {any} sent @returns {Answer | null} */
	function me(method, a, b, sent) {
		if (a === 'call-phone' && !b && method === 'GET') return { status: 200, body: routes.phone };
		if (a === 'call-phone' && !b && method === 'POST') {
			if (!String(sent.phone ?? '').trim()) return { status: 400, body: { error: 'invalid', message: 'Enter your phone number' } };
			routes.pendingPhone = sent.phone;
			return {
				status: 200,
				body: {
					phone: sent.phone,
					method:
						sent.method ??
						(String(sent.phone)
							.replace(/\D/g, '')
							.match(/^(44)?0?7/)
							? 'sms'
							: 'call')
				}
			};
		}
		if (a === 'call-phone' && b === 'verify' && method === 'POST') {
			if (sent.code !== routes.code) return { status: 400, body: { error: 'invalid', message: 'That code is not right' } };
			routes.phone = { ...routes.phone, phone: routes.pendingPhone };
			return { status: 200, body: { phone: routes.pendingPhone } };
		}
		if (a === 'ring-target' && method === 'PUT') {
			routes.phone = { ...routes.phone, ringTarget: sent.ringTarget, sipUser: sent.sipUser ?? null };
			return { status: 200, body: routes.phone };
		}
		if (a === 'ring-test' && method === 'POST') return { status: 200, body: { ringing: String(routes.phone.phone ?? 'your phone') } };
		if (a === 'goto-app' && !b && method === 'PUT') {
			routes.phone = { ...routes.phone, callWith: sent.enabled ? 'goto_app' : 'phone' };
			return { status: 200, body: routes.phone };
		}
		if (a === 'goto-app' && b === 'test' && method === 'POST') return { status: 200, body: { ringing: 'your GoTo app' } };
		return null;
	}

	/** @param {string} sessionId @param {Record<string, unknown>} fields @returns {void} */
	function patch(sessionId, fields) {
		const path = `dial_sessions/${encodeURIComponent(sessionId)}`;
		const session = routes.documents.get(path);
		if (session) routes.documents.set(path, { ...session, ...fields });
	}

	/** @param {string} sessionId @param {string} status @param {Record<string, unknown>} more @returns {void} */
	function setStatus(sessionId, status, more = {}) {
		const path = `dial_sessions/${encodeURIComponent(sessionId)}`;
		const session = routes.documents.get(path);
		if (!session) return;
		const next = { ...session, ...more, status };
		if (status === 'dialling') {
			const queue = /** @type {string[]} */ (session.queue ?? []);
			const leadId = queue[0] ?? '';
			const lead = routes.queue.find((l) => l.id === leadId);
			const attemptId = `attempt-${routes.documents.size + 1}`;
			routes.documents.set(`call_attempts/${attemptId}`, {
				sessionId,
				kind: 'queue',
				leadId,
				leadName: lead?.name ?? '',
				number: '+447700900123',
				dialStartedAt: new Date().toISOString()
			});
			Object.assign(next, { queue: queue.slice(1), currentAttemptId: attemptId, currentLeadId: leadId || null });
		}
		if (status === 'on_call' && session.currentAttemptId) {
			const attempt = routes.documents.get(`call_attempts/${session.currentAttemptId}`);
			if (attempt) routes.documents.set(`call_attempts/${session.currentAttemptId}`, { ...attempt, answeredAt: new Date().toISOString() });
		}
		if (status === 'wrap_up' && session.currentAttemptId) {
			const attempt = routes.documents.get(`call_attempts/${session.currentAttemptId}`);
			if (attempt)
				routes.documents.set(`call_attempts/${session.currentAttemptId}`, {
					...attempt,
					outcome: 'answered',
					endedAt: new Date().toISOString(),
					talkSeconds: 42
				});
			Object.assign(next, { currentAttemptId: null, lastAttemptId: session.currentAttemptId });
		}
		if (status === 'ended' && routes.running === sessionId) routes.running = null;
		routes.documents.set(path, next);
	}

	return routes;
}
