// The in-app phone: a voice device registered on the company line, so that
// company calls ring this app. One call at a time; a call that arrives while
// the rep expects one (the auto-answer window, or a dialler session ringing
// the rep) is answered unasked.

import { get, writable } from 'svelte/store';
import { voiceToken } from '../phone/settings';
import type { MakeDevice, VoiceCall, VoiceDevice } from './device';

export interface VoiceState {
	status: 'off' | 'starting' | 'ready' | 'error';
	error: string;
	call: { state: 'incoming' | 'connecting' | 'open'; from: string; muted: boolean } | null;
}

export const AUTO_ANSWER_MS = 60_000;
const OPTIONS = { edge: ['dublin', 'roaming'], closeProtection: false, codecPreferences: ['opus', 'pcmu'] };

/** An error's words, with the voice service's numeric code when it has one. */
export function voiceErrorText(error: unknown): string {
	const e = error as { message?: unknown; code?: unknown } | null;
	const message = typeof e?.message === 'string' ? e.message : String(error);
	return typeof e?.code === 'number' ? `${message} (Twilio ${e.code})` : message;
}

export interface VoiceDeps {
	token: typeof voiceToken;
	maker: () => Promise<MakeDevice>;
	now: () => number;
	/** Whether a dialler session is ringing the rep now. */
	sessionRinging: () => boolean;
}

export function createVoicePhone(deps: VoiceDeps) {
	const state = writable<VoiceState>({ status: 'off', error: '', call: null });
	let device: VoiceDevice | null = null;
	let call: VoiceCall | null = null;
	let run = 0;
	let autoAnswerUntil = 0;

	const fail = (prefix: string, error: unknown, keepReady = false) =>
		state.update((s) => ({ ...s, status: keepReady && s.status === 'ready' ? s.status : 'error', error: `${prefix}: ${voiceErrorText(error)}` }));
	const onCall = () => {
		const c = get(state).call;
		return !!c && (c.state === 'open' || c.state === 'connecting');
	};

	function take(incoming: VoiceCall) {
		const from = incoming.parameters?.From ?? '';
		if (call) {
			incoming.reject();
			state.update((s) => ({
				...s,
				error: `A second call came in while you were on one, and was declined: from ${from || 'an unknown number'}`
			}));
			return;
		}
		call = incoming;
		const gone = () => {
			if (call !== incoming) return;
			call = null;
			state.update((s) => ({ ...s, call: null }));
		};
		incoming.on('accept', () => call === incoming && state.update((s) => ({ ...s, call: s.call && { ...s.call, state: 'open' } })));
		incoming.on('disconnect', gone);
		incoming.on('cancel', gone);
		incoming.on('reject', gone);
		incoming.on('error', ((error: unknown) => state.update((s) => ({ ...s, error: `The call in the app failed: ${voiceErrorText(error)}` }))) as never);
		if ((autoAnswerUntil > 0 && deps.now() <= autoAnswerUntil) || deps.sessionRinging()) {
			autoAnswerUntil = 0;
			state.update((s) => ({ ...s, call: { state: 'connecting', from, muted: false } }));
			incoming.accept();
		} else {
			state.update((s) => ({ ...s, call: { state: 'incoming', from, muted: false } }));
		}
	}

	async function start() {
		if (get(state).status !== 'off' && get(state).status !== 'error') return;
		const mine = ++run;
		state.set({ status: 'starting', error: '', call: null });
		try {
			const token = await deps.token();
			const make = await deps.maker();
			if (mine !== run) return;
			const d = make(token.token, OPTIONS);
			device = d;
			d.on('registered', () => mine === run && state.update((s) => ({ ...s, status: 'ready' })));
			d.on('unregistered', () => mine === run && state.update((s) => ({ ...s, status: 'off' })));
			d.on('error', ((error: unknown) => mine === run && fail('Calls in the app hit a problem', error, true)) as never);
			d.on('incoming', ((c: VoiceCall) => mine === run && take(c)) as never);
			d.on('tokenWillExpire', () => {
				deps.token().then(
					(fresh) => mine === run && d.updateToken(fresh.token),
					(error) => mine === run && fail('The calling token could not be renewed', error, true)
				);
			});
			await d.register();
		} catch (error) {
			if (mine === run) fail('Calls in the app could not start', error);
		}
	}

	function stop() {
		run++;
		call?.disconnect();
		call = null;
		const d = device;
		device = null;
		state.set({ status: 'off', error: '', call: null });
		if (d) {
			d.unregister().catch((error) => console.warn('[Voice] Unregistering failed:', error));
			d.destroy();
		}
	}

	return {
		state: { subscribe: state.subscribe },
		start,
		stop,
		onCall,
		answer() {
			if (!call || get(state).call?.state !== 'incoming') return;
			call.accept();
			state.update((s) => ({ ...s, call: s.call && { ...s.call, state: 'open' } }));
		},
		decline() {
			call?.reject();
			call = null;
			state.update((s) => ({ ...s, call: null }));
		},
		setMuted(muted: boolean) {
			call?.mute(muted);
			state.update((s) => ({ ...s, call: s.call && { ...s.call, muted } }));
		},
		hangUp() {
			call?.disconnect();
			call = null;
			state.update((s) => ({ ...s, call: null }));
		},
		/** Sends keypad tones on an open call; false when there is none. */
		sendDigits(digits: string): boolean {
			if (!call || !onCall()) return false;
			call.sendDigits(digits);
			return true;
		},
		report: (error: string) => state.update((s) => ({ ...s, error })),
		clearError: () => state.update((s) => ({ ...s, error: '' })),
		openAutoAnswer() {
			autoAnswerUntil = deps.now() + AUTO_ANSWER_MS;
		},
		closeAutoAnswer() {
			autoAnswerUntil = 0;
		}
	};
}

export type VoicePhone = ReturnType<typeof createVoicePhone>;
