// The review queue: phases from the web service (the store's listener only
// says when to ask again), documents, expenses and timesheets live from the
// store. Loading ends after four listener reports or ten seconds, whichever
// comes first, so one silent listener cannot hold the screen.

import { cloud, collectionName, currentCloudUser, getDb } from '$lib/cloud/firebase';
import { where, type CloudError } from '$lib/cloud/port';
import { dialog, reasonText } from '$lib/native';
import { describeReview } from './describe';
import { clearAllQuestion, QUEUE_KINDS, readQueue, type QueueItem, type QueueKind } from './queue';
import { listPhaseSubmissions, reviewPhase, type Decision, type PhaseSubmission } from './review-client';
import { storeOrError } from './store';

export const LOADING_GUARD_MS = 10_000;
const LISTENERS = 4;

export class ReviewQueue {
	phases = $state.raw<PhaseSubmission[]>([]);
	documents = $state.raw<QueueItem[]>([]);
	expenses = $state.raw<QueueItem[]>([]);
	timesheets = $state.raw<QueueItem[]>([]);
	loading = $state(true);
	error = $state<string | null>(null);
	result = $state<string | null>(null);
	busy = $state<string | null>(null);
	clearing = $state(false);

	/** Starts the listeners; returns the function that stops them. */
	start(): () => void {
		const store = storeOrError();
		if ('error' in store) {
			this.error = store.error;
			this.loading = false;
			return () => {};
		}
		let reports = 0;
		const guard = setTimeout(() => (this.loading = false), LOADING_GUARD_MS);
		const report = () => {
			if (++reports >= LISTENERS) {
				clearTimeout(guard);
				this.loading = false;
			}
		};
		const logFailure = (what: string, error: CloudError) => {
			if (error?.code === 'failed-precondition') console.warn(`[Admin] The ${what} listener needs an index:`, error.message);
			else console.error(`[Admin] The ${what} listener failed:`, error);
		};
		const stops: (() => void)[] = [];
		type Next = Parameters<typeof store.port.onQuery>[4];
		const listen = (collection: string, constraints: Parameters<typeof store.port.onQuery>[2], next: Next) => {
			let reported = false;
			const once = () => {
				if (!reported) report();
				reported = true;
			};
			try {
				stops.push(
					store.port.onQuery(
						store.db,
						collection,
						constraints,
						{},
						(snapshot) => {
							next(snapshot);
							once();
						},
						(error) => {
							logFailure(collection, error);
							once();
						}
					)
				);
			} catch (error) {
				logFailure(collection, error as CloudError);
				once();
			}
		};
		void this.loadPhases();
		listen(collectionName('phase_submissions'), [where('status', 'in', ['submitted', 'escalated'])], () => void this.loadPhases());
		for (const kind of QUEUE_KINDS) {
			listen(collectionName(kind), [where('reviewStatus', '==', 'pending_review')], (snapshot) => {
				this[kind] = readQueue(kind, snapshot.documents);
			});
		}
		return () => {
			clearTimeout(guard);
			stops.forEach((stop) => stop());
		};
	}

	/** A failed read keeps the list it had. */
	async loadPhases(): Promise<void> {
		try {
			this.phases = await listPhaseSubmissions();
		} catch (error) {
			this.error = `Phase submissions: ${reasonText(error, 'Phase submissions could not be read.')}`;
		}
	}

	/** True when the decision went through. */
	async decidePhase(submission: PhaseSubmission, decision: Decision, reason = ''): Promise<boolean> {
		this.busy = submission.id;
		this.error = this.result = null;
		try {
			const result = await reviewPhase(submission.jobId, submission.phase, decision, submission.id, reason);
			this.result = describeReview(result);
			await this.loadPhases();
			return true;
		} catch (error) {
			this.error = reasonText(error, 'The review could not be saved.');
			return false;
		} finally {
			if (this.busy === submission.id) this.busy = null;
		}
	}

	/** The review fields; without a signed-in cloud user there is nobody to record, so no write. */
	private reviewFields(status: string): Record<string, unknown> {
		const user = currentCloudUser();
		if (!user) throw new Error('No signed-in reviewer');
		const port = cloud();
		return { reviewStatus: status, reviewedAt: port.serverTimestamp(), reviewedBy: user.uid, updatedAt: port.serverTimestamp() };
	}

	private write(item: QueueItem, status: string): Promise<void> {
		return cloud().updateDoc(getDb(), `${collectionName(item.kind)}/${encodeURIComponent(item.id)}`, this.reviewFields(status));
	}

	/** The item leaves its list through its listener. */
	async decideItem(item: QueueItem, decision: Decision): Promise<void> {
		this.busy = item.id;
		try {
			await this.write(item, decision === 'approve' ? 'approved' : 'rejected');
		} catch (error) {
			console.error('[Admin] Review write failed:', error);
			this.error = decision === 'approve' ? 'Failed to approve submission' : 'Failed to reject submission';
		} finally {
			if (this.busy === item.id) this.busy = null;
		}
	}

	get clearable(): number {
		return this.documents.length + this.expenses.length + this.timesheets.length;
	}

	/** Documents, then expenses, then timesheets, one at a time; the first failure stops the run. */
	async clearAll(): Promise<void> {
		const count = this.clearable;
		if (count === 0 || this.clearing) return;
		const yes = await dialog.ask(clearAllQuestion(count), { title: 'Clear Submissions', kind: 'warning' });
		if (!yes) return;
		this.clearing = true;
		const items = [...this.documents, ...this.expenses, ...this.timesheets];
		try {
			for (const item of items) await this.write(item, 'dismissed');
		} catch (error) {
			console.error('[Admin] Clearing stopped:', error);
			this.error = 'Failed to clear some submissions';
		} finally {
			this.clearing = false;
		}
	}

	list(kind: QueueKind): QueueItem[] {
		return this[kind];
	}
}
