// What starts with a sign-in and stops with the sign-out or a switch of
// company, in one stated order. The session runs it; the features are handed
// in once by the page's start (lib/lifecycle), so the session imports none of
// them and none of them needs the session's operations.

import type { TenantContext } from './types';

/** Who signed in, to which company, and by which road. */
export interface SignedIn {
	context: TenantContext;
	/** The e-mail the user typed, else the session's. */
	email: string;
	/** A password sign-in: the one road that also runs the first full sync. */
	byPassword: boolean;
}

export interface Feature {
	/** For the log when it fails. */
	readonly name: string;
	/** As the context is adopted, before the page's own cloud session: quick and synchronous. */
	adopted?(user: SignedIn): void;
	/** Once the page's cloud session is up (or known to be missing). */
	start?(user: SignedIn): void | Promise<void>;
	/** At sign-out or a switch of company; also when only `adopted` ran. */
	stop(): void | Promise<void>;
}

let installed: readonly Feature[] | null = null;
let running: readonly Feature[] = [];

/** The features in the order they start; they stop in the reverse order. */
export function installFeatures(features: readonly Feature[]): void {
	installed = features;
}

function features(): readonly Feature[] {
	if (!installed) throw new Error('The signed-in features were never installed');
	return installed;
}

async function each(list: readonly Feature[], verb: string, run: (feature: Feature) => void | Promise<void>): Promise<void> {
	for (const feature of list) {
		try {
			await run(feature);
		} catch (error) {
			console.warn(`[Tenant] ${verb} ${feature.name} failed:`, error);
		}
	}
}

/** A new context: what ran for the one before stops, then each feature's `adopted` runs in order. */
export async function adoptFeatures(user: SignedIn): Promise<void> {
	const list = features();
	await stopFeatures();
	running = list;
	await each(list, 'Adopting', (feature) => feature.adopted?.(user));
}

/** Each feature's `start`, in order; one that fails is warned about and the next still starts. */
export async function startFeatures(user: SignedIn): Promise<void> {
	await each(running, 'Starting', (feature) => feature.start?.(user));
}

/** Stops what runs, last first; one that fails is warned about and the next still stops. */
export async function stopFeatures(): Promise<void> {
	const list = [...running].reverse();
	running = [];
	await each(list, 'Stopping', (feature) => feature.stop());
}
