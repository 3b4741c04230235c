// The in-memory stand-in for the cloud SDK behind the cloud port, used by
// every test: unit tests install it on happy-dom's window, browser tests
// inject it into the page before the interface loads (so this function must
// stay self-contained: it is sent to the browser as source text).
//
// script.projects maps a project id to what the cloud knows of it:
//   accounts:  [{uid, email, password, error?}] (error: an SDK code every sign-in of it fails with)
//   documents: {"users/u1": {...}}
//   restoredUser: {uid, email}, the user the SDK restores from its storage
//   hang: true, sign-ins never settle
//   pendingWrites: true, the document store never reports its writes sent
// script.functions maps a cloud function name to {ok} | {err: code} | (data) => reply.
// script.generation: where ID token generations start counting (a reloaded page
// passes a higher start, so its tokens stay newer than the last page's).
// The returned control records calls in order, mints tokens and credentials.

/**
 * @typedef {{ uid: string, email?: string, password?: string, error?: string }} MockAccount
 * @typedef {{ accounts?: MockAccount[], documents?: Record<string, unknown>, restoredUser?: { uid: string, email?: string },
 *   hang?: boolean, pendingWrites?: boolean }} MockProject
 * @typedef {{ projects?: Record<string, MockProject>, functions?: Record<string, any>, generation?: number }} MockCloudScript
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
	const fail = (/** @type {string} */ code) =>
		Object.assign(new Error(`Firebase: Error (${code}).`), { code, name: 'FirebaseError' });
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

	const accountByUid = (/** @type {any} */ auth, /** @type {string} */ uid) =>
		(project(auth).accounts ?? []).find((a) => a.uid === uid) ?? { uid };

	async function sha256Hex(/** @type {string} */ text) {
		const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text));
		return [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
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
		signInWithApplePopup: (/** @type {any} */ auth) =>
			signIn(auth, 'signInWithApplePopup', () => ({ error: 'auth/popup-closed-by-user' })),
		async signOut(/** @type {any} */ auth) {
			log('signOut', auth.user?.uid ?? null);
			auth.user = null;
		},

		async waitForPendingWrites(/** @type {any} */ db) {
			log('waitForPendingWrites', null);
			if (projects[db.app.options.projectId]?.pendingWrites) return new Promise(() => {});
		},
		async terminate(/** @type {any} */ db) {
			log('terminate', null);
			db.terminated = true;
		},
		async clearPersistence(/** @type {any} */ db) {
			log('clearPersistence', null);
			db.cleared = true;
		},
		async documentExists(/** @type {any} */ db, /** @type {string} */ path) {
			log('documentExists', path);
			return path in (projects[db.app.options.projectId]?.documents ?? {});
		},

		async callFunction(/** @type {any} */ fns, /** @type {string} */ name, /** @type {unknown} */ data) {
			log('callFunction', { name, data });
			const answer = functions.get(name);
			if (answer === undefined) throw fail('functions/not-found');
			if (typeof answer === 'function') return answer(data, control);
			if ('err' in answer) throw fail(answer.err);
			return answer.ok ?? null;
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
		}
	};
	target.__SOLVARO_CLOUD__ = port;
	target.__SOLVARO_CLOUD_MOCK__ = control;
	return control;
}
