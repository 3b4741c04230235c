// Keeps the cached people fresh: asks the website which people changed since
// the last answer and fetches only those the cache holds. Polls are shared;
// any failure is swallowed, as the next poll tries again.

import type { CachedSalesApi } from './cached-api';
import { SalesApiFailure } from './failure';
import { tellPersonChanged } from './state';

export const FEED_LOOKBACK_MS = 120_000;
export const POLL_MS = 30_000;
export const LISTS_STALE_MS = 300_000;

export interface FeedHost {
	now(): number;
	setInterval(run: () => void, ms: number): unknown;
	clearInterval(handle: unknown): void;
	/** Whether the page is visible and has focus. */
	attentive(): boolean;
	/** Calls `run` on window focus and on visibility change; returns the undo. */
	onAttention(run: () => void): () => void;
}

export const pageHost = (): FeedHost => ({
	now: Date.now,
	setInterval: (run, ms) => setInterval(run, ms),
	clearInterval: (handle) => clearInterval(handle as ReturnType<typeof setInterval>),
	attentive: () => document.visibilityState === 'visible' && document.hasFocus(),
	onAttention(run) {
		window.addEventListener('focus', run);
		document.addEventListener('visibilitychange', run);
		return () => {
			window.removeEventListener('focus', run);
			document.removeEventListener('visibilitychange', run);
		};
	}
});

export class ChangeFeed {
	private since: string;
	private running: Promise<void> | null = null;
	private stops: (() => void)[] = [];

	constructor(
		private readonly api: CachedSalesApi,
		private readonly host: FeedHost = pageHost()
	) {
		this.since = this.lookback();
	}

	private lookback = () => new Date(this.host.now() - FEED_LOOKBACK_MS).toISOString();

	start(): void {
		if (this.stops.length) return;
		const poll = setIntervalStop(
			this.host,
			() => {
				if (this.host.attentive()) void this.poll();
			},
			POLL_MS
		);
		const stale = setIntervalStop(this.host, () => this.api.markListsStale(), LISTS_STALE_MS);
		const attention = this.host.onAttention(() => void this.poll());
		this.stops = [poll, stale, attention];
	}

	stop(): void {
		for (const stop of this.stops) stop();
		this.stops = [];
	}

	/** One poll; a poll already under way is shared. */
	poll(): Promise<void> {
		this.running ??= this.step().finally(() => (this.running = null));
		return this.running;
	}

	private async step(): Promise<void> {
		if (this.api.cache.isEmpty) {
			this.since = this.lookback();
			return;
		}
		let answer;
		try {
			answer = await this.api.changes(this.since);
		} catch (error) {
			if (!(error instanceof SalesApiFailure)) return;
			if (error.status === 400) {
				this.api.markAllStale();
				this.since = this.lookback();
			} else if (error.status === 404 || error.code === 'not_deployed') this.api.markListsStale();
			return;
		}
		this.since = answer.now;
		if (answer.more) return this.api.markAllStale();
		const leadKeys = answer.personKeys.filter((k) => k.startsWith('lead:'));
		const people = answer.personKeys.filter((k) => !k.startsWith('lead:'));
		const held = people.filter((k) => this.api.holds(k));
		await Promise.all(
			held.map(async (key) => {
				const person = await this.api.refreshPerson(key);
				if (person) tellPersonChanged(key, { sales: person.sales, view: person.view, owner: person.owner });
			})
		);
		if (held.length < people.length) {
			this.api.markListsStale();
			this.api.revalidateFollowedLists();
		} else if (leadKeys.length) this.api.markListsStale();
	}
}

function setIntervalStop(host: FeedHost, run: () => void, ms: number): () => void {
	const handle = host.setInterval(run, ms);
	return () => host.clearInterval(handle);
}
