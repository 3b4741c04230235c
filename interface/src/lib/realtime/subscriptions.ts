// Which listeners a signed-in user gets, chosen by role: everybody gets the
// full set his screens need; a subcontractor gets only his own profile,
// application and documents (the kept set) until his profile says approved,
// and the full set follows his approval while he stays signed in.

import { get } from 'svelte/store';
import { approvalFromProfile, CHECKING_APPROVAL } from '$lib/access/approval';
import { canSee } from '$lib/access/screens';
import { isRole, isSubcontractorRole, seesAllJobs } from '$lib/access/roles';
import { cloud, collectionName, documentPath, getDb, isFirebaseInitialized } from '$lib/cloud/firebase';
import { where, orderBy, type CloudError, type QueryConstraint } from '$lib/cloud/port';
import { announceNews } from '$lib/session/news';
import type { RealtimeOutlets } from './hooks';
import { dropAllLeadEdits, editLeadWith, reconcileLeadEdits, type LeadPatch } from './lead-edits';
import { leadFromDocument, type LeadRecord } from '$lib/sales-data/leads/record';
import { updateLead } from '$lib/sales-data/leads/requests';
import { LiveList } from './live-list';
import { subscriptionManager as manager, type ItemChange, type SnapshotItem } from './manager';
import { customerToPerson, type Person } from './person';
import {
	acknowledgments,
	currentUserId,
	currentUserTrades,
	customersLoad,
	documentTemplates,
	jobs,
	jobsAnswered,
	leadIndex,
	myApplication,
	myApproval,
	salesCustomers,
	subscriptionsReady,
	userDocuments,
	type Doc
} from './stores';

export const LEAD_INDEX_SUBSCRIPTION = 'sales:lead_index';
const KEPT = new Set(['me:profile', 'me:application', 'documents:mine']);

export const leadIndexConstraints = (): QueryConstraint[] => [where('ix.listState', '==', 'active')];

/** A lead index document as a lead of the collection its index names (else "leads"). */
export function indexDocToLead(id: string, data: Record<string, unknown>): LeadRecord {
	return leadFromDocument(id, data, data.collection, data.reached === true);
}

export const editLead = (leadId: string, patch: LeadPatch) => editLeadWith(leadId, patch, (id, sent) => updateLead(id, { ...sent }));

const asDoc = (item: SnapshotItem): Doc => ({ ...item.data, id: item.id });

let role: string | null = null;
let fullSetOn = false;
let outlets: RealtimeOutlets | null = null;
let customersWanted = false;

/** The trades a `subcontractors` record names: `trades` (non-blank texts), else `trade` or `tradeType`. */
export function tradesOf(record: Record<string, unknown> | null | undefined): string[] {
	if (!record) return [];
	if (Array.isArray(record.trades)) return record.trades.filter((t): t is string => typeof t === 'string' && t.trim() !== '');
	for (const single of [record.trade, record.tradeType]) if (typeof single === 'string' && single.trim()) return [single];
	return [];
}

async function loadTrades(uid: string): Promise<void> {
	try {
		const record = await cloud().getDoc(getDb(), documentPath('subcontractors', uid));
		currentUserTrades.set(tradesOf(record.data));
	} catch (error) {
		currentUserTrades.set([]);
		console.warn('[Solvaro] Could not load user trades for document targeting:', error);
	}
}

/** Binds the `users` document of this e-mail to the signed-in uid. */
async function linkProfile(uid: string, email: string): Promise<void> {
	try {
		const found = await cloud().getDocs(getDb(), collectionName('users'), [where('email', '==', email.toLowerCase())]);
		const first = found.documents[0];
		if (!first || first.data?.uid === uid) return;
		console.log('[Solvaro] Updating user doc with Auth UID:', uid);
		await cloud().updateDoc(getDb(), first.path, { uid, updatedAt: cloud().serverTimestamp() });
	} catch (error) {
		console.warn('[Solvaro] Could not link the user profile:', error);
	}
}

function watchJobs(uid: string): void {
	const jobsCollection = collectionName('jobs');
	// A refused listener has answered too: the list shows what it has rather than loading for ever.
	const answered = {
		onError: (error: CloudError) => {
			jobsAnswered.set(true);
			outlets?.jobsFailed(error);
		}
	};
	// One listener serves the jobs screens and the feed of jobs assigned to the user.
	let first = true;
	const feed = (changes: ItemChange[]) => {
		outlets?.jobChanges(changes, first);
		first = false;
	};
	if (seesAllJobs(role)) {
		const all = new LiveList(asDoc);
		manager.subscribe(
			'jobs:all',
			jobsCollection,
			[],
			(_, changes) => {
				jobsAnswered.set(true);
				feed(changes);
				if (!all.apply(changes)) return;
				const kept = all.values().filter((job) => job.archivedAt === undefined || job.archivedAt === null);
				console.log(`[Solvaro] Jobs subscription (all) received: ${kept.length} jobs, ${all.values().length - kept.length} archived left out`);
				jobs.set(kept);
			},
			answered
		);
		return;
	}
	const assigned = new LiveList(asDoc);
	const listed = new LiveList(asDoc);
	const publish = () => jobs.set([...assigned.values(), ...listed.values().filter((job) => !assigned.has(job.id))]);
	manager.subscribe(
		'jobs:assigned',
		jobsCollection,
		[where('assignedSubcontractorId', '==', uid)],
		(_, changes) => {
			jobsAnswered.set(true);
			feed(changes);
			if (assigned.apply(changes)) publish();
		},
		answered
	);
	manager.subscribe(
		'jobs:assigned-array',
		jobsCollection,
		[where('assignedTo', 'array-contains', uid)],
		(_, changes) => {
			jobsAnswered.set(true);
			if (listed.apply(changes)) publish();
		},
		{ onError: () => jobsAnswered.set(true) }
	);
}

function watchMyDocuments(uid: string): void {
	const mine = new LiveList(asDoc);
	manager.subscribe(
		'documents:mine',
		collectionName('subcontractorDocuments'),
		[where('subcontractorId', '==', uid), orderBy('uploadedAt', 'desc')],
		// The query's own order (newest upload first) is the order shown.
		(items, changes) => {
			if (mine.apply(changes)) userDocuments.set(items.map(asDoc));
		}
	);
}

function watchLeads(): void {
	const leads = new LiveList((item) => indexDocToLead(item.id, item.data));
	manager.subscribe(LEAD_INDEX_SUBSCRIPTION, collectionName('leadIndex'), leadIndexConstraints(), (items, changes) => {
		if (leads.apply(changes)) leadIndex.set(leads.values());
		reconcileLeadEdits(leads.values());
		outlets?.leadIndexItems(items);
	});
}

function startFullSet(uid: string): void {
	if (fullSetOn) return;
	fullSetOn = true;
	manager.subscribeToDoc('push:feed', documentPath('pushFeed', uid), (item) => {
		const items = item?.data.items;
		outlets?.pushFeedItems(Array.isArray(items) ? items : []);
		announceNews();
	});
	if (watchesJobs(role)) watchJobs(uid);
	if (canSee(role, 'documents')) {
		watchMyDocuments(uid);
		const mine = new LiveList(asDoc);
		manager.subscribe('acknowledgments:mine', collectionName('documentAcknowledgments'), [where('userId', '==', uid)], (_, changes) => {
			if (mine.apply(changes)) acknowledgments.set(mine.values());
		});
	}
	if (isSubcontractorRole(role)) {
		const templates = new LiveList(asDoc);
		manager.subscribe('documents:templates', collectionName('complianceDocuments'), [where('isActive', '==', true)], (_, changes) => {
			if (templates.apply(changes)) documentTemplates.set(templates.values());
		});
	}
	if (canSee(role, 'leads')) {
		outlets?.startLeadTrayCount();
		if (canSee(role, 'dialler')) {
			outlets?.followDiallerSession();
			outlets?.startPhoneCheck();
		}
		watchLeads();
	}
	if (isRole(role, 'super_admin')) {
		manager.subscribe('subcontractorApplications', collectionName('subcontractorApplications'), [], (items) => outlets?.applicationItems(items));
	}
	startCustomers();
}

function stopFullSet(): void {
	for (const id of manager.getActiveSubscriptions()) if (!KEPT.has(id)) manager.unsubscribe(id);
	jobs.set([]);
	jobsAnswered.set(false);
	documentTemplates.set([]);
	acknowledgments.set([]);
	fullSetOn = false;
}

function startCustomers(): void {
	if (!customersWanted || !canSee(role, 'customers') || !manager.isInitialized() || manager.hasSubscription('sales:customers')) {
		return;
	}
	customersLoad.set({ state: 'loading', error: '' });
	const people = new LiveList<Person>((item) => customerToPerson(item.id, item.data));
	manager.subscribe(
		'sales:customers',
		collectionName('customers'),
		[],
		(_, changes) => {
			if (people.apply(changes) || get(customersLoad).state !== 'ready') salesCustomers.set(people.values());
			customersLoad.set({ state: 'ready', error: '' });
		},
		{
			onError: (error) => {
				manager.unsubscribe('sales:customers');
				customersLoad.set({ state: 'error', error: error?.message ?? String(error) });
			}
		}
	);
}

export function watchCustomers(): void {
	customersWanted = true;
	startCustomers();
}

export function retryCustomers(): void {
	manager.unsubscribe('sales:customers');
	watchCustomers();
}

/** Whether the role's set holds a jobs listener; the jobs feed listens itself for the others. */
export const watchesJobs = (userRole: string | null | undefined) => canSee(userRole, 'jobs') || canSee(userRole, 'admin_jobs');

export async function initSolvaroSubscriptions(userId: string, tenantId: string, email: string, userRole: string, handOn: RealtimeOutlets): Promise<void> {
	manager.initialize(userId, tenantId);
	outlets = handOn;
	outlets.startAlerts();
	currentUserId.set(userId);
	role = userRole;
	if (isFirebaseInitialized()) {
		void loadTrades(userId);
		void linkProfile(userId, email);
	}
	if (isSubcontractorRole(userRole)) {
		if (!manager.isInitialized()) {
			myApproval.set({ ...CHECKING_APPROVAL, state: 'unreadable' });
			startFullSet(userId);
		} else {
			manager.subscribeToDoc('me:application', documentPath('subcontractors', userId), (item) => myApplication.set(item && asDoc(item)));
			watchMyDocuments(userId);
			manager.subscribeToDoc(
				'me:profile',
				documentPath('users', userId),
				(item) => {
					const approval = approvalFromProfile(item?.data ?? null);
					myApproval.set(approval);
					if (approval.state === 'approved') startFullSet(userId);
					else stopFullSet();
				},
				{
					onError: (error) => {
						console.error('[Solvaro] Own profile subscription error:', error);
						myApproval.set({ ...CHECKING_APPROVAL, state: 'unreadable' });
						startFullSet(userId);
					}
				}
			);
		}
	} else startFullSet(userId);
	subscriptionsReady.set(true);
}

export function cleanupSolvaroSubscriptions(): void {
	console.log('[Sync] Cleaning up subscriptions');
	manager.cleanup();
	jobs.set([]);
	jobsAnswered.set(false);
	userDocuments.set([]);
	documentTemplates.set([]);
	acknowledgments.set([]);
	leadIndex.set([]);
	salesCustomers.set([]);
	dropAllLeadEdits();
	customersLoad.set({ state: 'idle', error: '' });
	customersWanted = false;
	role = null;
	fullSetOn = false;
	myApproval.set(CHECKING_APPROVAL);
	myApplication.set(null);
	outlets?.stopAlerts();
	outlets?.stopLeadTrayCount();
	outlets?.stopDiallerSession();
	outlets?.stopPhoneCheck();
	outlets = null;
	subscriptionsReady.set(false);
	currentUserId.set(null);
	currentUserTrades.set([]);
}
