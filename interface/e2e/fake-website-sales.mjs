// The sales routes of the fake web service (v2, dialler, calls) and its
// upload host. People are kept in order and read a page at a time (the
// cursor is the offset); writes on a person are kept on the timeline as the
// events the website writes (a logged call, a next step, a stage change) and
// move the person's sales state with them, then answer the state change; a keyed
// write without "Idempotency-Key" is refused, and a repeat of a key gets the
// first successful answer. The call log is read newest first, 50 a page
// (its "before" cursor is the offset), narrowed by direction, result and search. The upload host takes PUTs under a bucket's "person-files/"
// folder (where the shell lets the page send) and refuses any bearer there. Tests script the rest: extra changes, completion 409s,
// refusals of a write, extra fields of an answer, a people list held back.

const V2 = '/api/solvaro/v2/';
const KEYED = new Set([
	'outcome',
	'stage',
	'next-step',
	'report',
	'archive',
	'reactivate',
	'standing-note',
	'owner',
	'handover',
	'appointment-outcome',
	'enquiries',
	'call'
]);

/** A person row as the website lists it. */
export function salesRow(/** @type {number} */ i, /** @type {Record<string, unknown>} */ fields = {}) {
	return {
		personKey: `m:07700900${String(i).padStart(3, '0')}`,
		leadId: `lead-${i}`,
		name: `Person ${i}`,
		phone: `07700 900${String(i).padStart(3, '0')}`,
		email: '',
		postcode: 'AB1 2CD',
		address: `${i} Mill Lane`,
		source: 'web',
		sourceLabel: 'Website',
		arrivedAt: '2026-09-16T09:00:00.000Z',
		owner: null,
		sales: { stage: 'new' },
		view: {},
		isCustomer: false,
		lastEvent: null,
		...fields
	};
}

export function salesRoutes() {
	/** @typedef {{ status: number, body?: unknown, drop?: boolean, bytes?: Buffer, contentType?: string }} Answer */
	/** @type {Map<string, Answer>} */
	const answered = new Map();
	let seq = 0;
	const routes = {
		/** People in list order. */
		people: /** @type {any[]} */ ([]),
		/** Events per person key. */
		events: /** @type {Map<string, any[]>} */ (new Map()),
		/** How many events a timeline page holds, newest first (the cursor counts those already read). */
		timelinePage: Infinity,
		/** Every write done (a repeated key is not done again): {personKey, action, body}. */
		writes: /** @type {{ personKey: string, action: string, body: unknown }[]} */ ([]),
		/** The people keys the changes route names next, and whether it says `more`. */
		changed: /** @type {string[]} */ ([]),
		more: false,
		/** Lead ids the dialler queue adds to whatever is asked for. */
		queueExtra: /** @type {string[]} */ ([]),
		sessions: /** @type {unknown[]} */ ([]),
		/** Uploads received: {fileId, headers, bytes}. */
		uploads: /** @type {{ fileId: string, headers: Record<string, unknown>, bytes: Buffer }[]} */ ([]),
		completions: 0,
		/** The next `n` completions answer 409. */
		busyCompletions: 0,
		/** The upload address's origin and bucket (a place the shell's scope lets the page send to). */
		uploadOrigin: 'https://storage.googleapis.com',
		uploadBucket: 'solvaro-app.firebasestorage.app',
		/** Headers the file description answers with. */
		uploadHeaders: /** @type {Record<string, unknown>} */ ({ 'Content-Type': 'application/pdf' }),
		/** Files per person key. */
		files: /** @type {Map<string, any[]>} */ (new Map()),
		/** Stored e-mails by event id, as the e-mail route answers them. */
		emails: /** @type {Map<string, unknown>} */ (new Map()),
		/** Refusals scripted per write action, each answered once before the write is done. */
		refusals: /** @type {{ action: string, status: number, body: unknown }[]} */ ([]),
		/** Extra fields a write's answer carries, per action (e.g. `followOns`). */
		answerExtras: /** @type {Record<string, Record<string, unknown>>} */ ({}),
		/** What "Suggest actions" hands out for any call, the staff named with them, and each decision sent. */
		suggestions: /** @type {any[]} */ ([]),
		suggestionStaff: /** @type {{ uid: string, name: string }[]} */ ([]),
		decisions: /** @type {{ callId: string, actionId: string, body: any }[]} */ ([]),
		/** Decisions refused once, per suggestion id. */
		decisionRefusals: /** @type {Record<string, { status: number, body: unknown }>} */ ({}),
		/** Events the search finds by their body: {personKey, name, event}. */
		messages: /** @type {{ personKey: string, name: string, event: any }[]} */ ([]),
		/** The company lines' calls, newest first, and the figure strip every page carries. */
		calls: /** @type {any[]} */ ([]),
		callStrip: /** @type {unknown} */ (null),
		/** Each call-log read's query, as sent. */
		callQueries: /** @type {Record<string, string>[]} */ ([]),
		/** A stage whose own people read (the whole-stage read for bulk actions) is refused, or ''. */
		failStageRead: '',
		/** When set, the next people list is answered as it stood on arrival, once `released` settles. */
		heldList: /** @type {{ arrive: () => void, released: Promise<void> } | null} */ (null),
		/** Holds the next people list back: `arrived` settles when it comes, `release()` answers it. */
		holdNextList() {
			let arrive = () => {};
			let release = () => {};
			const arrived = new Promise((resolve) => (arrive = () => resolve(undefined)));
			routes.heldList = { arrive, released: new Promise((resolve) => (release = () => resolve(undefined))) };
			return { arrived, release };
		},
		seed(/** @type {number} */ n) {
			routes.people = Array.from({ length: n }, (_, i) => salesRow(i + 1));
		},
		/**
		 * The upload host's answer, or null when the request is not an upload
		 * (nor a download of one).
		 * @param {{ method: string, path: string, headers: Record<string, string | string[] | undefined>, bytes: Buffer }} request
		 * @returns {{ status: number, body: unknown } | { status: number, bytes: Buffer, contentType: string } | null}
		 */
		upload({ method, path, headers, bytes }) {
			const match = /^\/[^/]+\/person-files\/([^/?]+)/.exec(path);
			if (!match) return null;
			if (method === 'GET') {
				// Storage hands back what was put there.
				const stored = routes.uploads.findLast((u) => u.fileId === decodeURIComponent(match[1]));
				if (!stored) return { status: 404, body: { error: 'not_found' } };
				return { status: 200, bytes: stored.bytes, contentType: String(stored.headers['content-type'] ?? 'application/octet-stream') };
			}
			if (method !== 'PUT') return { status: 405, body: { error: 'method' } };
			if (headers.authorization) return { status: 400, body: { error: 'bearer_at_upload_host' } };
			routes.uploads.push({ fileId: decodeURIComponent(match[1]), headers, bytes });
			return { status: 200, body: '' };
		},
		/**
		 * Answers a sales request, or null when the path is none of ours.
		 * @param {{ method: string, path: string, headers: Record<string, string | string[] | undefined>, body: string }} request
		 * @returns {Answer | Promise<Answer> | null}
		 */
		handle({ method, path, headers, body }) {
			const url = new URL(path, 'http://127.0.0.1');
			const sent = body ? JSON.parse(body) : null;
			if (url.pathname === '/api/solvaro/dialler/queue' && method === 'POST') {
				const ids = [...(sent?.leadIds ?? []), ...routes.queueExtra];
				return { status: 200, body: { leads: ids.map((id) => ({ id })), held: [] } };
			}
			if (url.pathname === '/api/solvaro/dialler/sessions' && method === 'POST') {
				if (!headers['idempotency-key']) return { status: 400, body: { error: 'invalid', message: 'Idempotency-Key missing' } };
				routes.sessions.push(sent);
				return { status: 200, body: { sessionId: 'session-1', ringing: 'Person 1' } };
			}
			if (!url.pathname.startsWith(V2)) return null;
			// Segments are split before decoding, so an encoded "/" stays inside its segment.
			const parts = url.pathname.slice(V2.length).split('/').map(decodeURIComponent);
			const key = headers['idempotency-key'];
			const done = typeof key === 'string' ? answered.get(key) : undefined;
			if (done) return done;
			const answer = route(method, parts, url.searchParams, sent, headers);
			if (typeof key === 'string' && method !== 'GET' && answer.status < 400) answered.set(key, answer);
			const held = routes.heldList;
			if (held && method === 'GET' && parts.length === 1 && parts[0] === 'people') {
				routes.heldList = null;
				held.arrive();
				// A copy: writes meanwhile change the stored rows, not this older answer.
				const then = structuredClone(answer);
				return held.released.then(() => then);
			}
			return answer;
		}
	};

	const find = (/** @type {string} */ personKey) => routes.people.find((p) => p.personKey === personKey);

	/**
	 * @param {string} method @param {string[]} parts @param {URLSearchParams} query @param {any} sent
	 * @param {Record<string, string | string[] | undefined>} headers
	 * @returns {Answer}
	 */
	function route(method, parts, query, sent, headers) {
		const [head, personKey, action, fileId, finish] = parts;
		if (head === 'people' && parts.length === 1 && method === 'GET') {
			const from = Number(query.get('cursor') ?? 0);
			const limit = Math.min(Number(query.get('limit') ?? 100), 100);
			// A search names the outside identifier it matched on (`vantoryId`) as `found`.
			const q = (query.get('q') ?? '').toLowerCase();
			if (routes.failStageRead && query.get('stage') === routes.failStageRead)
				return { status: 500, body: { error: 'busy', message: 'The list service is busy' } };
			const found = q
				? routes.people.flatMap((p) =>
						String(p.vantoryId ?? '').toLowerCase() === q ? [{ ...p, found: p.vantoryId }] : String(p.name).toLowerCase().includes(q) ? [p] : []
					)
				: routes.people;
			// Archived people (those with `archive`) only when asked for; a search says how many it left out.
			const archived = query.get('includeArchived') === '1';
			const stage = query.get('stage');
			const matching = found.filter((p) => (archived || !p.archive) && (!stage || p.sales.stage === stage));
			const rows = matching.slice(from, from + limit);
			const next = from + limit < matching.length ? String(from + limit) : null;
			return {
				status: 200,
				body: { rows, nextCursor: next, counts: { new: matching.length }, archivedMatches: q && !archived ? found.filter((p) => p.archive).length : 0 }
			};
		}
		if (head === 'calls' && method === 'GET') return callLog(parts[1], query);
		if (head === 'search' && method === 'GET') {
			const q = (query.get('q') ?? '').toLowerCase();
			const people = routes.people.filter((p) => [p.name, p.postcode, p.phone, p.address].some((f) => String(f).toLowerCase().includes(q)));
			const messages = routes.messages.filter((m) =>
				String(m.event.body ?? '')
					.toLowerCase()
					.includes(q)
			);
			return { status: 200, body: { people, messages } };
		}
		if (head === 'changes') {
			const changed = routes.changed;
			routes.changed = [];
			return { status: 200, body: { now: new Date(Date.now() - 120_000).toISOString(), personKeys: changed, more: routes.more } };
		}
		if (head !== 'people' || !personKey) return { status: 404, body: { error: 'not_found', message: 'No such route' } };
		const person = find(personKey);
		if (!person) return { status: 404, body: { error: 'not_found', message: 'Nobody with that key' } };
		if (!action && method === 'GET') return { status: 200, body: { ...person, phones: [person.phone], emails: [] } };
		if (action === 'timeline') return timeline(personKey, Number(query.get('before') ?? 0));
		if (action === 'files') return files(method, person, fileId, finish, sent);
		if (action === 'events' && parts[4] === 'email' && method === 'POST') {
			const email = routes.emails.get(fileId ?? '');
			return email ? { status: 200, body: email } : { status: 404, body: { error: 'not_found', message: 'Not in the mailbox' } };
		}
		if (action === 'calls' && parts[4] === 'actions') return callActions(method, personKey, fileId ?? '', parts[5], sent, headers);
		if (method !== 'POST') return { status: 405, body: { error: 'invalid', message: 'Method' } };
		if (KEYED.has(action) && !headers['idempotency-key']) return { status: 400, body: { error: 'invalid', message: 'Idempotency-Key missing' } };
		const refusal = routes.refusals.findIndex((r) => r.action === action);
		if (refusal >= 0) {
			const { status, body: answer } = routes.refusals.splice(refusal, 1)[0];
			return { status, body: answer };
		}
		const removal = action === 'report' && fileId === 'remove';
		routes.writes.push({ personKey, action: removal ? 'report/remove' : action, body: sent });
		const by = { kind: 'person', uid: bearerUid(headers) };
		if (removal) {
			const kept = routes.events.get(personKey) ?? [];
			if (!kept.some((e) => e.id === sent?.eventId)) return { status: 404, body: { error: 'not_found', message: 'That event is not on this person' } };
			routes.events.set(
				personKey,
				kept.filter((e) => e.id !== sent.eventId)
			);
		}
		const written = removal ? [{ type: 'note', channel: 'app', body: 'Removed something logged by hand' }] : writtenEvents(action, sent, by);
		const events = written.map((fields) => ({ id: `ev-${++seq}`, occurredAt: new Date().toISOString(), by, ...fields }));
		routes.events.set(personKey, [...(routes.events.get(personKey) ?? []), ...events]);
		for (const event of events) person.sales = afterEvent(person.sales, event);
		if (action === 'standing-note') person.standingNote = String(sent?.text ?? '');
		const event = events[0];
		return { status: 200, body: { sales: person.sales, view: person.view, event, standingNote: person.standingNote, ...routes.answerExtras[action] } };
	}

	/** The page of a person's events that ends `read` events before their newest. */
	function timeline(/** @type {string} */ personKey, /** @type {number} */ read) {
		const all = [...(routes.events.get(personKey) ?? [])].sort((a, b) => String(a.occurredAt).localeCompare(String(b.occurredAt)));
		const end = all.length - read;
		const start = Math.max(0, end - routes.timelinePage);
		return { status: 200, body: { events: all.slice(start, end), nextBefore: start > 0 ? String(all.length - start) : null } };
	}

	/**
	 * A page of the call log, or (with an id) the number panel of that call.
	 * @param {string | undefined} callId @param {URLSearchParams} query
	 * @returns {Answer}
	 */
	function callLog(callId, query) {
		if (callId) {
			const call = routes.calls.find((c) => c.id === callId);
			if (!call) return { status: 404, body: { error: 'not_found', message: 'No such call' } };
			const calls = routes.calls.filter((c) => c.number === call.number);
			return {
				status: 200,
				body: { number: call.number, numberText: call.numberText, calls, lead: null, waiting: calls.some((c) => c.way === 'in' && !c.answered && !c.returned) }
			};
		}
		routes.callQueries.push(Object.fromEntries(query));
		const q = (query.get('q') ?? '').toLowerCase();
		if (q.length > 80) return { status: 400, body: { error: 'invalid', message: 'q is longer than 80 characters' } };
		const dir = query.get('dir');
		const result = query.get('result');
		const matching = routes.calls.filter(
			(c) =>
				(!dir || c.way === dir) &&
				(!result || (result === 'answered' ? c.answered : result === 'missed' ? !c.answered : true)) &&
				(!q ||
					[c.lead?.name, c.numberText, c.number].some((f) =>
						String(f ?? '')
							.toLowerCase()
							.includes(q)
					))
		);
		const from = Number(query.get('before') ?? 0);
		const limit = Math.min(Number(query.get('limit') ?? 50), 50);
		const next = from + limit < matching.length ? String(from + limit) : null;
		return { status: 200, body: { rows: matching.slice(from, from + limit), strip: routes.callStrip, nextCursor: next, searchedTo: null } };
	}

	/** @type {Map<string, any[]>} */
	const suggested = new Map();
	/**
	 * A call's suggested actions: read, suggested (keyed) and decided (keyed);
	 * an approval marks it approved, a rejection rejected.
	 * @param {string} method @param {string} personKey @param {string} callId @param {string | undefined} actionId @param {any} sent
	 * @param {Record<string, string | string[] | undefined>} headers
	 * @returns {Answer}
	 */
	function callActions(method, personKey, callId, actionId, sent, headers) {
		const id = `${personKey}|${callId}`;
		const set = () => ({
			status: 200,
			body: { actions: suggested.get(id) ?? [], staff: routes.suggestionStaff, askedBy: 'Sam Sales', costUsd: 0.0042, customersCall: true }
		});
		if (method === 'GET') return set();
		if (!headers['idempotency-key']) return { status: 400, body: { error: 'invalid', message: 'Idempotency-Key missing' } };
		if (!actionId) {
			suggested.set(id, structuredClone(routes.suggestions));
			return set();
		}
		const action = (suggested.get(id) ?? []).find((a) => a.id === actionId);
		if (!action) return { status: 404, body: { error: 'not_found', message: 'no such suggestion' } };
		routes.decisions.push({ callId, actionId, body: sent });
		const refusal = routes.decisionRefusals[actionId];
		if (refusal) {
			delete routes.decisionRefusals[actionId];
			return refusal;
		}
		Object.assign(action, sent.edits ?? {}, {
			state: sent.decision === 'approve' ? 'approved' : 'rejected',
			decidedBy: 'Sam Sales',
			outcome: sent.decision === 'approve' ? 'Done' : ''
		});
		const draft = sent.decision === 'approve' && action.kind === 'draft_message' ? { channel: action.how, text: action.text } : null;
		return { status: 200, body: { ...set().body, draft } };
	}

	/** @param {string} method @param {any} person @param {string | undefined} fileId @param {string | undefined} finish @param {any} sent */
	function files(method, person, fileId, finish, sent) {
		const list = routes.files.get(person.personKey) ?? [];
		if (method === 'GET' && !fileId) return { status: 200, body: { files: list } };
		if (method === 'POST' && !fileId) {
			const id = `file-${++seq}`;
			list.unshift({ id, name: sent.name, kind: sent.kind, contentType: sent.contentType, size: sent.size, source: sent.source ?? null, pending: true });
			routes.files.set(person.personKey, list);
			return {
				status: 200,
				body: { fileId: id, uploadUrl: `${routes.uploadOrigin}/${routes.uploadBucket}/person-files/${id}`, headers: routes.uploadHeaders }
			};
		}
		const file = list.find((f) => f.id === fileId);
		if (!file) return { status: 404, body: { error: 'not_found', message: 'That file is not on them' } };
		if (method === 'DELETE') {
			routes.files.set(
				person.personKey,
				list.filter((f) => f !== file)
			);
			return { status: 204 };
		}
		if (method === 'POST' && finish === 'complete') {
			routes.completions++;
			if (routes.busyCompletions > 0) {
				routes.busyCompletions--;
				return { status: 409, body: { error: 'Upload not finished yet' } };
			}
			if (!routes.uploads.some((u) => u.fileId === fileId)) return { status: 422, body: { error: 'No bytes arrived' } };
			delete file.pending;
			return { status: 200, body: { file: { ...file, createdAt: new Date().toISOString(), url: `https://example.com/${fileId}` } } };
		}
		return { status: 405, body: { error: 'invalid', message: 'Method' } };
	}

	return routes;
}

/** The uid of the cloud token a request carries ("fake-id.<project>.<uid>.<generation>"), or null. */
function bearerUid(/** @type {Record<string, string | string[] | undefined>} */ headers) {
	return /^Bearer fake-id\.[^.]+\.(.+)\.\d+$/.exec(String(headers.authorization ?? ''))?.[1] ?? null;
}

/**
 * The events a write leaves on the timeline, as the website keeps them: a
 * logged call is a call, a next step a next step, so what the user did reads
 * back as he did it.
 * @param {string} action @param {any} sent @param {{ kind: string, uid: string | null }} by
 * @returns {Record<string, unknown>[]}
 */
function writtenEvents(action, sent, by) {
	const step = (/** @type {any} */ data) => ({ type: 'next_step.set', data: data ?? { clear: true } });
	if (action === 'messages') {
		return [
			sent?.channel === 'note'
				? { type: 'note', channel: 'app', body: sent.body ?? null }
				: { type: 'message.out', channel: sent?.channel ?? null, direction: 'out', body: sent?.body ?? null }
		];
	}
	if (action === 'next-step') return [step(sent)];
	if (action === 'outcome') {
		const spoke = sent?.outcome === 'spoke' || sent?.outcome === 'answered';
		const call = {
			type: 'call.out',
			channel: 'phone',
			direction: 'out',
			outcome: spoke ? 'answered' : (sent?.outcome ?? null),
			talkSec: spoke ? 60 : 0,
			body: sent?.note ?? null
		};
		return sent?.nextStep ? [call, step(sent.nextStep)] : [call];
	}
	if (action === 'stage') {
		if (sent?.stage === 'survey_booked') return [{ type: 'survey.booked', data: sent.survey ?? {} }];
		if (sent?.stage === 'quoted') return [{ type: 'quote.sent', data: { price: sent.quote?.price ?? null } }];
		return [{ type: 'stage.set', body: sent?.note ?? null, data: { stage: sent?.stage, reason: sent?.reason ?? null } }];
	}
	if (action === 'report') {
		const mark = { reported: true, via: 'manual', reportedBy: by.uid, reportedAt: new Date().toISOString() };
		const event = /** @type {any} */ (reportedEvent(sent ?? {}));
		return [{ ...event, ...(typeof sent?.at === 'string' ? { occurredAt: sent.at } : {}), data: { ...event.data, ...mark } }];
	}
	if (action === 'archive') return [{ type: 'stage.set', body: 'Archived from Lead records', data: { stage: 'lost', reason: 'other' } }];
	if (action === 'reactivate') return [{ type: 'stage.set', data: { stage: 'reopen', reason: null } }];
	if (action === 'owner') return [{ type: 'owner.set', body: sent?.note ?? null, data: sent?.uid ? { uid: sent.uid } : {} }];
	if (action === 'standing-note') return [];
	return [{ type: action.replace(/-/g, '_'), data: sent ?? {} }];
}

/** What a hand-logged report becomes. @param {any} sent */
function reportedEvent(sent) {
	const words = [sent.reason, sent.note].filter((x) => typeof x === 'string' && x).join(' · ') || null;
	const call = (/** @type {string} */ outcome) => ({
		type: 'call.out',
		channel: 'phone',
		direction: 'out',
		outcome,
		talkSec: outcome === 'answered' ? 60 : 0,
		body: words
	});
	const stage = (/** @type {string} */ to, /** @type {string | null} */ reason = null) => ({ type: 'stage.set', body: words, data: { stage: to, reason } });
	const entry = sent.kind === 'log' ? String(sent.entry ?? '') : '';
	const logged = {
		first_call: () => call('no_answer'),
		second_call: () => call('no_answer'),
		third_call: () => call('no_answer'),
		fourth_call: () => call('no_answer'),
		no_answer: () => call('no_answer'),
		left_message: () => call('voicemail'),
		contacted: () => call('answered'),
		left_email: () => ({ type: 'message.out', channel: 'email', direction: 'out', body: words }),
		texted: () => ({ type: 'message.out', channel: 'sms', direction: 'out', body: words }),
		in_talks: () => stage('connected'),
		qualified: () => stage('connected'),
		lost: () => stage('lost', sent.lostReason ?? 'other'),
		disqualified: () => stage('lost', sent.lostReason ?? 'other'),
		not_interested: () => (sent.lost ? stage('lost', 'not_interested') : { type: 'note', channel: 'app', body: words }),
		virtual_appointment: () => ({ type: 'survey.booked', body: words, data: { kind: 'virtual', at: null } }),
		home_appointment: () => ({ type: 'survey.booked', body: words, data: { kind: 'onsite', at: null } }),
		quote_sent: () => ({ type: 'quote.sent', body: words, data: { price: sent.price ?? null } })
	}[entry];
	if (logged) return logged();
	if (sent.kind === 'call') return call(String(sent.outcome ?? 'no_answer'));
	if (sent.kind === 'text' || sent.kind === 'email')
		return { type: 'message.out', channel: sent.kind === 'text' ? 'sms' : 'email', direction: 'out', body: words };
	if (sent.kind === 'inbound') {
		const channel = sent.channel === 'call' ? 'phone' : sent.channel === 'text' ? 'sms' : 'email';
		return { type: channel === 'phone' ? 'call.in' : 'message.in', channel, direction: 'in', by: { kind: 'customer' }, body: words };
	}
	if (sent.kind === 'survey_booked') return { type: 'survey.booked', body: words, data: sent.survey ?? {} };
	if (sent.kind === 'survey_done') return { type: 'survey.outcome', body: words, outcome: 'done' };
	if (sent.kind === 'quote') return { type: 'quote.sent', body: words, data: { price: sent.price ?? null } };
	return { type: 'note', channel: 'app', body: words };
}

const OPEN_STAGES = ['new', 'connected', 'survey_booked', 'quoted', 'no_response'];
/** The sales state once `event` is on the timeline: the stage, survey, quote and next step it sets. @param {any} sales @param {any} event */
function afterEvent(sales, event) {
	const next = { ...sales };
	const d = event.data ?? {};
	const heard = (event.type === 'call.out' && event.outcome === 'answered') || event.type === 'call.in' || event.type === 'message.in';
	if (heard && (next.stage === 'new' || next.stage === 'no_response')) next.stage = 'connected';
	if (event.type === 'stage.set') next.stage = d.stage === 'reopen' ? 'new' : d.stage;
	if (event.type === 'stage.set' && d.reason) next.closedReason = d.reason;
	if (event.type === 'survey.booked' && OPEN_STAGES.includes(next.stage)) {
		Object.assign(next, { stage: 'survey_booked', surveyKind: d.kind ?? null, surveyAt: d.at ?? null });
		if (d.at) next.nextStep = { at: d.at, how: 'survey', note: null, setBy: event.by?.uid ?? null, agreed: true };
	}
	if (event.type === 'quote.sent') Object.assign(next, { stage: 'quoted', quote: d.price == null ? null : { price: d.price } });
	if (event.type === 'next_step.set') {
		next.nextStep = d.clear || !d.at ? null : { at: d.at, how: d.how ?? 'call', note: d.note ?? null, setBy: event.by?.uid ?? null, agreed: d.agreed === true };
	}
	if (next.stage !== sales.stage) next.stageAt = event.occurredAt;
	return next;
}
