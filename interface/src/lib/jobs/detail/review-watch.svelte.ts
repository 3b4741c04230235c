// Watching the job for the office's decision while a phase waits for review:
// a read of the job document every minute (and on demand), notices for the
// decided phases, and the local workflow state replaced by the office's.

import { applyPoll, awaitingReview, NOTICE_MS, REVIEW_POLL_MS, type ReviewNotice } from '../submission/review-poll';
import type { JobDetail } from './job-detail.svelte';

export interface Timers {
	setInterval: (run: () => void, ms: number) => unknown;
	clearInterval: (handle: unknown) => void;
	setTimeout: (run: () => void, ms: number) => unknown;
	clearTimeout: (handle: unknown) => void;
}

const browserTimers: Timers = {
	setInterval: (run, ms) => setInterval(run, ms),
	clearInterval: (handle) => clearInterval(handle as ReturnType<typeof setInterval>),
	setTimeout: (run, ms) => setTimeout(run, ms),
	clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>)
};

export class ReviewWatch {
	notices = $state<(ReviewNotice & { id: number })[]>([]);
	#poller: unknown = null;
	#closers = new Map<number, unknown>();
	#next = 1;
	#stopped = false;

	constructor(
		private readonly detail: JobDetail,
		private readonly timers: Timers = browserTimers
	) {}

	/** Polls while a phase waits for review, and stops once none does. */
	follow(): void {
		const waiting = !this.#stopped && awaitingReview(this.detail.workflow);
		if (waiting && this.#poller === null) this.#poller = this.timers.setInterval(() => void this.poll(), REVIEW_POLL_MS);
		if (!waiting && this.#poller !== null) {
			this.timers.clearInterval(this.#poller);
			this.#poller = null;
		}
	}

	async poll(): Promise<void> {
		try {
			const remote = await this.detail.readRemoteWorkflow();
			if (this.#stopped || !remote) return;
			const { state, notices } = applyPoll(this.detail.workflow, remote, (phase) => this.#label(phase));
			this.detail.workflow = state;
			for (const notice of notices) this.#raise(notice);
		} catch (error) {
			console.warn('[Jobs] The review poll failed; the next one retries:', error);
		}
		this.follow();
	}

	#label(phase: string): string {
		return this.detail.phases.find((entry) => entry.id === phase)?.label ?? phase;
	}

	#raise(notice: ReviewNotice): void {
		const id = this.#next++;
		this.notices = [...this.notices, { ...notice, id }];
		this.#closers.set(
			id,
			this.timers.setTimeout(() => this.dismiss(id), NOTICE_MS)
		);
	}

	dismiss(id: number): void {
		const closer = this.#closers.get(id);
		if (closer !== undefined) this.timers.clearTimeout(closer);
		this.#closers.delete(id);
		this.notices = this.notices.filter((notice) => notice.id !== id);
	}

	stop(): void {
		this.#stopped = true;
		this.follow();
		for (const closer of this.#closers.values()) this.timers.clearTimeout(closer);
		this.#closers.clear();
	}
}
