// The dialler state the page and the layout share: the session being
// followed, its current (or last) call attempt, the heartbeat that tells the
// website the app is still here, and the request to open each lead called.
//
// follow(id) ─ session follow ─ attempt follow (current, else last attempt)
//            └ heartbeat: now, then every 15 s, until the session ends or is gone (410/404)

import { get, writable } from 'svelte/store';
import { cloud, getDb, isFirebaseInitialized } from '$lib/cloud/firebase';
import { DiallerError } from '../request';
import { heartbeat, runningSession } from './client';
import { readCallAttempt, readDialSession, type CallAttempt, type DialSession } from './readers';
import { reasonText } from '$lib/native';

export interface DiallerState {
	sessionId: string | null;
	session: DialSession | null;
	attempt: CallAttempt | null;
	followError: string;
	heartbeatError: string;
	/** What is being rung, kept only while the session rings. */
	ringing: string;
}

export interface LeadRequest {
	attemptId: string;
	leadId: string;
}

export const HEARTBEAT_MS = 15_000;
export const OPEN_EACH_LEAD_KEY = 'kowa-dialler-open-each-lead';
const NOT_CONNECTED = 'Not connected to the database yet';

type Watch = (path: string, next: (data: unknown) => void, fail: (error: Error) => void) => () => void;

export interface DiallerDeps {
	watch: Watch;
	beat: (sessionId: string) => Promise<void>;
	running: () => Promise<string | null>;
	every: (ms: number, run: () => void) => () => void;
	storage: () => Pick<Storage, 'getItem' | 'setItem'> | null;
}

const watchDocument: Watch = (path, next, fail) => {
	if (!isFirebaseInitialized()) {
		fail(new Error(NOT_CONNECTED));
		return () => {};
	}
	return cloud().onDoc(getDb(), path, {}, (doc) => next(doc.exists ? doc.data : null), fail);
};

const defaults: DiallerDeps = {
	watch: watchDocument,
	beat: (sessionId) => heartbeat(sessionId),
	running: () => runningSession(),
	every: (ms, run) => {
		const timer = setInterval(run, ms);
		return () => clearInterval(timer);
	},
	storage: () => (typeof localStorage === 'undefined' ? null : localStorage)
};

const blank = (): DiallerState => ({ sessionId: null, session: null, attempt: null, followError: '', heartbeatError: '', ringing: '' });

function endedSession(id: string, was: DialSession | null): DialSession {
	return {
		...(was ?? {
			id,
			uid: '',
			ringPhone: '',
			autoNext: true,
			paused: false,
			remaining: 0,
			queued: 0,
			currentAttemptId: null,
			currentLeadId: null,
			lastAttemptId: null,
			lastError: '',
			endedReason: '',
			stats: { calls: 0, connects: 0, talkSeconds: 0 }
		}),
		status: 'ended'
	};
}

export function createDialler(deps: DiallerDeps = defaults) {
	const state = writable<DiallerState>(blank());
	const leadRequest = writable<LeadRequest | null>(null);
	const keypadOpen = writable(false);
	const stored = () => {
		try {
			return deps.storage()?.getItem(OPEN_EACH_LEAD_KEY) !== 'off';
		} catch {
			return true;
		}
	};
	const openEachLead = writable(stored());

	let stopSession: () => void = () => {};
	let stopAttempt: () => void = () => {};
	let stopBeats: () => void = () => {};
	let attemptFollowed: string | null = null;
	let leadSetFor: string | null = null;
	let resumed = false;
	let generation = 0;

	function stopAll() {
		stopSession();
		stopAttempt();
		stopBeats();
		stopSession = stopAttempt = stopBeats = () => {};
		attemptFollowed = null;
		leadSetFor = null;
		generation++;
	}

	function followAttempt(id: string | null) {
		if (id === attemptFollowed) return;
		stopAttempt();
		stopAttempt = () => {};
		attemptFollowed = id;
		state.update((s) => ({ ...s, attempt: null }));
		if (!id) return;
		stopAttempt = deps.watch(
			`call_attempts/${encodeURIComponent(id)}`,
			(data) => {
				if (attemptFollowed !== id) return;
				const attempt = readCallAttempt(id, data);
				state.update((s) => ({ ...s, attempt, followError: '' }));
				const session = get(state).session;
				if (attempt?.leadId && session?.currentAttemptId === id && leadSetFor !== id) {
					leadSetFor = id;
					leadRequest.set({ attemptId: id, leadId: attempt.leadId });
				}
			},
			(error) => state.update((s) => ({ ...s, followError: `The call could not be read: ${reasonText(error)}` }))
		);
	}

	function startBeats(id: string, mine: number) {
		const beat = () =>
			deps.beat(id).then(
				() => {
					if (mine === generation) state.update((s) => (s.heartbeatError ? { ...s, heartbeatError: '' } : s));
				},
				(error) => {
					if (mine !== generation) return;
					if (error instanceof DiallerError && (error.status === 410 || error.status === 404)) {
						stopBeats();
						state.update((s) => ({ ...s, session: endedSession(id, s.session), ringing: '', heartbeatError: '' }));
					} else {
						state.update((s) => ({ ...s, heartbeatError: `The website did not hear from the app: ${reasonText(error)}` }));
					}
				}
			);
		void beat();
		stopBeats = deps.every(HEARTBEAT_MS, () => void beat());
	}

	function follow(sessionId: string, ringing: string) {
		stopAll();
		const mine = generation;
		state.set({ ...blank(), sessionId, ringing });
		stopSession = deps.watch(
			`dial_sessions/${encodeURIComponent(sessionId)}`,
			(data) => {
				if (mine !== generation) return;
				const session = readDialSession(sessionId, data);
				if (!session) return;
				state.update((s) => ({ ...s, session, followError: '', ringing: session.status === 'ringing' ? s.ringing : '' }));
				if (session.status === 'ended') stopBeats();
				followAttempt(session.currentAttemptId ?? session.lastAttemptId);
			},
			(error) => state.update((s) => ({ ...s, followError: `Lost sight of the dialler session: ${reasonText(error)}` }))
		);
		startBeats(sessionId, mine);
	}

	return {
		state: { subscribe: state.subscribe },
		leadRequest: { subscribe: leadRequest.subscribe },
		keypadOpen,
		openEachLead: { subscribe: openEachLead.subscribe },
		follow,
		/** Once until the next reset: follows the website's running session when none is followed. */
		async resume() {
			if (resumed) return;
			resumed = true;
			try {
				const id = await deps.running();
				if (id && !get(state).sessionId) follow(id, '');
			} catch (error) {
				state.update((s) => ({ ...s, followError: `Could not check for a running dialler session: ${reasonText(error)}` }));
			}
		},
		clearEnded() {
			if (get(state).session?.status !== 'ended') return;
			stopAll();
			state.set(blank());
		},
		reset() {
			stopAll();
			resumed = false;
			state.set(blank());
			leadRequest.set(null);
			keypadOpen.set(false);
		},
		/** The lead to open, consumed. */
		takeLeadRequest(): LeadRequest | null {
			const request = get(leadRequest);
			if (request) leadRequest.set(null);
			return request;
		},
		setOpenEachLead(on: boolean) {
			openEachLead.set(on);
			try {
				deps.storage()?.setItem(OPEN_EACH_LEAD_KEY, on ? 'on' : 'off');
			} catch {
				// A full or refused storage only forgets the choice.
			}
		}
	};
}

export type Dialler = ReturnType<typeof createDialler>;

/** The one dialler state of the signed-in page. */
export const dialler = createDialler();
