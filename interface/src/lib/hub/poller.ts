// Reads the hub counts every 25 s while the page is visible, backing off
// when the website is slow, absent or refuses.
//
// States: stopped, or running with at most one read in flight and at most
// one timer. `now()` reads at once unless a hold (404, refusal, "retry-after")
// or the 3 s gap since the last read says to wait; then it only makes sure a
// read is scheduled. Answers that arrive after `stop()` are dropped.

import { HubCountsFailure, type HubCounts } from './counts';

/** How often counts are read while all is well. */
export const READ_INTERVAL_MS = 25_000;
/** The longest back-off after repeated failures. */
export const BACKOFF_CAP_MS = 300_000;
/** A website without the counts, or one that refuses, is asked again after 10 minutes. */
export const HOLD_MS = 600_000;
/** Focus, news and the bell together never read more than once in 3 s. */
export const MIN_GAP_MS = 3_000;

export interface PollerHooks {
	read: () => Promise<HubCounts | HubCountsFailure>;
	onCounts: (counts: HubCounts) => void;
	onFailure: (failure: HubCountsFailure) => void;
	visible: () => boolean;
	clock?: () => number;
}

export class HubCountsPoller {
	#running = false;
	#generation = 0;
	#timer: ReturnType<typeof setTimeout> | null = null;
	#inFlight: Promise<void> | null = null;
	#lastReadAt: number | null = null;
	#holdUntil = 0;
	#failures = 0;
	readonly #hooks: PollerHooks;
	readonly #clock: () => number;

	constructor(hooks: PollerHooks) {
		this.#hooks = hooks;
		this.#clock = hooks.clock ?? Date.now;
	}

	start(): void {
		if (this.#running) return;
		this.#running = true;
		if (this.#hooks.visible()) void this.#read();
	}

	stop(): void {
		this.#running = false;
		this.#generation++;
		this.#inFlight = null;
		this.#cancel();
	}

	visibilityChanged(): void {
		if (!this.#running) return;
		if (this.#hooks.visible()) void this.now();
		else this.#cancel();
	}

	/** Reads now when allowed; otherwise makes sure a read is on its way. Joins a read in flight. */
	now(): Promise<void> {
		if (!this.#running || !this.#hooks.visible()) return Promise.resolve();
		if (this.#inFlight) return this.#inFlight;
		const at = this.#clock();
		if (at < this.#holdUntil) {
			if (!this.#timer) this.#schedule(this.#holdUntil - at);
			return Promise.resolve();
		}
		if (this.#lastReadAt !== null && at - this.#lastReadAt < MIN_GAP_MS) {
			if (!this.#timer) this.#schedule(this.#lastReadAt + READ_INTERVAL_MS - at);
			return Promise.resolve();
		}
		return this.#read();
	}

	#read(): Promise<void> {
		this.#cancel();
		this.#lastReadAt = this.#clock();
		const generation = this.#generation;
		const current = this.#hooks
			.read()
			.catch((error: unknown) => new HubCountsFailure('offline', `The website couldn't be reached: ${String(error)}`))
			.then((result) => {
				if (generation !== this.#generation) return;
				const wait = result instanceof HubCountsFailure ? this.#backOff(result) : this.#succeeded(result);
				this.#inFlight = null;
				this.#schedule(wait);
			});
		this.#inFlight = current;
		return current;
	}

	#succeeded(counts: HubCounts): number {
		this.#failures = 0;
		this.#holdUntil = 0;
		this.#hooks.onCounts(counts);
		return READ_INTERVAL_MS;
	}

	#backOff(failure: HubCountsFailure): number {
		let wait: number;
		if (failure.kind === 'not_deployed' || failure.kind === 'refused') {
			wait = HOLD_MS;
			this.#holdUntil = this.#clock() + HOLD_MS;
		} else {
			this.#failures++;
			wait = Math.min(BACKOFF_CAP_MS, READ_INTERVAL_MS * 2 ** this.#failures);
			if (failure.kind === 'rate_limited' && failure.retryAfterMs !== null) {
				wait = Math.max(wait, failure.retryAfterMs);
				this.#holdUntil = this.#clock() + failure.retryAfterMs;
			}
		}
		this.#hooks.onFailure(failure);
		return wait;
	}

	#schedule(delay: number): void {
		this.#cancel();
		this.#timer = setTimeout(
			() => {
				this.#timer = null;
				if (this.#running && this.#hooks.visible() && !this.#inFlight) void this.#read();
			},
			Math.max(0, delay)
		);
	}

	#cancel(): void {
		if (this.#timer) clearTimeout(this.#timer);
		this.#timer = null;
	}
}
