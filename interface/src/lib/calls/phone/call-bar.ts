// The sales call bar's state: one call to a person, or a list called one
// after another; each call is written up (outcome, note, next step) before
// the next one goes out.
//
// idle ─place→ placing ─answer→ on_call ─hang up→ outcome ─save→ saving ─ok→ idle (next of the list)
//        │ unlinked phone → idle with linkFor           └─fail→ outcome with "Not saved: …"
//        └ other failure → idle with "The call couldn't be placed: …"

import { get, writable } from 'svelte/store';
import { salesApi } from '$lib/sales-data/api/mode';
import { tellPersonChanged } from '$lib/sales-data/api/state';
import type { SalesBackend } from '$lib/sales-data/api/types';
import { isSalesFailure } from '$lib/sales-data/api/failure';
import { idempotencyKey } from '$lib/website/idempotency';
import type { Outcome, StepDraft } from '../outcomes';
import { fetchPhoneSettings, ringsGoToApp } from './settings';
import { reasonText } from '$lib/native';

export interface CallTarget {
	personKey: string;
	name: string;
	number: string;
}

export type CallPhase = 'idle' | 'placing' | 'on_call' | 'outcome' | 'saving';

export interface CallBarState {
	phase: CallPhase;
	target: CallTarget | null;
	callId: string | null;
	ringing: string;
	simulated: boolean;
	startedAt: number | null;
	endedAt: number | null;
	outcome: Outcome | null;
	error: string;
	queue: CallTarget[];
	position: number;
	queueSize: number;
	writeUpKey: string;
	/** A call waiting for the rep to link a phone, with the rest of its list. */
	linkFor: { target: CallTarget; queue: CallTarget[]; position: number; queueSize: number } | null;
}

export const BUSY_TEXT = 'Write up the call on the bar first';

const idle = (): CallBarState => ({
	phase: 'idle',
	target: null,
	callId: null,
	ringing: '',
	simulated: false,
	startedAt: null,
	endedAt: null,
	outcome: null,
	error: '',
	queue: [],
	position: 0,
	queueSize: 0,
	writeUpKey: '',
	linkFor: null
});

export interface CallBarDeps {
	api: () => SalesBackend;
	now: () => number;
	newKey: () => string;
	announce: typeof tellPersonChanged;
}

const GOTO_CACHE_MS = 120_000;

// Imported bindings are read only when called: the session module loads this one early.
const pageDeps = (): CallBarDeps => ({
	api: () => salesApi(),
	now: () => Date.now(),
	newKey: () => idempotencyKey(),
	announce: (personKey, state) => tellPersonChanged(personKey, state)
});

export function createCallBar(deps: CallBarDeps = pageDeps()) {
	const state = writable<CallBarState>(idle());
	const pending = writable<CallTarget | null>(null);
	const busy = () => get(state).phase !== 'idle';
	let gotoRead: { at: number; value: boolean } | null = null;

	async function place(target: CallTarget, queue: CallTarget[] = [], position = 1, queueSize = queue.length + 1): Promise<boolean> {
		if (busy()) {
			state.update((s) => ({ ...s, error: BUSY_TEXT }));
			return false;
		}
		state.set({ ...idle(), phase: 'placing', target, queue, position, queueSize: queueSize > 1 ? queueSize : 0 });
		try {
			const answer = await deps.api().placeCall(target.personKey, target.number);
			state.update((s) =>
				s.phase === 'placing' && s.target === target
					? {
							...s,
							phase: 'on_call',
							callId: typeof answer.callId === 'string' ? answer.callId : null,
							ringing: typeof answer.ringing === 'string' ? answer.ringing : '',
							simulated: answer.simulated === true,
							startedAt: deps.now()
						}
					: s
			);
			return true;
		} catch (error) {
			const unlinked = isSalesFailure(error) && error.serverCode === 'call_phone_unverified';
			state.set(
				unlinked ? { ...idle(), linkFor: { target, queue, position, queueSize } } : { ...idle(), error: `The call couldn't be placed: ${reasonText(error)}` }
			);
			return false;
		}
	}

	return {
		state: { subscribe: state.subscribe },
		pending: { subscribe: pending.subscribe },
		busy,
		place: (target: CallTarget, rest: CallTarget[] = []) => place(target, rest),
		callList: (people: CallTarget[]) => (people.length ? place(people[0], people.slice(1)) : Promise.resolve(false)),
		/** The same call, list kept, once a phone is linked. */
		retryAfterLink() {
			const link = get(state).linkFor;
			if (!link) return Promise.resolve(false);
			state.update((s) => ({ ...s, linkFor: null }));
			return place(link.target, link.queue, link.position, link.queueSize);
		},
		askToCall(target: CallTarget): boolean {
			if (busy()) {
				state.update((s) => ({ ...s, error: BUSY_TEXT }));
				return false;
			}
			pending.set(target);
			return true;
		},
		confirm() {
			const target = get(pending);
			pending.set(null);
			return target ? place(target) : Promise.resolve(false);
		},
		cancel: () => pending.set(null),
		hangUp() {
			state.update((s) =>
				s.phase === 'placing' || s.phase === 'on_call'
					? { ...s, phase: 'outcome', endedAt: deps.now(), startedAt: s.startedAt ?? deps.now(), writeUpKey: deps.newKey() }
					: s
			);
		},
		chooseOutcome(outcome: Outcome) {
			state.update((s) => (s.phase === 'outcome' ? { ...s, outcome } : s));
		},
		/** Saves the write-up, then calls the next of the list. */
		async save(step: StepDraft | null, note: string): Promise<boolean> {
			const s = get(state);
			if (s.phase !== 'outcome' || !s.target || !s.outcome) return false;
			state.set({ ...s, phase: 'saving', error: '' });
			const talkSec = s.outcome === 'spoke' && s.startedAt !== null && s.endedAt !== null ? Math.floor((s.endedAt - s.startedAt) / 1000) : 0;
			const body: Record<string, unknown> = { outcome: s.outcome };
			if (s.callId) body.callId = s.callId;
			if (talkSec > 0) body.talkSec = talkSec;
			if (note.trim()) body.note = note.trim();
			if (step) body.nextStep = step;
			try {
				const api = deps.api();
				let change = await api.recordOutcome(s.target.personKey, body, { idempotencyKey: s.writeUpKey });
				if (!step && change.sales.nextStep) change = await api.setNextStep(s.target.personKey, null, { idempotencyKey: `${s.writeUpKey}-clear` });
				deps.announce(s.target.personKey, { sales: change.sales, view: change.view, owner: change.owner ?? null });
			} catch (error) {
				state.update((now) => ({ ...now, phase: 'outcome', error: `Not saved: ${reasonText(error)}` }));
				return false;
			}
			const [next, ...rest] = s.queue;
			state.set(idle());
			if (next) await place(next, rest, s.position + 1, s.queueSize);
			return true;
		},
		stopList() {
			state.update((s) => ({ ...s, queue: [], queueSize: s.queueSize ? s.position : 0 }));
		},
		dismiss() {
			const s = get(state);
			if (s.phase === 'idle' || s.phase === 'placing') state.set(idle());
		},
		clearError() {
			state.update((s) => ({ ...s, error: '', linkFor: null }));
		},
		reset() {
			state.set(idle());
			pending.set(null);
			gotoRead = null;
		},
		/** Whether the Call button rings the GoTo app; read at most every two minutes, a failed read counts as no. */
		async ringsGoTo(): Promise<boolean> {
			const now = deps.now();
			if (gotoRead && now - gotoRead.at < GOTO_CACHE_MS) return gotoRead.value;
			const value = await fetchPhoneSettings().then(ringsGoToApp, () => false);
			gotoRead = { at: now, value };
			return value;
		},
		forgetGoTo() {
			gotoRead = null;
		},
		/** Calls a person through the GoTo app; resolves with the website's message and hint. */
		async callWithGoTo(personKey: string): Promise<{ message: string; hint: string } | null> {
			if (busy()) {
				state.update((s) => ({ ...s, error: BUSY_TEXT }));
				return null;
			}
			try {
				const answer = await deps.api().callWithGoTo(personKey, { idempotencyKey: deps.newKey() });
				return { message: String(answer.message ?? ''), hint: String(answer.hint ?? '') };
			} catch (error) {
				state.update((s) => ({ ...s, error: `The call couldn't be placed: ${reasonText(error)}` }));
				return null;
			}
		}
	};
}

export type CallBar = ReturnType<typeof createCallBar>;

/** The one call bar of the signed-in page. */
export const callBar = createCallBar();
