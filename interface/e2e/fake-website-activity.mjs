// The activity routes of the fake web service: reps' to-dos, the shared
// e-mail inbox (list, thread, reply, reading an e-mail) and the activity
// figures. Every to-do POST and reply needs an "Idempotency-Key"; a repeated
// key gets the first answer and nothing is done twice. A reply with an empty
// subject or body is refused; a person marked as colliding answers 409
// `collision` until the reply says `anyway`. Tests set the records, switch
// on e-mail reading (503 when off) and take the figures off (404).

const V2 = '/api/solvaro/v2/';
const FIGURES = '/api/solvaro/activity/';

/** An e-mail inbox person as the list sends one. */
export function inboxPerson(/** @type {string} */ key, /** @type {Record<string, unknown>} */ fields = {}) {
	return {
		key,
		name: '',
		email: '',
		phone: '',
		timesWritten: 1,
		latestMs: Date.parse('2026-12-15T08:00:00Z'),
		latestSource: 'email',
		latestWords: '',
		mailboxes: ['hello'],
		leadName: '',
		state: 'waiting',
		waitingSinceMs: Date.parse('2026-12-15T08:00:00Z'),
		repliedLine: '',
		ownerName: '',
		outcome: '',
		screenMark: null,
		screenSummary: '',
		seen: 'seen-1',
		...fields
	};
}

/** @param {string} body */
const json = (body) => {
	try {
		return body ? JSON.parse(body) : {};
	} catch {
		return null;
	}
};

const nonBlank = (/** @type {unknown} */ value) => typeof value === 'string' && value.trim() !== '';

export function activityRoutes() {
	/** @typedef {{ status: number, body?: unknown }} Answer */
	/** @type {Map<string, Answer>} */
	const answered = new Map();
	let seq = 0;
	const routes = {
		/** The signed-in rep's uid, whose list "me/todos" reads. */
		me: 'u-me',
		/** Open to-dos per rep uid. */
		todos: /** @type {Map<string, any[]>} */ (new Map()),
		/** Who a to-do can go to. */
		moveTo: /** @type {{ uid: string, label: string }[]} */ ([]),
		/** Every to-do write done: {action, uid, id, body}. */
		todoWrites: /** @type {{ action: string, uid: string, id: string, body: unknown }[]} */ ([]),
		/** The inbox list's fields besides the people. */
		inbox: { loaded: true, unreadable: /** @type {string[]} */ ([]), canEmail: true },
		people: /** @type {any[]} */ ([]),
		/** Threads by person key. */
		threads: /** @type {Map<string, any>} */ (new Map()),
		/** E-mails by mail id; with `emailReading` off a read answers 503. */
		emails: /** @type {Map<string, unknown>} */ (new Map()),
		emailReading: true,
		/** Person keys whose next reply collides with a colleague's. */
		colliding: /** @type {Set<string>} */ (new Set()),
		/** Every reply sent: {key, body}. */
		replies: /** @type {{ key: string, body: any }[]} */ ([]),
		/** The figures' answers; `figuresOn` false answers 404. */
		figures: /** @type {{ summary: unknown, profile: unknown, team: unknown }} */ ({ summary: {}, profile: {}, team: {} }),
		figuresOn: true,

		/**
		 * Answers an activity request, or null when the path is none of ours.
		 * @param {{ method: string, path: string, headers: Record<string, string | string[] | undefined>, body: string }} request
		 * @returns {Answer | null}
		 */
		handle({ method, path, headers, body }) {
			const url = new URL(path, 'http://127.0.0.1');
			if (url.pathname.startsWith(FIGURES)) return figures(url.pathname.slice(FIGURES.length), url.searchParams);
			if (!url.pathname.startsWith(V2)) return null;
			// Split before decoding, so an encoded "/" stays inside its segment.
			const parts = url.pathname.slice(V2.length).split('/').map(decodeURIComponent);
			const ours = (parts[0] === 'me' && parts[1] === 'todos') || (parts[0] === 'reps' && parts[2] === 'todos') || parts[0] === 'email-inbox';
			if (!ours) return null;
			const sent = json(body);
			if (sent === null) return { status: 400, body: { error: 'invalid', message: 'The body is not JSON' } };
			const keyed = method === 'POST' && !(parts[0] === 'email-inbox' && parts[1] === 'emails');
			const key = headers['idempotency-key'];
			if (keyed && typeof key !== 'string') return { status: 400, body: { error: 'invalid', message: 'Idempotency-Key missing' } };
			const done = keyed ? answered.get(/** @type {string} */ (key)) : undefined;
			if (done) return done;
			const answer = parts[0] === 'email-inbox' ? inbox(method, parts.slice(1), url.searchParams, sent) : todos(method, parts, url.searchParams, sent);
			if (keyed) answered.set(/** @type {string} */ (key), answer);
			return answer;
		}
	};

	const listOf = (/** @type {string} */ uid) => routes.todos.get(uid) ?? [];
	const listAnswer = (/** @type {string} */ uid) => ({ status: 200, body: { todos: listOf(uid), moveTo: routes.moveTo } });

	/** @param {string} method @param {string[]} parts @param {URLSearchParams} query @param {any} sent @returns {Answer} */
	function todos(method, parts, query, sent) {
		const mine = parts[0] === 'me';
		const uid = mine ? routes.me : parts[1];
		const [id, action] = mine ? [parts[2], parts[3]] : [parts[3], parts[4]];
		if (method === 'GET' && !id) {
			if (query.get('state') !== 'open') return { status: 400, body: { error: 'invalid', message: 'Only open to-dos are listed' } };
			return listAnswer(uid);
		}
		if (method !== 'POST' || !id) return { status: 405, body: { error: 'invalid', message: 'Method' } };
		const todo = [...routes.todos.values()].flat().find((t) => t.id === id);
		if (!todo) return { status: 404, body: { error: 'not_found', message: 'That to-do has gone' } };
		const remove = () => {
			for (const [owner, list] of routes.todos)
				routes.todos.set(
					owner,
					list.filter((t) => t.id !== id)
				);
		};
		const place = (/** @type {string} */ to) => {
			remove();
			routes.todos.set(to, [...listOf(to), { ...todo, uid: to }]);
		};
		if (mine && action === 'done') remove();
		else if (!mine && action === 'take') place(routes.me);
		else if (!mine && action === 'move') {
			if (!nonBlank(sent.toUid)) return { status: 400, body: { error: 'invalid', message: 'Move it to whom?' } };
			place(sent.toUid);
		} else return { status: 404, body: { error: 'not_found', message: 'No such route' } };
		routes.todoWrites.push({ action, uid, id, body: sent });
		return { status: 200, body: { ok: true } };
	}

	/** @param {string} method @param {string[]} parts @param {URLSearchParams} query @param {any} sent @returns {Answer} */
	function inbox(method, parts, query, sent) {
		const [key, action] = parts;
		if (!key && method === 'GET') {
			const view = query.get('view') ?? 'waiting';
			const box = query.get('box');
			const inBox = routes.people.filter((p) => !box || (p.mailboxes ?? []).includes(box));
			const counts = Object.fromEntries(
				['waiting', 'likely_spam', 'replied', 'done', 'spam', 'all'].map((v) => [
					v,
					inBox.filter((p) => v === 'all' || p.state === v || (v === 'waiting' && p.state === 'in_hand')).length
				])
			);
			const people = inBox.filter((p) => view === 'all' || p.state === view || (view === 'waiting' && p.state === 'in_hand'));
			return { status: 200, body: { view, box, ...routes.inbox, counts, people } };
		}
		if (key === 'emails' && action && method === 'POST') {
			if (!routes.emailReading) return { status: 503, body: '' };
			const email = routes.emails.get(action);
			return email ? { status: 200, body: email } : { status: 404, body: { error: 'not_found', message: 'That email is no longer in the mailbox' } };
		}
		const thread = routes.threads.get(key);
		if (!thread) return { status: 404, body: { error: 'not_found', message: 'Nobody in the inbox with that key' } };
		if (!action && method === 'GET') return { status: 200, body: thread };
		if (action !== 'reply' || method !== 'POST') return { status: 405, body: { error: 'invalid', message: 'Method' } };
		if (!nonBlank(sent.body) || typeof sent.subject !== 'string' || !nonBlank(sent.sender))
			return { status: 400, body: { error: 'invalid', message: 'A reply needs a sender, a subject and a message' } };
		if (routes.colliding.has(key) && sent.anyway !== true)
			return { status: 409, body: { error: 'collision', message: 'Sam Taylor replied to them 2 minutes ago' } };
		routes.replies.push({ key, body: sent });
		const reply = { at: new Date().toISOString(), event: { id: `reply-${++seq}`, kind: 'reply', byName: 'Jo Bloggs', from: 'hello@', subject: sent.subject } };
		routes.threads.set(key, { ...thread, state: 'replied', thread: [...(thread.thread ?? []), reply] });
		return { status: 200, body: { message: 'Email sent' } };
	}

	/** @param {string} kind @param {URLSearchParams} query @returns {Answer} */
	function figures(kind, query) {
		if (!routes.figuresOn) return { status: 404, body: '' };
		if (kind === 'summary' || kind === 'team') {
			const period = query.get('period');
			if (!['today', '7d', '30d'].includes(period ?? '')) return { status: 400, body: { error: 'invalid', message: 'Which period?' } };
			return { status: 200, body: { period, .../** @type {object} */ (routes.figures[kind]) } };
		}
		if (kind === 'profile') return { status: 200, body: routes.figures.profile };
		return { status: 404, body: { error: 'not_found', message: 'No such figures' } };
	}

	return routes;
}
