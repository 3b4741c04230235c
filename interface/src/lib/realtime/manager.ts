// The registry of the page's live listeners. Each listener has an id, so the
// same one is never opened twice, and `cleanup` closes them all at sign-out.
// Handlers get plain snapshot items; a throwing handler leaves its store as it
// was, and a listener error goes to the caller's `onError` after it is logged.

import { cloud, getDb, isFirebaseInitialized } from '$lib/cloud/firebase';
import type { CloudDocument, CloudError, CloudQuerySnapshot, QueryConstraint } from '$lib/cloud/port';

export interface SnapshotItem {
	id: string;
	_metadata: { hasPendingWrites: boolean; fromCache: boolean };
	data: Record<string, unknown>;
}

/** What changed since the listener's previous snapshot; everything is "added" in the first. */
export interface ItemChange {
	type: 'added' | 'modified' | 'removed';
	item: SnapshotItem;
}

export interface SubscribeOptions {
	includeMetadata?: boolean;
	onError?: (error: CloudError) => void;
}

interface Subscription {
	id: string;
	unsubscribe: () => void;
	collection: string;
	active: boolean;
	createdAt: number;
}

const itemOf = (document: CloudDocument): SnapshotItem => ({
	id: document.id,
	_metadata: document.metadata,
	data: document.data ?? {}
});

/**
 * A snapshot's changes as items. A change of a document the snapshot holds at
 * the same position (all of a first snapshot) shares that document's item.
 */
function changesOf(snapshot: CloudQuerySnapshot, items: SnapshotItem[]): ItemChange[] {
	const { documents, changes } = snapshot;
	const result = new Array<ItemChange>(changes.length);
	for (let i = 0; i < changes.length; i++) {
		const { type, document } = changes[i];
		const item = type !== 'removed' && documents[i]?.id === document.id ? items[i] : itemOf(document);
		result[i] = { type, item };
	}
	return result;
}

export class SubscriptionManager {
	private subscriptions = new Map<string, Subscription>();
	private userId: string | null = null;
	private tenantId: string | null = null;
	private initialized = false;

	constructor(private readonly now: () => number = Date.now) {}

	initialize(userId: string, tenantId: string): void {
		if (this.initialized && this.userId === userId && this.tenantId === tenantId) {
			console.log('[Sync] Already initialized for this user/tenant');
			return;
		}
		if (this.initialized) this.cleanup();
		this.userId = userId;
		this.tenantId = tenantId;
		this.initialized = true;
		console.log(`[Sync] Initialized for user ${userId.slice(0, 8)}..., tenant ${tenantId}`);
	}

	cleanup(): void {
		for (const [id, subscription] of this.subscriptions) {
			try {
				subscription.unsubscribe();
			} catch (error) {
				console.warn(`[Sync] Error unsubscribing ${id}:`, error);
			}
		}
		this.subscriptions.clear();
		this.userId = this.tenantId = null;
		this.initialized = false;
	}

	isInitialized(): boolean {
		return this.initialized && isFirebaseInitialized();
	}

	subscribe(
		id: string,
		collection: string,
		constraints: QueryConstraint[],
		handler: (items: SnapshotItem[], changes: ItemChange[]) => void,
		options: SubscribeOptions = {}
	): () => void {
		return this.open(id, collection, options, (next, error) =>
			cloud().onQuery(
				getDb(),
				collection,
				constraints,
				{ includeMetadata: options.includeMetadata },
				(snapshot) =>
					next(() => {
						const items = snapshot.documents.map(itemOf);
						handler(items, changesOf(snapshot, items));
					}),
				error
			)
		);
	}

	/** The handler gets the document's item, or null while it does not exist. */
	subscribeToDoc(id: string, path: string, handler: (item: SnapshotItem | null) => void, options: SubscribeOptions = {}): () => void {
		return this.open(id, path, options, (next, error) =>
			cloud().onDoc(
				getDb(),
				path,
				{ includeMetadata: options.includeMetadata },
				(document) => next(() => handler(document.exists ? itemOf(document) : null)),
				error
			)
		);
	}

	private open(
		id: string,
		collection: string,
		options: SubscribeOptions,
		listen: (next: (run: () => void) => void, error: (error: CloudError) => void) => () => void
	): () => void {
		if (!this.isInitialized()) {
			console.warn(`[Sync] Cannot subscribe ${id}: not initialized`);
			return () => {};
		}
		if (this.subscriptions.has(id)) {
			console.log(`[Sync] Subscription ${id} already exists, reusing`);
			return () => this.unsubscribe(id);
		}
		const next = (run: () => void) => {
			try {
				run();
			} catch (error) {
				console.error(`[Sync] ${id} handler threw — store not updated:`, error);
			}
		};
		const failed = (error: CloudError) => {
			console.error(`[Sync] ${id} listener error:`, error);
			options.onError?.(error);
		};
		const unsubscribe = listen(next, failed);
		this.subscriptions.set(id, { id, unsubscribe, collection, active: true, createdAt: this.now() });
		console.log(`[Sync] Subscribed: ${id} -> ${collection}`);
		return () => this.unsubscribe(id);
	}

	unsubscribe(id: string): void {
		const subscription = this.subscriptions.get(id);
		if (!subscription) return;
		this.subscriptions.delete(id);
		try {
			subscription.unsubscribe();
		} catch (error) {
			console.warn(`[Sync] Error unsubscribing ${id}:`, error);
		}
	}

	hasSubscription(id: string): boolean {
		return this.subscriptions.has(id);
	}
	getUserId(): string | null {
		return this.userId;
	}
	getTenantId(): string | null {
		return this.tenantId;
	}
	getActiveSubscriptions(): string[] {
		return [...this.subscriptions.keys()];
	}

	getStatus() {
		const now = this.now();
		return {
			initialized: this.initialized,
			userId: this.userId,
			tenantId: this.tenantId,
			subscriptionCount: this.subscriptions.size,
			subscriptions: [...this.subscriptions.values()].map((s) => ({
				id: s.id,
				collection: s.collection,
				age: Math.floor((now - s.createdAt) / 1000)
			}))
		};
	}
}

/** The page's one manager. */
export const subscriptionManager = new SubscriptionManager();
