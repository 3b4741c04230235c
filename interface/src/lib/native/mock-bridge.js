// The scripted stand-in for the desktop shell's bridge (the same calls,
// rejections as message texts, events delivered as {event, payload}), used by
// every test: unit tests install it on happy-dom's window, browser tests inject
// it into the page before the interface loads (so this function must stay
// self-contained: it is sent to the browser as source text).
//
// script.commands maps a command name to {ok: value} or {err: "message"}.
// The commands that answer in raw bytes are called through invokeBytes only,
// as in the shell; their scripted value may be bytes, a list of byte values
// or a text.
// script.http maps origins the HTTP plugin may reach to the loopback origins
// that stand for them; the plugin's commands forward there and refuse any
// other address as the shell's scope does.
// The returned control records calls, scripts more answers and sends events.

/**
 * A native command's answer fits its reply in the generated command types, so
 * a scripted reply the program could not give fails the type check.
 * @typedef {import('./commands.gen').Commands} Commands
 * @typedef {{ ok?: unknown, err?: string } | ((args: any, body?: Uint8Array) => unknown)} MockAnswer
 * @typedef {{ [K in keyof Commands]?: { ok: Commands[K]['reply'] } | { err: string }
 *   | ((args: Commands[K]['args']) => Commands[K]['reply'] | Promise<Commands[K]['reply']>) }} NativeAnswers
 * @typedef {NativeAnswers & { [plugin: `plugin:${string}`]: MockAnswer }} ScriptedCommands
 * @typedef {{ commands?: ScriptedCommands, http?: Record<string, string> }} MockScript
 * @typedef {{
 *   calls: { command: string, args: unknown, body?: Uint8Array, answer?: 'bytes' }[],
 *   answer<K extends keyof ScriptedCommands>(command: K, answer: NonNullable<ScriptedCommands[K]>): void,
 *   emit(event: string, payload?: unknown): void,
 *   listenerCount(event: string): number
 * }} MockControl
 */

/**
 * @param {any} target the window to install on
 * @param {MockScript} [script]
 * @returns {MockControl}
 */
export function installMockBridge(target, script = {}) {
	/**
	 * The shell's HTTP plugin over the page's own fetch, to mapped origins only.
	 * @param {Record<string, string>} origins
	 * @returns {Record<string, MockAnswer>}
	 */
	function httpPlugin(origins) {
		/** @type {Map<number, any>} */
		const held = new Map();
		// Ids go on from an earlier install's on this window, as one shell's do:
		// a request of an earlier test still reading can't take a new one's body.
		const ids = (target.__SOLVARO_MOCK_HTTP_IDS__ ??= { next: 1 });
		return {
			'plugin:http|fetch': (/** @type {any} */ { clientConfig }, /** @type {Uint8Array | undefined} */ bytes) => {
				const url = new URL(clientConfig.url);
				const to = origins[url.origin];
				if (!to) throw `url not allowed on the configured scope: ${clientConfig.url}`;
				const rid = ids.next++;
				const body = bytes ?? (clientConfig.data ? new Uint8Array(clientConfig.data) : undefined);
				/** @type {any} */
				const request = { config: clientConfig, body, target: to + url.pathname + url.search, controller: new AbortController() };
				// The body, once it is in: reads may come before the send answers, as in the shell.
				request.response = new Promise((answered, failed) => Object.assign(request, { answered, failed }));
				request.response.catch(() => {});
				held.set(rid, request);
				return rid;
			},
			'plugin:http|fetch_send': async (/** @type {any} */ { rid }) => {
				const request = held.get(rid);
				const { method, headers } = request.config;
				let response;
				let bytes;
				try {
					response = await fetch(request.target, {
						method,
						headers,
						body: request.body,
						signal: request.controller.signal
					});
					bytes = new Uint8Array(await response.arrayBuffer());
				} catch (error) {
					const why = request.controller.signal.aborted ? 'Request cancelled' : String(error);
					request.failed(why);
					held.delete(rid);
					throw why;
				}
				request.answered(bytes);
				return {
					status: response.status,
					statusText: response.statusText,
					url: request.config.url,
					headers: [...response.headers.entries()],
					rid
				};
			},
			// The whole body at the first read, then the empty read that ends it.
			'plugin:http|fetch_read_body': async (/** @type {any} */ { rid }) => {
				const request = held.get(rid);
				if (!request) throw 'the request id is not known';
				const bytes = await request.response;
				if (!request.read) {
					request.read = true;
					return bytes;
				}
				held.delete(rid);
				return new Uint8Array(0);
			},
			'plugin:http|fetch_cancel': (/** @type {any} */ { rid }) => {
				held.get(rid)?.controller.abort();
				return null;
			},
			'plugin:http|fetch_cancel_body': (/** @type {any} */ { rid }) => {
				held.get(rid)?.failed('Request cancelled');
				held.delete(rid);
				return null;
			}
		};
	}

	/** The shell's commands that answer in raw bytes. */
	const bytesCommands = new Set(['plugin:fs|read_file', 'plugin:http|fetch_read_body']);
	/** The shell's commands that take their bytes only as the call's body. */
	const bodyCommands = new Set(['plugin:fs|write_file']);
	/** @param {unknown} value @returns {Uint8Array} */
	function asBytes(value) {
		if (value instanceof Uint8Array) return value;
		if (value instanceof ArrayBuffer) return new Uint8Array(value);
		if (typeof value === 'string') return new TextEncoder().encode(value);
		return Uint8Array.from(/** @type {number[]} */ (value));
	}
	/** @param {string} command @param {unknown} args @param {Uint8Array} [body] */
	function answerOf(command, args, body) {
		const answer = answers.get(command);
		if (answer === undefined) return Promise.reject(`Command ${command} not found`);
		if (typeof answer === 'function') return Promise.resolve().then(() => answer(args, body));
		if ('err' in answer) return Promise.reject(answer.err);
		return Promise.resolve(answer.ok ?? null);
	}

	/** @type {Map<string, MockAnswer>} */
	const answers = new Map(Object.entries({ ...httpPlugin(script.http ?? {}), ...script.commands }));
	/** @type {Map<string, Set<(delivered: { event: string, payload: unknown }) => void>>} */
	const listeners = new Map();
	/** @type {MockControl} */
	const control = {
		calls: [],
		answer(command, answer) {
			answers.set(command, answer);
		},
		emit(event, payload = null) {
			for (const handler of [...(listeners.get(event) ?? [])]) handler({ event, payload });
		},
		listenerCount(event) {
			return listeners.get(event)?.size ?? 0;
		}
	};
	target.__SOLVARO__ = {
		/** @param {string} command @param {unknown} [args] @param {Uint8Array} [body] */
		invoke(command, args, body) {
			control.calls.push(body === undefined ? { command, args } : { command, args, body });
			if (bytesCommands.has(command)) return Promise.reject(`Command ${command.split('|')[1]} refused: its answer is raw bytes`);
			if (bodyCommands.has(command) && body === undefined) {
				return Promise.reject(`Command ${command.split('|')[1]} refused: it takes the file's bytes as its body`);
			}
			return answerOf(command, args, body);
		},
		/** @param {string} command @param {unknown} args */
		invokeBytes(command, args) {
			control.calls.push({ command, args, answer: 'bytes' });
			if (!bytesCommands.has(command)) return Promise.reject(`Command ${command.split('|')[1]} refused: it answers in JSON, not bytes`);
			return answerOf(command, args).then(asBytes);
		},
		/** @param {string} event @param {(delivered: { event: string, payload: unknown }) => void} handler */
		listen(event, handler) {
			const set = listeners.get(event) ?? new Set();
			listeners.set(event, set);
			// A handler registered twice is two listeners, each with its own stop.
			const own = (/** @type {{ event: string, payload: unknown }} */ delivered) => handler(delivered);
			set.add(own);
			return () => set.delete(own);
		}
	};
	target.__SOLVARO_MOCK__ = control;
	return control;
}
