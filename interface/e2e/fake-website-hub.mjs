// The routes of the fake web service that say what waits for staff: the hub
// counts, the call inbox (read and marked) and the team service. Team
// requests without "X-Team-Notices: emailed" are refused (400) before any
// scripted answer. Tests set the counts, inbox items and team records, and
// read back the marks and messages the page sent. A world of several users
// gives each his own counts, inbox and team (`users`), as the website
// answers each colleague with his own.

const HUB_COUNTS = '/api/solvaro/v2/hub-counts';
const INBOX = '/api/solvaro/inbox';
const TEAM = '/api/solvaro/team';

/** Counts with nothing waiting, in the shape the website sends. */
export function hubCounts(/** @type {Record<string, unknown>} */ fields = {}) {
	return {
		at: '2026-12-15T08:00:00.000Z',
		comms: {
			conversations: 0,
			chips: { requests: 0, waiting: 0, missed: 0, texts: 0 },
			calls: 0,
			emailInbox: 0,
			stamps: { conversations: 0, calls: null, emailInbox: null }
		},
		bell: { rows: [] },
		...fields
	};
}

/** A team member as the directory lists one. */
export function colleague(/** @type {string} */ uid, /** @type {string} */ name, /** @type {Record<string, unknown>} */ fields = {}) {
	return {
		uid,
		name,
		role: 'sales',
		group: 'sales',
		extension: null,
		callable: true,
		callWhy: '',
		email: `${uid}@example.com`,
		unread: 0,
		waitingOnMe: false,
		...fields
	};
}

const GROUP_LABELS = {
	admin: 'Admin',
	managers: 'Managers',
	sales: 'Sales team',
	office: 'Office',
	engineers: 'Engineers and installers',
	subcontractors: 'Subcontractors'
};

/** @param {string} body */
const json = (body) => {
	try {
		return body ? JSON.parse(body) : {};
	} catch {
		return null;
	}
};

/** What one colleague is answered: his counts, inbox and team; `fields` replace the defaults. */
export function hubView(/** @type {Record<string, unknown>} */ fields = {}) {
	return {
		/** The answer of the counts route. */
		counts: /** @type {unknown} */ (hubCounts()),
		/** The inbox's items and counts; `waiting` null sends none. */
		inbox: { items: /** @type {any[]} */ ([]), waiting: /** @type {any} */ ({ call: 0, text: 0, message: 0, total: 0 }), stopsRead: false },
		/** The signed-in colleague and the others, by group. */
		me: { uid: 'u-me', name: 'Jo Bloggs', canCall: true, callWhy: '', extension: '201' },
		people: /** @type {any[]} */ ([]),
		/** What waits on Team, as the website sends it. */
		waiting: /** @type {{ count: number, items: any[], problems?: string[] }} */ ({ count: 0, items: [] }),
		/** Messages per colleague uid. */
		threads: /** @type {Map<string, any[]>} */ (new Map()),
		/** The e-mail senders' answer. */
		senders: { senders: [{ key: 'office', address: 'office@example.com', name: 'The office' }], default: 'office', replyTo: '' },
		...fields
	};
}

/** @typedef {ReturnType<typeof hubView>} HubView */

export function hubRoutes() {
	const routes = {
		// Whoever the world does not name in `users` is answered from these.
		...hubView(),
		/** Each world user's own view, by uid. */
		users: /** @type {Map<string, HubView>} */ (new Map()),
		/** Every inbox mark the page posted. */
		marks: /** @type {unknown[]} */ ([]),
		/** Every team write: {path, body}. */
		teamWrites: /** @type {{ path: string, body: unknown }[]} */ ([]),

		/** A refusal due before any scripted answer, or null. */
		refuse(/** @type {{ path: string, headers: Record<string, unknown> }} */ { path, headers }) {
			const bare = path.split('?')[0];
			if ((bare === TEAM || bare.startsWith(TEAM + '/')) && headers['x-team-notices'] !== 'emailed') {
				return { status: 400, body: { error: 'team_notices_required', message: 'This app needs updating to send team messages.' } };
			}
			return null;
		},

		/**
		 * Answers a hub, inbox or team request, or null when the path is none of ours.
		 * @param {{ method: string, path: string, body: string, caller?: { uid: string } | null }} request
		 * @returns {null | { status: number, body?: unknown, drop?: boolean, bytes?: Buffer, contentType?: string }}
		 */
		handle({ method, path, body, caller }) {
			const url = new URL(path, 'http://127.0.0.1');
			const bare = url.pathname;
			/** @type {HubView} */
			const view = (caller && routes.users.get(caller.uid)) || routes;
			if (bare === HUB_COUNTS && method === 'GET') return { status: 200, body: view.counts };
			if (bare === INBOX) return inbox(view, method, body);
			if (bare === TEAM || bare.startsWith(TEAM + '/')) return team(view, method, bare.slice(TEAM.length), body);
			return null;
		}
	};

	function inbox(/** @type {HubView} */ view, /** @type {string} */ method, /** @type {string} */ body) {
		if (method === 'GET') return { status: 200, body: view.inbox };
		const mark = json(body);
		if (method !== 'POST' || !mark || typeof mark.id !== 'string' || !['call', 'text', 'message'].includes(mark.kind)) {
			return { status: 400, body: { error: 'bad_mark' } };
		}
		routes.marks.push(mark);
		if (mark.handled === true || mark.calledBack === true) view.inbox.items = view.inbox.items.filter((item) => item.id !== mark.id);
		return { status: 200, body: { ok: true } };
	}

	function directory(/** @type {HubView} */ view) {
		const groups = Object.entries(GROUP_LABELS).map(([key, label]) => ({ key, label, people: view.people.filter((p) => p.group === key) }));
		return { me: view.me, groups, recording: 'Calls between colleagues are recorded.' };
	}

	function thread(/** @type {HubView} */ view, /** @type {string} */ uid) {
		const other = view.people.find((p) => p.uid === uid);
		return {
			thread: {
				id: `thread-${uid}`,
				people: [
					{ uid: view.me.uid, name: view.me.name },
					{ uid, name: other?.name ?? uid }
				],
				messages: view.threads.get(uid) ?? [],
				nextBefore: null,
				waitingOn: null,
				waitingSince: null,
				canWrite: Boolean(other),
				reader: view.me.uid
			}
		};
	}

	function team(/** @type {HubView} */ view, /** @type {string} */ method, /** @type {string} */ rest, /** @type {string} */ text) {
		const body = json(text);
		if (body === null) return { status: 400, body: { error: 'not_json' } };
		if (method === 'GET' && rest === '') return { status: 200, body: directory(view) };
		if (method === 'GET' && rest === '/waiting') return { status: 200, body: { waiting: { problems: [], ...view.waiting } } };
		if (method === 'GET' && rest === '/email') return { status: 200, body: view.senders };
		if (method !== 'POST' && !(method === 'GET' && rest.startsWith('/messages/'))) return { status: 405, body: { error: 'method' } };
		const message = /^\/messages\/([^/]+)(\/done|\/retry)?$/.exec(rest);
		if (message) {
			const uid = decodeURIComponent(message[1]);
			if (!view.people.some((p) => p.uid === uid)) return { status: 404, body: { error: 'That person could not be found' } };
			if (method === 'POST') routes.teamWrites.push({ path: rest, body });
			if (method === 'POST' && !message[2]) {
				const list = view.threads.get(uid) ?? [];
				list.push({
					id: `m-${list.length + 1}`,
					from: view.me.uid,
					fromName: view.me.name,
					to: uid,
					text: String(body.text ?? ''),
					at: new Date().toISOString(),
					readAt: null,
					notify: { status: 'sent', error: null, email: null, pending: false }
				});
				view.threads.set(uid, list);
			}
			return { status: 200, body: thread(view, uid) };
		}
		routes.teamWrites.push({ path: rest, body });
		if (rest === '/call') return { status: 200, body: { ok: true, message: 'Ringing your phone first', hint: null } };
		if (rest === '/email') {
			const to = view.people.find((p) => p.uid === body.uid)?.email ?? String(body.uid ?? '');
			return { status: 200, body: { ok: true, to, recorded: true, problem: null } };
		}
		if (/^\/calls\/[^/]+\/todo$/.test(rest)) {
			const duplicate = routes.teamWrites.filter((w) => w.path === rest && JSON.stringify(w.body) === JSON.stringify(body)).length > 1;
			return { status: 200, body: { ok: true, duplicate } };
		}
		if (/^\/(calls|notes)\/[^/]+\/seen$/.test(rest)) return { status: 200, body: { ok: true } };
		return { status: 404, body: { error: 'no_such_route' } };
	}

	return routes;
}
