// The feed of jobs assigned to the signed-in user, as the field screens and
// the sync button read it, and the job changes it tells its listeners.

import { derived, writable } from 'svelte/store';
import { documentIso } from '$lib/cloud/document-time';
import { cloud, collectionName, getDb, isFirebaseInitialized } from '$lib/cloud/firebase';
import { where, type CloudQuerySnapshot } from '$lib/cloud/port';

export interface JobView {
	id: string;
	tenantId: string;
	reference?: unknown;
	address: string;
	postcode: string;
	customerName: string;
	customerEmail?: unknown;
	customerPhone?: unknown;
	installationType: string;
	status: string;
	scheduledDate: string;
	createdAt: string;
	updatedAt: string;
	assignedSubcontractorId: string;
	assignedSubcontractorEmail?: unknown;
	notes?: unknown;
	value?: unknown;
	source?: unknown;
}

export interface JobChange {
	type: 'added' | 'modified' | 'removed';
	job: Pick<JobView, 'id' | 'tenantId'> & Partial<JobView>;
	timestamp: number;
	/** From the feed's first snapshot: jobs the user already had, not new ones. */
	initial?: boolean;
}

export interface FeedState {
	jobs: JobView[];
	loading: boolean;
	error: string | null;
	lastUpdate: number | null;
	subscriptionActive: boolean;
}

const snake = (name: string) => name.replace(/[A-Z]/g, (c) => '_' + c.toLowerCase());

/** A job document as the feed shows it; each field by its camel-case name, else its snake-case one. */
export function jobView(id: string, data: Record<string, unknown>, now: number = Date.now()): JobView {
	const field = (name: string) => data[name] ?? data[snake(name)];
	const textOr = (name: string, fallback: string) => {
		const value = field(name);
		return typeof value === 'string' && value !== '' ? value : fallback;
	};
	const date = (name: string) => documentIso(field(name)) || new Date(now).toISOString();
	const view: JobView = {
		id,
		tenantId: textOr('tenantId', ''),
		address: textOr('address', ''),
		postcode: textOr('postcode', ''),
		customerName: textOr('customerName', ''),
		installationType: textOr('installationType', 'solar'),
		status: textOr('status', 'pending'),
		scheduledDate: date('scheduledDate'),
		createdAt: date('createdAt'),
		updatedAt: date('updatedAt'),
		assignedSubcontractorId: textOr('assignedSubcontractorId', '')
	};
	for (const name of ['reference', 'customerEmail', 'customerPhone', 'assignedSubcontractorEmail', 'notes', 'value', 'source'] as const) {
		const value = field(name);
		if (value !== undefined && value !== null) view[name] = value;
	}
	return view;
}

const INITIAL: FeedState = { jobs: [], loading: true, error: null, lastUpdate: null, subscriptionActive: false };

export const jobsFeed = writable<FeedState>(INITIAL);
export const jobsFeedError = derived(jobsFeed, ($feed) => $feed.error);

const changeListeners = new Set<(change: JobChange) => void>();
let stop: (() => void) | null = null;
let watching: string | null = null;

export function onJobChange(listener: (change: JobChange) => void): () => void {
	changeListeners.add(listener);
	return () => changeListeners.delete(listener);
}

export function clearJobListeners(): void {
	changeListeners.clear();
}

/** Tells every change listener; one that throws does not stop the others. */
export function announceJobChange(change: JobChange): void {
	for (const listener of [...changeListeners]) {
		try {
			listener(change);
		} catch (error) {
			console.error('[Jobs] A job change listener failed:', error);
		}
	}
}

export function subscribeToJobs(userId: string, tenantId?: string): void {
	if (stop && watching === userId) return;
	unsubscribeFromJobs();
	if (!isFirebaseInitialized()) {
		console.warn('Firebase not initialized - cannot subscribe to jobs');
		jobsFeed.update((feed) => ({ ...feed, error: 'Firebase not initialized', loading: false }));
		return;
	}
	jobsFeed.update((feed) => ({ ...feed, loading: true, error: null, subscriptionActive: true }));
	const constraints = [where('assignedSubcontractorId', '==', userId)];
	if (tenantId) constraints.push(where('tenantId', '==', tenantId));
	watching = userId;
	let initial = true;
	stop = cloud().onQuery(
		getDb(),
		collectionName('jobs'),
		constraints,
		{},
		(snapshot: CloudQuerySnapshot) => {
			const now = Date.now();
			for (const change of snapshot.changes) {
				const job = jobView(change.document.id, change.document.data ?? {}, now);
				announceJobChange({ type: change.type, job, timestamp: now, initial });
			}
			initial = false;
			const list = snapshot.documents.map((document) => jobView(document.id, document.data ?? {}, now));
			jobsFeed.update((feed) => ({ ...feed, jobs: list, loading: false, error: null, lastUpdate: now }));
		},
		(error) => {
			stop = watching = null;
			jobsFeed.update((feed) => ({ ...feed, error: error?.message ?? String(error), loading: false, subscriptionActive: false }));
		}
	);
}

export function unsubscribeFromJobs(): void {
	stop?.();
	stop = watching = null;
	jobsFeed.set(INITIAL);
}
