// The in-memory stand-in for the cloud SDK behind the cloud port, used by
// every test: unit tests install it on happy-dom's window, browser tests
// inject it into the page before the interface loads (so this function must
// stay self-contained: it is sent to the browser as source text).
//
// script.projects maps a project id to what the cloud knows of it:
//   accounts:  [{uid, email, password, error?}] (error: an SDK code every sign-in of it fails with)
//   documents: {"users/u1": {...}}; a value { $ts: ms } is seeded as a timestamp
//   restoredUser: {uid, email}, the user the SDK restores from its storage
//   hang: true, sign-ins never settle
//   pendingWrites: true, the document store never reports its writes sent
//   refuse:    {"path/prefix": ["read", "write"]}, what the project's rules refuse
//   queryErrors: {"collection": "failed-precondition" | "unavailable"}
// script.functions maps a cloud function name to {ok} | {err: code} | (data) => reply.
// script.clock is the cloud's time in epoch ms (server timestamps read it).
// script.generation: where ID token generations start counting (a reloaded page
// passes a higher start, so its tokens stay newer than the last page's).
// The returned control records calls in order, mints tokens and credentials,
// and plays the rest of the world: other writers, the network, the rules.
//
// The document store refuses what the service refuses: every read, write and
// listener needs a signed-in user of the document's project; writes holding
// `undefined` or a server timestamp inside an array are invalid; updating a
// missing document is "not-found". Listeners hear changes on a later
// microtask, as the SDK delivers them. Offline, writes apply locally and are
// held (hasPendingWrites) until the network is back; reads from the server
// fail "unavailable".

/**
 * @typedef {{ uid: string, email?: string, password?: string, error?: string }} MockAccount
 * @typedef {{ accounts?: MockAccount[], documents?: Record<string, unknown>, restoredUser?: { uid: string, email?: string },
 *   hang?: boolean, pendingWrites?: boolean, refuse?: Record<string, string[]>, queryErrors?: Record<string, string> }} MockProject
 * @typedef {{ projects?: Record<string, MockProject>, functions?: Record<string, any>, clock?: number, generation?: number }} MockCloudScript
 */

/**
 * @param {any} target the window to install on
 * @param {MockCloudScript} [script]
 */
export function installMockCloud(target, script = {}) {
	const projects = script.projects ?? {};
	const functions = new Map(Object.entries(script.functions ?? {}));
	/** @type {[string, unknown][]} */
	const calls = [];
	/** @type {Map<string, { project: string, uid: string }>} */
	const customTokens = new Map();
	/** @type {Map<string, { project: string, uid: string, email?: string, nonceHash?: string }>} */
	const idTokens = new Map();
	/** @type {Set<string>} */
	const disabled = new Set();
	let generation = script.generation ?? 0;
	let serial = 0;
	/** @type {any} */
	let defaultApp = null;

	const log = (/** @type {string} */ name, /** @type {unknown} */ detail = null) => calls.push([name, detail]);
	const fail = (/** @type {string} */ code) => Object.assign(new Error(`Firebase: Error (${code}).`), { code, name: 'FirebaseError' });
	const project = (/** @type {any} */ handle) => projects[handle.app.options.projectId] ?? {};

	/** A user of the SDK: its ID token carries a generation that a forced refresh advances. */
	function user(/** @type {any} */ auth, /** @type {string} */ uid, /** @type {string | undefined} */ email) {
		let token = `fake-id.${auth.app.options.projectId}.${uid}.${++generation}`;
		return {
			uid,
			email: email ?? null,
			refreshToken: `fake-refresh.${uid}`,
			async getIdToken(/** @type {boolean | undefined} */ force) {
				log('getIdToken', { uid, force: !!force });
				if (disabled.has(uid)) throw fail('auth/user-disabled');
				if (force) token = `fake-id.${auth.app.options.projectId}.${uid}.${++generation}`;
				return token;
			},
			async reload() {
				log('reload', uid);
				if (disabled.has(uid)) throw fail('auth/user-disabled');
			},
			get currentToken() {
				return token;
			}
		};
	}

	/** A sign-in: it settles (or hangs) as the project's script says. */
	function signIn(/** @type {any} */ auth, /** @type {string} */ name, /** @type {() => any} */ find) {
		log(name, null);
		if (project(auth).hang) return new Promise(() => {});
		return Promise.resolve().then(() => {
			const account = find();
			if (account.error) throw fail(account.error);
			auth.user = user(auth, account.uid, account.email);
			return { user: auth.user };
		});
	}

	const accountByUid = (/** @type {any} */ auth, /** @type {string} */ uid) => (project(auth).accounts ?? []).find((a) => a.uid === uid) ?? { uid };

	async function sha256Hex(/** @type {string} */ text) {
		const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text));
		return [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
	}

	// ---- document store --------------------------------------------------

	let clock = script.clock ?? Date.UTC(2026, 0, 15, 9, 0, 0);
	let offline = false;
	let autoIdSerial = 0;
	/** @type {string[]} */
	const heldPrefixes = [];
	/** @type {{ path: string, project: string, release: () => void }[]} */
	const heldWrites = [];
	/** @type {(() => void)[]} */
	const onlineWaiters = [];
	/** @type {Set<any>} */
	const listeners = new Set();
	/** @type {Map<string, { documents: Map<string, any>, pending: Map<string, number>, files: Map<string, any> }>} */
	const stores = new Map();
	let uploadFailure = /** @type {string | null} */ (null);
	/** @type {Set<string>} */
	const silent = new Set();

	const MESSAGES = {
		'permission-denied': 'Missing or insufficient permissions.',
		'failed-precondition': 'The query requires an index. You can create it here: https://console.firebase.google.com/',
		unavailable: 'Failed to get document because the client is offline.'
	};
	/** A document-store failure: the code without a prefix, as the SDK gives it. */
	const storeFail = (/** @type {string} */ code, /** @type {string} */ message = /** @type {any} */ (MESSAGES)[code] ?? code) =>
		Object.assign(new Error(message), { code, name: 'FirebaseError' });

	function timestamp(/** @type {number} */ ms) {
		const seconds = Math.floor(ms / 1000);
		return {
			seconds,
			nanoseconds: (ms - seconds * 1000) * 1e6,
			toMillis: () => ms,
			toDate: () => new Date(ms),
			isEqual: (/** @type {any} */ other) => other?.toMillis?.() === ms,
			toJSON: () => ({ seconds, nanoseconds: (ms - seconds * 1000) * 1e6 })
		};
	}
	const isTimestamp = (/** @type {any} */ v) => v !== null && typeof v === 'object' && typeof v.toMillis === 'function' && typeof v.seconds === 'number';
	const isSentinel = (/** @type {any} */ v) => v !== null && typeof v === 'object' && typeof v.__cloudFieldValue === 'string';
	const isMap = (/** @type {any} */ v) => v !== null && typeof v === 'object' && !Array.isArray(v) && !isTimestamp(v) && !isSentinel(v) && !(v instanceof Date);

	/** A deep copy that keeps timestamps as timestamps. @returns {any} */
	function clone(/** @type {any} */ value) {
		if (Array.isArray(value)) return value.map(clone);
		if (isTimestamp(value)) return timestamp(value.toMillis());
		if (value instanceof Date) return timestamp(value.getTime());
		if (value !== null && typeof value === 'object') {
			/** @type {Record<string, any>} */
			const copy = {};
			for (const [k, v] of Object.entries(value)) copy[k] = clone(v);
			return copy;
		}
		return value;
	}

	/** Seeded documents cross into the page as JSON: there `{ $ts: ms }` stands for a timestamp. @returns {any} */
	function seedTimes(/** @type {any} */ value) {
		if (Array.isArray(value)) return value.map(seedTimes);
		if (value === null || typeof value !== 'object') return value;
		const keys = Object.keys(value);
		if (keys.length === 1 && keys[0] === '$ts' && typeof value.$ts === 'number') return timestamp(value.$ts);
		return Object.fromEntries(keys.map((k) => [k, seedTimes(value[k])]));
	}

	/** A text that two equal values share: for comparisons and change detection. */
	function keyOf(/** @type {any} */ value) {
		return JSON.stringify(value, (_, v) => (isTimestamp(v) ? { $ts: v.toMillis() } : v));
	}

	function projectStore(/** @type {string} */ projectId) {
		let store = stores.get(projectId);
		if (!store) {
			const seeded = Object.entries(projects[projectId]?.documents ?? {}).map(([path, data]) => /** @type {[string, any]} */ ([path, clone(seedTimes(data))]));
			store = { documents: new Map(seeded), pending: new Map(), files: new Map() };
			stores.set(projectId, store);
		}
		return store;
	}

	const projectOf = (/** @type {any} */ db) => db.app.options.projectId;
	const coversPath = (/** @type {string} */ prefix, /** @type {string} */ path) => path === prefix || path.startsWith(prefix + '/');

	/** Refuses what the project's rules refuse: no signed-in user, or a refused path. */
	function checkAccess(/** @type {any} */ db, /** @type {'read' | 'write'} */ op, /** @type {string} */ path) {
		if (db.terminated) throw storeFail('failed-precondition', 'The client has already been terminated.');
		if (!db.app.auth?.user) throw storeFail('permission-denied');
		const refuse = projects[projectOf(db)]?.refuse ?? {};
		for (const [prefix, ops] of Object.entries(refuse)) {
			if (coversPath(prefix, path) && ops.includes(op)) throw storeFail('permission-denied');
		}
	}

	function checkQuery(/** @type {any} */ db, /** @type {string} */ collection, /** @type {any[]} */ constraints) {
		checkAccess(db, 'read', collection);
		for (const c of constraints) {
			if (c.kind === 'where' && c.value === undefined) {
				throw storeFail('invalid-argument', 'Function where() called with invalid data. Unsupported field value: undefined');
			}
			if (c.kind === 'where' && c.op === 'in' && (!Array.isArray(c.value) || c.value.length === 0 || c.value.length > 30)) {
				throw storeFail('invalid-argument', "Invalid Query. A non-empty array is required for 'in' filters.");
			}
			if (c.kind === 'limit' && !(Number.isInteger(c.count) && c.count > 0)) {
				throw storeFail('invalid-argument', `Function limit() requires a positive number, but it was: ${c.count}.`);
			}
		}
		const scripted = projects[projectOf(db)]?.queryErrors?.[collection];
		if (scripted) throw storeFail(scripted, scripted === 'unavailable' ? 'The service is currently unavailable.' : undefined);
	}

	const fieldAt = (/** @type {any} */ data, /** @type {string} */ field) => field.split('.').reduce((at, part) => (isMap(at) ? at[part] : undefined), data);

	// Values of different kinds order as the service orders them.
	function rank(/** @type {any} */ v) {
		if (v === null) return 0;
		if (typeof v === 'boolean') return 1;
		if (typeof v === 'number') return 2;
		if (isTimestamp(v)) return 3;
		if (typeof v === 'string') return 4;
		if (Array.isArray(v)) return 6;
		return 7;
	}
	function compare(/** @type {any} */ a, /** @type {any} */ b) {
		const ra = rank(a);
		const rb = rank(b);
		if (ra !== rb) return ra - rb;
		const x = isTimestamp(a) ? a.toMillis() : a;
		const y = isTimestamp(b) ? b.toMillis() : b;
		if (typeof x === 'number' || typeof x === 'string' || typeof x === 'boolean') return x < y ? -1 : x > y ? 1 : 0;
		const kx = keyOf(x);
		const ky = keyOf(y);
		return kx < ky ? -1 : kx > ky ? 1 : 0;
	}

	function matches(/** @type {any} */ data, /** @type {any} */ c) {
		const value = fieldAt(data, c.field);
		if (c.op === '==') return value !== undefined && compare(value, c.value) === 0 && rank(value) === rank(c.value);
		if (c.op === 'array-contains') return Array.isArray(value) && value.some((item) => keyOf(item) === keyOf(c.value));
		if (c.op === 'in') return value !== undefined && c.value.some((/** @type {any} */ item) => keyOf(item) === keyOf(value));
		// A range matches only values of the bound's own kind, as the service's does.
		if (c.op === '>=') return value !== undefined && rank(value) === rank(c.value) && compare(value, c.value) >= 0;
		if (c.op === '<=') return value !== undefined && rank(value) === rank(c.value) && compare(value, c.value) <= 0;
		return false;
	}

	/** The documents of a collection (not of its sub-collections) that a query gives, in its order. */
	function run(/** @type {string} */ projectId, /** @type {string} */ collection, /** @type {any[]} */ constraints) {
		const depth = collection.split('/').length + 1;
		const found = [];
		for (const [path, data] of projectStore(projectId).documents) {
			if (!path.startsWith(collection + '/') || path.split('/').length !== depth) continue;
			if (constraints.every((c) => c.kind !== 'where' || matches(data, c))) found.push({ path, data });
		}
		const orders = constraints.filter((c) => c.kind === 'orderBy');
		// A document without an ordering field is left out of an ordered query.
		const kept = found.filter(({ data }) => orders.every((o) => fieldAt(data, o.field) !== undefined));
		const last = orders.at(-1)?.direction ?? 'asc';
		const sorted = kept.sort((a, b) => {
			for (const o of orders) {
				const order = compare(fieldAt(a.data, o.field), fieldAt(b.data, o.field));
				if (order !== 0) return o.direction === 'desc' ? -order : order;
			}
			const byId = a.path < b.path ? -1 : a.path > b.path ? 1 : 0;
			return last === 'desc' ? -byId : byId;
		});
		const cap = constraints.findLast((c) => c.kind === 'limit')?.count;
		return cap === undefined ? sorted : sorted.slice(0, cap);
	}

	const idOf = (/** @type {string} */ path) => path.slice(path.lastIndexOf('/') + 1);

	function documentOf(/** @type {string} */ projectId, /** @type {string} */ path) {
		const store = projectStore(projectId);
		const data = store.documents.get(path);
		return {
			id: idOf(path),
			path,
			exists: data !== undefined,
			data: data === undefined ? null : clone(data),
			metadata: { hasPendingWrites: (store.pending.get(path) ?? 0) > 0, fromCache: offline }
		};
	}

	/** Resolves sentinels and refuses values the service refuses, as the SDK's own checks do. @returns {any} */
	function resolveValue(
		/** @type {any} */ value,
		/** @type {string} */ fn,
		/** @type {string} */ path,
		/** @type {string} */ field,
		/** @type {boolean} */ inArray,
		/** @type {any} */ current
	) {
		const invalid = (/** @type {string} */ why) =>
			storeFail('invalid-argument', `Function ${fn}() called with invalid data. ${why} (found in field ${field} in document ${path})`);
		if (value === undefined) throw invalid('Unsupported field value: undefined');
		if (isSentinel(value)) {
			if (value.__cloudFieldValue === 'serverTimestamp') {
				if (inArray) throw invalid('serverTimestamp() is not currently supported inside arrays');
				return timestamp(clock);
			}
			if (inArray) throw invalid('arrayUnion() is not currently supported inside arrays');
			const items = value.items.map((/** @type {any} */ item, /** @type {number} */ i) => resolveValue(item, fn, path, `${field}.${i}`, true, undefined));
			const merged = Array.isArray(current) ? current.map(clone) : [];
			for (const item of items) if (!merged.some((m) => keyOf(m) === keyOf(item))) merged.push(item);
			return merged;
		}
		if (Array.isArray(value)) return value.map((item, i) => resolveValue(item, fn, path, `${field}.${i}`, true, undefined));
		if (isTimestamp(value) || value instanceof Date) return clone(value);
		if (value !== null && typeof value === 'object') {
			/** @type {Record<string, any>} */
			const out = {};
			for (const [k, v] of Object.entries(value)) out[k] = resolveValue(v, fn, path, field ? `${field}.${k}` : k, inArray, undefined);
			return out;
		}
		return value;
	}

	/** `data` merged into `base` the way a merging set does: maps merge, other values replace. */
	function mergeInto(/** @type {any} */ base, /** @type {any} */ data, /** @type {string} */ fn, /** @type {string} */ path, /** @type {string} */ prefix) {
		const out = isMap(base) ? clone(base) : {};
		for (const [k, v] of Object.entries(data)) {
			const field = prefix ? `${prefix}.${k}` : k;
			out[k] = isMap(v) ? mergeInto(out[k], v, fn, path, field) : resolveValue(v, fn, path, field, false, out[k]);
		}
		return out;
	}

	function setAt(/** @type {any} */ target, /** @type {string} */ dotted, /** @type {any} */ value, /** @type {string} */ fn, /** @type {string} */ path) {
		const parts = dotted.split('.');
		let at = target;
		for (const part of parts.slice(0, -1)) {
			if (!isMap(at[part])) at[part] = {};
			at = at[part];
		}
		const leaf = /** @type {string} */ (parts.at(-1));
		at[leaf] = resolveValue(value, fn, path, dotted, false, at[leaf]);
	}

	/** A write from the page: applied locally at once, acknowledged unless held. */
	function commit(/** @type {any} */ db, /** @type {string} */ path, /** @type {(old: any) => any} */ change) {
		checkAccess(db, 'write', path);
		const projectId = projectOf(db);
		const store = projectStore(projectId);
		const next = change(store.documents.get(path));
		store.documents.set(path, next);
		schedule();
		if (!offline && !heldPrefixes.some((prefix) => coversPath(prefix, path))) return Promise.resolve();
		store.pending.set(path, (store.pending.get(path) ?? 0) + 1);
		return new Promise((resolve) =>
			heldWrites.push({
				path,
				project: projectId,
				release: () => {
					store.pending.set(path, (store.pending.get(path) ?? 1) - 1);
					resolve(undefined);
				}
			})
		);
	}

	function releaseHeld() {
		for (let i = 0; i < heldWrites.length;) {
			const write = heldWrites[i];
			if (!offline && !heldPrefixes.some((prefix) => coversPath(prefix, write.path))) {
				heldWrites.splice(i, 1);
				write.release();
			} else i++;
		}
		if (!offline) onlineWaiters.splice(0).forEach((wake) => wake());
		schedule();
	}

	const ID_CHARS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789';
	/** Twenty characters like the SDK's ids, reproducible from run to run. */
	function autoId() {
		let n = ++autoIdSerial * 2654435761;
		let id = '';
		for (let i = 0; i < 20; i++) {
			n = (n * 1103515245 + 12345) % 2147483648;
			id += ID_CHARS[n % ID_CHARS.length];
		}
		return id;
	}

	let flushQueued = false;
	function schedule() {
		if (flushQueued) return;
		flushQueued = true;
		queueMicrotask(() => {
			flushQueued = false;
			for (const listener of [...listeners]) deliver(listener);
		});
	}

	/** Sends a listener what changed since its last snapshot, or its error. */
	function deliver(/** @type {any} */ listener) {
		if (!listeners.has(listener)) return;
		try {
			if (listener.kind === 'doc') checkAccess(listener.db, 'read', listener.path);
			else checkQuery(listener.db, listener.collection, listener.constraints);
		} catch (error) {
			listeners.delete(listener);
			listener.error(error);
			return;
		}
		const projectId = projectOf(listener.db);
		const pending = projectStore(projectId).pending;
		const meta = (/** @type {boolean} */ hasPendingWrites) => ({ hasPendingWrites, fromCache: offline });
		if (listener.kind === 'doc') {
			const document = documentOf(projectId, listener.path);
			const key = keyOf(document.data);
			const metaKey = keyOf(document.metadata);
			const changed = listener.last !== key;
			if (!changed && !(listener.includeMetadata && listener.lastMeta !== metaKey)) return;
			listener.last = key;
			listener.lastMeta = metaKey;
			listener.next(document);
			return;
		}
		const result = run(projectId, listener.collection, listener.constraints);
		/** @type {Map<string, string>} */
		const now = new Map(result.map(({ path, data }) => [path, keyOf(data) + ((pending.get(path) ?? 0) > 0 ? '*' : '')]));
		const changes = [];
		for (const { path } of result) {
			const before = listener.last?.get(path);
			if (before === undefined) changes.push({ type: 'added', document: documentOf(projectId, path) });
			else if (before.replace(/\*$/, '') !== /** @type {string} */ (now.get(path)).replace(/\*$/, '')) {
				changes.push({ type: 'modified', document: documentOf(projectId, path) });
			}
		}
		for (const [path] of listener.last ?? []) {
			if (!now.has(path)) {
				changes.push({ type: 'removed', document: { id: idOf(path), path, exists: false, data: null, metadata: meta(false) } });
			}
		}
		const metadata = meta(result.some(({ path }) => (pending.get(path) ?? 0) > 0));
		const metaKey = keyOf(metadata) + [...now.values()].filter((v) => v.endsWith('*')).length;
		const first = listener.last === null;
		if (!first && changes.length === 0 && !(listener.includeMetadata && listener.lastMeta !== metaKey)) return;
		listener.last = now;
		listener.lastMeta = metaKey;
		listener.next({ documents: result.map(({ path }) => documentOf(projectId, path)), changes, metadata });
	}

	function listen(/** @type {any} */ listener) {
		listener.last = null;
		listener.lastMeta = null;
		const target = listener.kind === 'doc' ? listener.path : listener.collection;
		// A silent listener is open but never hears anything, as one whose first answer is lost.
		if (silent.has(target)) return () => log('unsubscribe', target);
		listeners.add(listener);
		queueMicrotask(() => deliver(listener));
		return () => {
			log('unsubscribe', listener.kind === 'doc' ? listener.path : listener.collection);
			listeners.delete(listener);
		};
	}

	/** Storage refuses what the project's rules refuse, as "storage/unauthorized". */
	function checkStorage(/** @type {any} */ storage, /** @type {string} */ path, /** @type {'read' | 'write'} */ op) {
		const refuse = projects[storage.app.options.projectId]?.refuse ?? {};
		if (Object.entries(refuse).some(([prefix, ops]) => coversPath(prefix, path) && ops.includes(op))) {
			throw Object.assign(new Error(`Firebase Storage: User does not have permission to access '${path}'. (storage/unauthorized)`), {
				code: 'storage/unauthorized'
			});
		}
	}

	const storeOps = {
		async getDoc(/** @type {any} */ db, /** @type {string} */ path, /** @type {any} */ options = {}) {
			log('getDoc', { path, fromServer: !!options.fromServer });
			checkAccess(db, 'read', path);
			if (offline && options.fromServer) throw storeFail('unavailable');
			return documentOf(projectOf(db), path);
		},
		async getDocs(/** @type {any} */ db, /** @type {string} */ collection, /** @type {any[]} */ constraints, /** @type {any} */ options = {}) {
			log('getDocs', { collection, fromServer: !!options.fromServer });
			checkQuery(db, collection, constraints);
			if (offline && options.fromServer) throw storeFail('unavailable');
			const projectId = projectOf(db);
			const documents = run(projectId, collection, constraints).map(({ path }) => documentOf(projectId, path));
			return {
				documents,
				changes: documents.map((document) => ({ type: 'added', document })),
				metadata: { hasPendingWrites: documents.some((d) => d.metadata.hasPendingWrites), fromCache: offline }
			};
		},
		async count(/** @type {any} */ db, /** @type {string} */ collection, /** @type {any[]} */ constraints) {
			log('count', collection);
			checkQuery(db, collection, constraints);
			if (offline) throw storeFail('unavailable');
			return run(projectOf(db), collection, constraints).length;
		},
		onDoc(/** @type {any} */ db, /** @type {string} */ path, /** @type {any} */ options, /** @type {any} */ next, /** @type {any} */ error) {
			log('onDoc', path);
			return listen({ kind: 'doc', db, path, includeMetadata: !!options?.includeMetadata, next, error });
		},
		onQuery(
			/** @type {any} */ db,
			/** @type {string} */ collection,
			/** @type {any[]} */ constraints,
			/** @type {any} */ options,
			/** @type {any} */ next,
			/** @type {any} */ error
		) {
			log('onQuery', collection);
			return listen({ kind: 'query', db, collection, constraints, includeMetadata: !!options?.includeMetadata, next, error });
		},
		async setDoc(/** @type {any} */ db, /** @type {string} */ path, /** @type {any} */ data, /** @type {any} */ options = {}) {
			log('setDoc', { path, merge: !!options.merge });
			await commit(db, path, (old) => (options.merge ? mergeInto(old, data, 'setDoc', path, '') : resolveValue(data, 'setDoc', path, '', false, undefined)));
		},
		async addDoc(/** @type {any} */ db, /** @type {string} */ collection, /** @type {any} */ data) {
			const path = `${collection}/${autoId()}`;
			log('addDoc', path);
			const written = commit(db, path, () => resolveValue(data, 'addDoc', path, '', false, undefined));
			await written;
			return idOf(path);
		},
		async updateDoc(/** @type {any} */ db, /** @type {string} */ path, /** @type {any} */ data) {
			log('updateDoc', path);
			checkAccess(db, 'write', path);
			if (!projectStore(projectOf(db)).documents.has(path)) {
				throw storeFail('not-found', `No document to update: projects/${projectOf(db)}/databases/(default)/documents/${path}`);
			}
			await commit(db, path, (old) => {
				const next = clone(old);
				for (const [field, value] of Object.entries(data)) setAt(next, field, value, 'updateDoc', path);
				return next;
			});
		},
		async deleteDoc(/** @type {any} */ db, /** @type {string} */ path) {
			log('deleteDoc', path);
			checkAccess(db, 'write', path);
			projectStore(projectOf(db)).documents.delete(path);
			schedule();
		},
		/** Updates and deletes together: all or none; over 500 writes is refused, as the service does. */
		async writeBatch(/** @type {any} */ db, /** @type {any[]} */ writes) {
			log('writeBatch', writes.length);
			if (writes.length > 500) throw storeFail('invalid-argument', 'Maximum 500 writes allowed per request');
			const documents = projectStore(projectOf(db)).documents;
			for (const write of writes) {
				checkAccess(db, 'write', write.path);
				if (write.kind === 'update' && !documents.has(write.path)) {
					throw storeFail('not-found', `No document to update: projects/${projectOf(db)}/databases/(default)/documents/${write.path}`);
				}
			}
			const next = writes.map((write) => {
				if (write.kind === 'delete') return [write.path, undefined];
				const data = clone(documents.get(write.path));
				for (const [field, value] of Object.entries(write.data)) setAt(data, field, value, 'updateDoc', write.path);
				return [write.path, data];
			});
			for (const [path, data] of next) {
				if (data === undefined) documents.delete(path);
				else documents.set(path, data);
			}
			schedule();
		},
		newDocId: (/** @type {any} */ _db, /** @type {string} */ _collection) => autoId(),
		serverTimestamp: () => ({ __cloudFieldValue: 'serverTimestamp' }),
		arrayUnion: (/** @type {any[]} */ ...items) => ({ __cloudFieldValue: 'arrayUnion', items }),
		timestamp,

		uploadResumable(/** @type {any} */ storage, /** @type {string} */ path, /** @type {Blob} */ data, /** @type {any} */ metadata = {}) {
			log('uploadResumable', { path, contentType: metadata.contentType ?? null });
			/** @type {((p: any) => void)[]} */
			const progress = [];
			let cancelled = false;
			const total = data.size;
			const report = (/** @type {number} */ bytesTransferred, /** @type {string} */ state) =>
				progress.forEach((listener) => listener({ bytesTransferred, totalBytes: total, state }));
			const storageFail = (/** @type {string} */ code, /** @type {string} */ message) =>
				Object.assign(new Error(`Firebase Storage: ${message} (${code})`), { code, name: 'FirebaseError' });
			const done = (async () => {
				await Promise.resolve();
				if (!storage.app.auth?.user) {
					throw storageFail('storage/unauthenticated', 'User is not authenticated, please authenticate using Firebase Authentication and try again.');
				}
				const refuse = projects[storage.app.options.projectId]?.refuse ?? {};
				if (Object.entries(refuse).some(([prefix, ops]) => coversPath(prefix, path) && ops.includes('write'))) {
					throw storageFail('storage/unauthorized', `User does not have permission to access '${path}'.`);
				}
				const custom = metadata.customMetadata ?? {};
				const bad = Object.entries(custom).find(([, v]) => typeof v !== 'string');
				if (bad) throw storageFail('storage/invalid-argument', `Custom metadata '${bad[0]}' must be text.`);
				report(0, 'running');
				if (offline) await new Promise((wake) => onlineWaiters.push(() => wake(undefined)));
				if (uploadFailure) throw storageFail(uploadFailure, 'An unknown error occurred, please check the error payload for server response.');
				report(Math.floor(total / 2), 'running');
				const bytes = new Uint8Array(await data.arrayBuffer());
				if (cancelled) throw storageFail('storage/canceled', 'User canceled the upload/download.');
				projectStore(storage.app.options.projectId).files.set(path, {
					size: total,
					bytes,
					contentType: metadata.contentType ?? null,
					customMetadata: { ...custom },
					token: autoId()
				});
				report(total, 'success');
			})();
			return {
				onProgress: (/** @type {any} */ listener) => progress.push(listener),
				done,
				cancel: () => (cancelled = true)
			};
		},
		async deleteFile(/** @type {any} */ storage, /** @type {string} */ path) {
			log('deleteFile', path);
			const files = projectStore(storage.app.options.projectId).files;
			if (!storage.app.auth?.user)
				throw Object.assign(new Error('Firebase Storage: User is not authenticated (storage/unauthenticated)'), { code: 'storage/unauthenticated' });
			checkStorage(storage, path, 'write');
			if (!files.delete(path)) {
				throw Object.assign(new Error(`Firebase Storage: Object '${path}' does not exist. (storage/object-not-found)`), {
					code: 'storage/object-not-found'
				});
			}
		},
		async downloadUrl(/** @type {any} */ storage, /** @type {string} */ path) {
			log('downloadUrl', path);
			checkStorage(storage, path, 'read');
			const file = projectStore(storage.app.options.projectId).files.get(path);
			if (!file) {
				throw Object.assign(new Error(`Firebase Storage: Object '${path}' does not exist. (storage/object-not-found)`), {
					code: 'storage/object-not-found'
				});
			}
			const bucket = storage.app.options.storageBucket;
			return `https://firebasestorage.googleapis.com/v0/b/${bucket}/o/${encodeURIComponent(path)}?alt=media&token=${file.token}`;
		}
	};

	const control = {
		calls,
		/** A custom token for `uid` of `projectId`, as a cloud function would mint it. */
		mintCustomToken(/** @type {string} */ projectId, /** @type {string} */ uid) {
			const token = `fake-custom.${projectId}.${uid}.${++serial}`;
			customTokens.set(token, { project: projectId, uid });
			return token;
		},
		/** A Google ID token for `uid`. */
		googleIdToken(/** @type {string} */ projectId, /** @type {string} */ uid, /** @type {string} */ email) {
			const token = `fake-google.${uid}.${++serial}`;
			idTokens.set(token, { project: projectId, uid, email });
			return token;
		},
		/** An Apple identity token bound to the SHA-256 (hex) of a raw nonce. */
		appleIdToken(/** @type {string} */ projectId, /** @type {string} */ uid, /** @type {string} */ email, /** @type {string} */ nonceHash) {
			const token = `fake-apple.${uid}.${++serial}`;
			idTokens.set(token, { project: projectId, uid, email, nonceHash });
			return token;
		},
		/** The ID token the signed-in user holds now, or null. */
		currentIdToken: () => defaultApp?.auth?.user?.currentToken ?? null,
		disableUser: (/** @type {string} */ uid) => disabled.add(uid),
		answerFunction: (/** @type {string} */ name, /** @type {any} */ answer) => functions.set(name, answer),
		get app() {
			return defaultApp;
		},

		// The rest of the world's writes: no rules, never held; listeners hear them.
		setDocument(/** @type {string} */ path, /** @type {any} */ data, /** @type {string} */ projectId = defaultProject()) {
			projectStore(projectId).documents.set(path, resolveValue(data, 'setDoc', path, '', false, undefined));
			schedule();
		},
		updateDocument(/** @type {string} */ path, /** @type {any} */ patch, /** @type {string} */ projectId = defaultProject()) {
			const documents = projectStore(projectId).documents;
			const next = clone(documents.get(path) ?? {});
			for (const [field, value] of Object.entries(patch)) setAt(next, field, value, 'updateDoc', path);
			documents.set(path, next);
			schedule();
		},
		deleteDocument(/** @type {string} */ path, /** @type {string} */ projectId = defaultProject()) {
			projectStore(projectId).documents.delete(path);
			schedule();
		},
		/** A copy of the document's fields, or undefined. */
		document: (/** @type {string} */ path, /** @type {string} */ projectId = defaultProject()) => {
			const data = projectStore(projectId).documents.get(path);
			return data === undefined ? undefined : clone(data);
		},
		/** The documents directly in a collection, as {id, data}. */
		documents: (/** @type {string} */ collection, /** @type {string} */ projectId = defaultProject()) =>
			run(projectId, collection, []).map(({ path, data }) => ({ id: idOf(path), data: clone(data) })),
		/** The file stored at a path: {size, contentType, customMetadata, base64 of its bytes}, or undefined. */
		file: (/** @type {string} */ path, /** @type {string} */ projectId = defaultProject()) => {
			const file = projectStore(projectId).files.get(path);
			let binary = '';
			for (const byte of file?.bytes ?? []) binary += String.fromCharCode(byte);
			return file && { size: file.size, contentType: file.contentType, customMetadata: { ...file.customMetadata }, base64: btoa(binary) };
		},
		/** The paths of every stored file. */
		files: (/** @type {string} */ projectId = defaultProject()) => [...projectStore(projectId).files.keys()],
		setOffline(/** @type {boolean} */ value) {
			offline = value;
			releaseHeld();
		},
		/** Writes under the prefix apply locally but go unacknowledged until released. */
		holdWrites: (/** @type {string} */ prefix) => heldPrefixes.push(prefix),
		releaseWrites() {
			heldPrefixes.length = 0;
			releaseHeld();
		},
		get heldWrites() {
			return heldWrites.length;
		},
		/** The project's rules refuse `ops` ("read", "write") under the prefix. */
		refuse(/** @type {string} */ prefix, /** @type {string[]} */ ops = ['read', 'write'], /** @type {string} */ projectId = defaultProject()) {
			const project = (projects[projectId] ??= {});
			(project.refuse ??= {})[prefix] = ops;
			schedule();
		},
		allow(/** @type {string} */ prefix, /** @type {string} */ projectId = defaultProject()) {
			delete projects[projectId]?.refuse?.[prefix];
		},
		/** Queries of the collection fail with the code; null ends it. */
		failQueries(/** @type {string} */ collection, /** @type {string | null} */ code, /** @type {string} */ projectId = defaultProject()) {
			const project = (projects[projectId] ??= {});
			if (code) (project.queryErrors ??= {})[collection] = code;
			else delete project.queryErrors?.[collection];
			schedule();
		},
		/** Listeners opened later on the collection (or document path) never answer; false ends it. */
		silence(/** @type {string} */ target, /** @type {boolean} */ on = true) {
			if (on) silent.add(target);
			else silent.delete(target);
		},
		/** Uploads fail with the storage code; null ends it. */
		failUploads: (/** @type {string | null} */ code) => (uploadFailure = code),
		timestamp,
		now: () => clock,
		setTime: (/** @type {number} */ ms) => (clock = ms),
		advance: (/** @type {number} */ ms) => (clock += ms),
		/** How many listeners are open, of every project. */
		get openListeners() {
			return listeners.size;
		},
		/** The open listeners of a collection (or document path): the constraints of each, as JSON. */
		listenersOn: (/** @type {string} */ target) =>
			[...listeners]
				.filter((listener) => (listener.kind === 'doc' ? listener.path : listener.collection) === target)
				.map((listener) => JSON.stringify(listener.constraints ?? []))
	};

	function defaultProject() {
		if (defaultApp) return defaultApp.options.projectId;
		const ids = Object.keys(projects);
		if (ids.length !== 1) throw new Error('Name the project: the cloud has no app and several projects');
		return ids[0];
	}

	const port = {
		defaultApp: () => defaultApp,
		initializeApp(/** @type {any} */ config) {
			log('initializeApp', config.projectId);
			if (defaultApp) throw fail('app/duplicate-app');
			defaultApp = { name: '[DEFAULT]', options: { ...config }, auth: null, db: null, deleted: false };
			return defaultApp;
		},
		async deleteApp(/** @type {any} */ app) {
			log('deleteApp', app.options.projectId);
			app.deleted = true;
			if (defaultApp === app) defaultApp = null;
		},
		initializeAuth(/** @type {any} */ app) {
			log('initializeAuth', app.options.projectId);
			if (app.auth) throw fail('auth/already-initialized');
			const restored = projects[app.options.projectId]?.restoredUser;
			app.auth = { app, user: null };
			if (restored) app.auth.user = user(app.auth, restored.uid, restored.email);
			return app.auth;
		},
		getAuth(/** @type {any} */ app) {
			if (!app.auth) port.initializeAuth(app);
			return app.auth;
		},
		initializeFirestore(/** @type {any} */ app, /** @type {boolean} */ persistent) {
			log('initializeFirestore', { project: app.options.projectId, persistent });
			if (app.db && !app.db.terminated) throw fail('failed-precondition');
			app.db = { app, persistent, terminated: false, cleared: false };
			return app.db;
		},
		getFirestore: (/** @type {any} */ app) => app.db,
		getFunctions: (/** @type {any} */ app, /** @type {string} */ region) => ({ app, region }),
		getStorage: (/** @type {any} */ app) => ({ app }),

		currentUser: (/** @type {any} */ auth) => auth.user,
		async authStateReady(/** @type {any} */ auth) {
			log('authStateReady', null);
			if (project(auth).hang) return new Promise(() => {});
		},
		signInWithEmailAndPassword: (/** @type {any} */ auth, /** @type {string} */ email, /** @type {string} */ password) =>
			signIn(auth, 'signInWithEmailAndPassword', () => {
				const account = (project(auth).accounts ?? []).find((a) => a.email === email);
				if (!account) return { error: 'auth/user-not-found' };
				if (account.error) return account;
				return account.password === password ? account : { error: 'auth/invalid-credential' };
			}),
		signInWithCustomToken: (/** @type {any} */ auth, /** @type {string} */ token) =>
			signIn(auth, 'signInWithCustomToken', () => {
				const minted = customTokens.get(token);
				if (!minted || minted.project !== auth.app.options.projectId) return { error: 'auth/invalid-custom-token' };
				return accountByUid(auth, minted.uid);
			}),
		signInWithGoogleIdToken: (/** @type {any} */ auth, /** @type {string} */ idToken) =>
			signIn(auth, 'signInWithGoogleIdToken', () => {
				const known = idTokens.get(idToken);
				if (!known || known.nonceHash) return { error: 'auth/invalid-credential' };
				return { ...accountByUid(auth, known.uid), email: known.email };
			}),
		async signInWithAppleIdToken(/** @type {any} */ auth, /** @type {string} */ idToken, /** @type {string} */ rawNonce) {
			const hash = await sha256Hex(rawNonce);
			return signIn(auth, 'signInWithAppleIdToken', () => {
				const known = idTokens.get(idToken);
				if (!known || known.nonceHash !== hash) return { error: 'auth/invalid-credential' };
				return { ...accountByUid(auth, known.uid), email: known.email };
			});
		},
		signInWithApplePopup: (/** @type {any} */ auth) => signIn(auth, 'signInWithApplePopup', () => ({ error: 'auth/popup-closed-by-user' })),
		async signOut(/** @type {any} */ auth) {
			log('signOut', auth.user?.uid ?? null);
			auth.user = null;
		},

		async waitForPendingWrites(/** @type {any} */ db) {
			log('waitForPendingWrites', null);
			if (projects[db.app.options.projectId]?.pendingWrites) return new Promise(() => {});
			const project = projectOf(db);
			while (heldWrites.some((write) => write.project === project)) {
				await new Promise((wake) => onlineWaiters.push(() => wake(undefined)));
			}
		},
		async terminate(/** @type {any} */ db) {
			log('terminate', null);
			db.terminated = true;
			for (const listener of listeners) if (listener.db === db) listeners.delete(listener);
		},
		async clearPersistence(/** @type {any} */ db) {
			log('clearPersistence', null);
			db.cleared = true;
		},
		...storeOps,

		async callFunction(/** @type {any} */ fns, /** @type {string} */ name, /** @type {unknown} */ data) {
			log('callFunction', { name, data });
			const answer = functions.get(name);
			if (answer === undefined) throw fail('functions/not-found');
			if (typeof answer === 'function') return answer(data, control);
			if ('err' in answer) throw fail(answer.err);
			return answer.ok ?? null;
		}
	};

	target.__SOLVARO_CLOUD__ = port;
	target.__SOLVARO_CLOUD_MOCK__ = control;
	return control;
}
