// The feed of jobs assigned to the signed-in user, as the field screens and
// the sync button read it, and the job changes it tells its listeners. Its
// documents come from the live jobs listener when the role's set holds one
// (`feedFrom`); only a role without one gets a listener here.

import { derived, writable } from 'svelte/store';
import { documentIso } from '$lib/cloud/document-time';
import { cloud, collectionName, getDb, isFirebaseInitialized } from '$lib/cloud/firebase';
import { where, type CloudError, type CloudQuerySnapshot } from '$lib/cloud/port';
import { readJobDocument, type JobDocument } from './job-document';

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

/** A job document as the feed shows it; each field by its camel-case name, else its snake-case one. */
export function jobView(id: string, data: Record<string, unknown>, now: number = Date.now()): JobView {
	return viewOf(readJobDocument(id, data, { snakeToo: true }), now);
}

function viewOf(job: JobDocument, now: number): JobView {
	const date = (value: unknown) => documentIso(value) || new Date(now).toISOString();
	const view: JobView = {
		id: job.id,
		tenantId: job.tenantId ?? '',
		address: job.address ?? '',
		postcode: job.postcode ?? '',
		customerName: job.customerName ?? '',
		installationType: job.installationType ?? 'solar',
		status: job.status ?? 'pending',
		scheduledDate: date(job.scheduledDate),
		createdAt: date(job.createdAt),
		updatedAt: date(job.updatedAt),
		assignedSubcontractorId: job.assignedSubcontractorId ?? ''
	};
	for (const name of ['reference', 'customerEmail', 'customerPhone', 'assignedSubcontractorEmail', 'notes', 'value', 'source'] as const) {
		if (job[name] !== null) view[name] = job[name];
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

/** A document change as the listeners of the feed see it. */
export interface FeedChange {
	type: JobChange['type'];
	id: string;
	data: Record<string, unknown> | null;
}

/** Whose feed it is: the user's jobs of this company. */
interface Owner {
	userId: string;
	tenantId?: string;
}

let owner: Owner | null = null;
const held = new Map<string, JobView>();

function unavailable(): boolean {
	if (isFirebaseInitialized()) return false;
	console.warn('Firebase not initialized - cannot subscribe to jobs');
	jobsFeed.update((feed) => ({ ...feed, error: 'Firebase not initialized', loading: false }));
	return true;
}

const belongs = (job: JobDocument, who: Owner) => job.assignedSubcontractorId === who.userId && (!who.tenantId || job.tenantId === who.tenantId);

/**
 * Applies a snapshot's changes: a job enters the feed when it is assigned to
 * the user and leaves it when it is removed or assigned away. The first
 * snapshot's jobs are the ones the user already had.
 */
export function applyFeedChanges(changes: readonly FeedChange[], first: boolean): void {
	const who = owner;
	if (!who) return;
	const now = Date.now();
	for (const change of changes) {
		const was = held.has(change.id);
		const read = change.type !== 'removed' && change.data ? readJobDocument(change.id, change.data, { snakeToo: true }) : null;
		const job = read && belongs(read, who) ? viewOf(read, now) : null;
		if (job) held.set(job.id, job);
		else held.delete(change.id);
		const type = job ? (was ? 'modified' : 'added') : was ? 'removed' : null;
		if (type) announceJobChange({ type, job: job ?? { id: change.id, tenantId: who.tenantId ?? '' }, timestamp: now, initial: first });
	}
	const jobs = [...held.values()];
	jobsFeed.update((feed) => ({ ...feed, jobs, loading: false, error: null, lastUpdate: now, subscriptionActive: true }));
}

export function feedFailed(error: CloudError | Error): void {
	jobsFeed.update((feed) => ({ ...feed, error: error?.message ?? String(error), loading: false, subscriptionActive: false }));
}

/** The feed reads what another listener of `jobs` hands it (`applyFeedChanges`). */
export function feedFrom(userId: string, tenantId?: string): void {
	unsubscribeFromJobs();
	if (unavailable()) return;
	owner = { userId, tenantId };
	jobsFeed.update((feed) => ({ ...feed, loading: true, error: null, subscriptionActive: true }));
}

/** The feed's own listener, for a role whose live set holds none. */
export function subscribeToJobs(userId: string, tenantId?: string): void {
	if (stop && watching === userId) return;
	unsubscribeFromJobs();
	if (unavailable()) return;
	jobsFeed.update((feed) => ({ ...feed, loading: true, error: null, subscriptionActive: true }));
	const constraints = [where('assignedSubcontractorId', '==', userId)];
	if (tenantId) constraints.push(where('tenantId', '==', tenantId));
	owner = { userId, tenantId };
	watching = userId;
	let first = true;
	stop = cloud().onQuery(
		getDb(),
		collectionName('jobs'),
		constraints,
		{},
		(snapshot: CloudQuerySnapshot) => {
			applyFeedChanges(
				snapshot.changes.map((change) => ({ type: change.type, id: change.document.id, data: change.document.data })),
				first
			);
			first = false;
		},
		(error) => {
			stop = watching = null;
			feedFailed(error);
		}
	);
}

export function unsubscribeFromJobs(): void {
	stop?.();
	stop = watching = null;
	owner = null;
	held.clear();
	jobsFeed.set(INITIAL);
}
