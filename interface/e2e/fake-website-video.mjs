// The website's video call service in the fake: "/api/calls/<operation>".
// `start` and `staff` need the staff bearer; every other operation a live
// peer token (else 401 `unauthorized`). It relays signalling between the two
// sides, numbering messages per call, and answers polls when a message comes
// or after a long wait. Without the service (`on` false) every path is 404.

const TYPES = new Set(['peer', 'bye', 'description', 'candidate', 'quality']);

export function videoCallRoutes() {
	let next = 0;
	let closing = false;
	/** @type {Set<() => void>} */
	const waiting = new Set();
	const routes = {
		/** Whether the website has the call service. */
		on: true,
		/** How long a poll with nothing to read is held before it answers empty. */
		pollWaitMs: 25_000,
		/** Calls by id: tokens, who is in, the relayed messages and how it ended. */
		calls: /** @type {Map<string, any>} */ (new Map()),
		/** Operations asked, in order, with the role that asked when known. */
		asked: /** @type {{ operation: string, role: string | null }[]} */ ([]),
		/** Answers to give once, in order, in place of the next request of their operation: {operation, status, body}. */
		refusals: /** @type {{ operation: string, status: number, body: unknown }[]} */ ([]),
		/** The page's origin the join link names. */
		joinOrigin: 'https://morvelenergy.co.uk',
		/** Answers every held poll (the server closes). */
		wakeAll() {
			closing = true;
			for (const wake of waiting) wake();
		},
		/**
		 * Answers a call service request, or null when the path is not one.
		 * @param {{ method: string, path: string, headers: Record<string, string | string[] | undefined>, body: string }} request
		 * @param {boolean} staffSignedIn whether the bearer is the staff member's
		 */
		async handle({ method, path, headers, body }, staffSignedIn) {
			const url = new URL(path, 'http://127.0.0.1');
			if (!url.pathname.startsWith('/api/calls/')) return null;
			const operation = url.pathname.slice('/api/calls/'.length);
			if (!routes.on) return { status: 404, body: { error: 'not_found', message: 'No call service' } };
			if (method !== 'POST') return { status: 400, body: { error: 'bad_request', message: 'POST only' } };
			if (String(headers['content-type'] ?? '').split(';')[0] !== 'application/json' || headers.accept !== 'application/json')
				return { status: 400, body: { error: 'bad_request', message: 'JSON only' } };
			let sent;
			try {
				sent = JSON.parse(body || '{}');
			} catch {
				return { status: 400, body: { error: 'bad_request', message: 'Not JSON' } };
			}
			const refusal = routes.refusals.findIndex((r) => r.operation === operation);
			if (refusal >= 0) {
				routes.asked.push({ operation, role: null });
				const [{ status, body: answer }] = routes.refusals.splice(refusal, 1);
				return { status, body: answer };
			}
			if (operation === 'start' || operation === 'staff') {
				routes.asked.push({ operation, role: 'staff' });
				if (!staffSignedIn) return { status: 401, body: { error: 'unauthorized', message: 'Sign in again' } };
				return operation === 'start' ? start(sent) : staff(sent);
			}
			if (operation === 'open' || operation === 'redeem') {
				routes.asked.push({ operation, role: 'customer' });
				const call = [...routes.calls.values()].find((c) => (operation === 'open' ? c.joinToken === sent.token : c.code === sent.code));
				if (!call) return { status: 400, body: { error: 'invalid', message: 'No such link' } };
				if (call.ended) return { status: 410, body: { error: 'ended', message: 'This call has ended' } };
				return { status: 200, body: admit(call, 'customer') };
			}
			const found = peer(sent.peerToken);
			routes.asked.push({ operation, role: found?.role ?? null });
			if (!found) return { status: 401, body: { error: 'unauthorized', message: 'No such peer' } };
			const { call, role } = found;
			const other = role === 'staff' ? 'customer' : 'staff';
			switch (operation) {
				case 'ice':
					return { status: 200, body: { iceServers: [], relay: false } };
				case 'resume':
					return { status: 200, body: grant(call, role) };
				case 'signal':
					if (!sent.message || !TYPES.has(sent.message.type)) return { status: 400, body: { error: 'bad_request', message: 'Unknown message' } };
					if (call.ended) return { status: 410, body: { error: 'ended', message: 'This call has ended' } };
					relay(call, other, sent.message);
					return { status: 200, body: {} };
				case 'poll':
					return { status: 200, body: await poll(call, role, Number(sent.after) || 0) };
				case 'end':
					if (!call.ended) {
						call.ended = { by: role, outcome: call.connected ? 'completed' : 'never_joined' };
						relay(call, other, { type: 'bye', by: role, reason: sent.reason ?? 'hangup' });
					}
					call.endQuality = sent.quality ?? null;
					return { status: 200, body: { ended: call.ended, lengthSeconds: null, recorded: true } };
				default:
					return { status: 400, body: { error: 'bad_request', message: 'Unknown operation' } };
			}
		}
	};

	const token = (/** @type {string} */ kind) => `${kind}-${++next}-${Math.random().toString(36).slice(2)}`;
	const peer = (/** @type {unknown} */ t) => {
		for (const call of routes.calls.values()) {
			if (t && call.tokens.staff === t) return { call, role: /** @type {'staff' | 'customer'} */ ('staff') };
			if (t && call.tokens.customer === t) return { call, role: /** @type {'staff' | 'customer'} */ ('customer') };
		}
		return null;
	};
	const lastSeq = (/** @type {any} */ call) => call.messages.at(-1)?.seq ?? 0;
	const grant = (/** @type {any} */ call, /** @type {'staff' | 'customer'} */ role) => ({
		callId: call.id,
		role,
		peerToken: call.tokens[role],
		otherPresent: call.present[role === 'staff' ? 'customer' : 'staff'],
		cursor: lastSeq(call),
		expiresAtMs: call.expiresAtMs,
		otherName: role === 'staff' ? '' : 'Sam Sales'
	});

	/** Lets one side in (a new token each time), and tells the other side when it is there. */
	function admit(/** @type {any} */ call, /** @type {'staff' | 'customer'} */ role) {
		call.tokens[role] = token(role);
		call.present[role] = true;
		const answer = grant(call, role);
		const other = role === 'staff' ? 'customer' : 'staff';
		if (call.present[other]) relay(call, other, { type: 'peer', event: 'joined' });
		return answer;
	}

	function start(/** @type {any} */ sent) {
		if (sent?.subject?.kind !== 'lead' || typeof sent.subject.id !== 'string') return { status: 400, body: { error: 'bad_request', message: 'subject' } };
		const id = `call-${++next}`;
		const call = {
			id,
			leadId: sent.subject.id,
			joinToken: token('join'),
			code: String(100000 + next).slice(-6),
			tokens: { staff: '', customer: '' },
			present: { staff: false, customer: false },
			messages: [],
			ended: null,
			connected: false,
			expiresAtMs: Date.now() + 2 * 3_600_000,
			joinExpiresAtMs: Date.now() + 15 * 60_000,
			endQuality: undefined
		};
		routes.calls.set(id, call);
		return {
			status: 200,
			body: {
				...admit(call, 'staff'),
				joinUrl: `${routes.joinOrigin}/call/j/${call.joinToken}`,
				code: call.code,
				joinExpiresAtMs: call.joinExpiresAtMs,
				recorded: true
			}
		};
	}

	function staff(/** @type {any} */ sent) {
		const call = routes.calls.get(sent?.callId);
		if (!call) return { status: 400, body: { error: 'invalid', message: 'No such call' } };
		if (call.ended) return { status: 410, body: { error: 'ended', message: 'This call has ended' } };
		return { status: 200, body: admit(call, 'staff') };
	}

	function relay(/** @type {any} */ call, /** @type {string} */ to, /** @type {any} */ message) {
		if (message.type === 'quality' && message.state === 'connected') call.connected = true;
		call.messages.push({ seq: lastSeq(call) + 1, to, message });
		for (const wake of waiting) wake();
	}

	async function poll(/** @type {any} */ call, /** @type {string} */ role, /** @type {number} */ after) {
		/** @type {() => { seq: number, to: string, message: unknown }[]} */
		const ready = () => call.messages.filter((/** @type {{ seq: number, to: string }} */ m) => m.to === role && m.seq > after);
		if (!ready().length && !call.ended) {
			await new Promise((resolve) => {
				const wake = () => {
					if (!ready().length && !call.ended && !closing) return;
					waiting.delete(wake);
					clearTimeout(timer);
					resolve(null);
				};
				const timer = setTimeout(() => {
					waiting.delete(wake);
					resolve(null);
				}, routes.pollWaitMs);
				waiting.add(wake);
			});
		}
		const messages = ready().map(({ seq, message }) => ({ seq, message }));
		return { messages, cursor: messages.at(-1)?.seq ?? after, ended: call.ended };
	}
	return routes;
}
