// The interface's side of the self-updater: quiet checks at start and every
// six hours on the platforms that update themselves, loud checks from the
// settings page and the tray menu, and the installation with its progress.

import { get, writable } from 'svelte/store';
import { app, invoke, listen, os, reasonText } from '$lib/native';

export interface UpdateInfo {
	version: string;
	current: string;
	notes: string | null;
	date: string | null;
}

export type UpdatePhase = 'idle' | 'latest' | 'available' | 'installing' | 'failed';

export interface UpdateState {
	supported: boolean;
	current: string | null;
	phase: UpdatePhase;
	checking: boolean;
	info: UpdateInfo | null;
	error: string | null;
	failedInstall: boolean;
	dismissed: boolean;
	lastChecked: Date | null;
	downloaded: number;
	total: number | null;
}

export type CheckOutcome = { kind: 'available'; version: string } | { kind: 'latest' } | { kind: 'failed'; error: string };

export const FIRST_CHECK_MS = 5000;
export const CHECK_EVERY_MS = 21_600_000;
const SUPPORTED = ['windows', 'macos'];

const initial: UpdateState = {
	supported: false,
	current: null,
	phase: 'idle',
	checking: false,
	info: null,
	error: null,
	failedInstall: false,
	dismissed: false,
	lastChecked: null,
	downloaded: 0,
	total: null
};

export const updateState = writable<UpdateState>(initial);
const patch = (changes: Partial<UpdateState>) => updateState.update((s) => ({ ...s, ...changes }));

let running: { loud: boolean; outcome: Promise<CheckOutcome> } | null = null;

/** An `update_check` reply: an update, or null for none; anything else is a failure. */
function readInfo(value: unknown): UpdateInfo | null {
	if (value === null) return null;
	const info = value as UpdateInfo;
	if (!info || typeof info !== 'object' || typeof info.version !== 'string') {
		throw 'The update check answered without a version';
	}
	return info;
}

async function runCheck(): Promise<CheckOutcome> {
	patch({ checking: true });
	try {
		const info = readInfo(await invoke('update_check'));
		const before = get(updateState);
		const sameDismissed = before.dismissed && !!info && before.info?.version === info.version;
		patch({
			checking: false,
			phase: info ? 'available' : 'latest',
			info,
			error: null,
			failedInstall: false,
			dismissed: sameDismissed,
			lastChecked: new Date()
		});
		return info ? { kind: 'available', version: info.version } : { kind: 'latest' };
	} catch (reason) {
		const error = `Couldn't check for updates: ${reasonText(reason)}`;
		if (running?.loud) patch({ checking: false, phase: 'failed', info: null, failedInstall: false, error });
		else patch({ checking: false });
		return { kind: 'failed', error };
	}
}

export function check({ quiet = false } = {}): Promise<CheckOutcome | null> {
	const state = get(updateState);
	if (!state.supported || state.phase === 'installing') return Promise.resolve(null);
	if (!quiet) patch({ error: null });
	if (running) {
		// A loud caller makes the running check loud and shares its outcome.
		if (!quiet) running.loud = true;
		return running.outcome;
	}
	const current = { loud: !quiet, outcome: Promise.resolve<CheckOutcome>({ kind: 'latest' }) };
	running = current;
	current.outcome = runCheck().finally(() => (running = null));
	return current.outcome;
}

export async function install(): Promise<void> {
	if (get(updateState).phase !== 'available') return;
	patch({ phase: 'installing', error: null, downloaded: 0, total: null });
	let stop: (() => void) | undefined;
	try {
		stop = await listen<{ downloaded: number; total: number | null }>('update-progress', ({ downloaded, total }) => patch({ downloaded, total }));
		await invoke('update_install');
	} catch (reason) {
		patch({
			phase: 'failed',
			failedInstall: true,
			dismissed: false,
			error: `Couldn't install the update: ${reasonText(reason)}`
		});
	} finally {
		stop?.();
	}
}

export const dismiss = () => patch({ dismissed: true });
export const reopen = () => patch({ dismissed: false });

/** Quiet checks after `firstMs` and every `everyMs`, on windows and macos only; returns the stop function. */
export function start({ firstMs = FIRST_CHECK_MS, everyMs = CHECK_EVERY_MS } = {}): () => void {
	let stopped = false;
	let first: ReturnType<typeof setTimeout> | undefined;
	let every: ReturnType<typeof setInterval> | undefined;
	os.platform()
		.then((platform) => {
			if (stopped || !SUPPORTED.includes(platform)) return;
			patch({ supported: true });
			first = setTimeout(() => check({ quiet: true }), firstMs);
			every = setInterval(() => check({ quiet: true }), everyMs);
			app.getVersion().then(
				(current) => patch({ current }),
				(error) => console.warn('[Updates] Could not read the running version:', error)
			);
		})
		.catch((error) => console.warn('[Updates] Could not read the platform:', error));
	return () => {
		stopped = true;
		clearTimeout(first);
		clearInterval(every);
	};
}

export function showUpdateBar(state: UpdateState): boolean {
	if (!state.supported) return false;
	if (state.phase === 'installing') return true;
	if (state.dismissed) return false;
	return state.phase === 'available' || (state.phase === 'failed' && state.failedInstall);
}

export function installProgress(state: UpdateState): number | null {
	if (state.phase !== 'installing' || !state.total) return null;
	return Math.min(1, state.downloaded / state.total);
}

/** Answers the tray's "Check for Updates…"; returns the stop function. */
export function listenForMenuCheck(): () => void {
	let answering = false;
	let stop: (() => void) | undefined;
	let stopped = false;
	listen('menu:check-for-updates', async () => {
		if (answering) return;
		answering = true;
		try {
			const outcome = await check();
			if (!outcome) return;
			if (outcome.kind === 'available') reopen();
			const answer = outcome.kind === 'failed' ? { kind: 'failed', error: outcome.error } : { kind: outcome.kind };
			await invoke('update_menu_answer', { outcome: answer });
		} catch (error) {
			console.error('[Updates] Check for Updates… could not answer:', error);
		} finally {
			answering = false;
		}
	}).then(
		(unlisten) => (stopped ? unlisten() : (stop = unlisten)),
		(error) => console.warn('[Updates] The tray menu check is unavailable:', error)
	);
	return () => {
		stopped = true;
		stop?.();
	};
}
