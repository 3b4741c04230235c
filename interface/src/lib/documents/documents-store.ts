// The field side's documents: what the office asks this person to read and
// sign, his signatures, and his own uploads, over the cloud document store.
// Signing writes one acknowledgement and then catches up the office's
// compliance record, which the office reads to see who has signed what.

import { derived, writable } from 'svelte/store';
import { cloud, collectionName, documentPath, getDb } from '$lib/cloud/firebase';
import { orderBy, where, type CloudDocument, type QueryConstraint } from '$lib/cloud/port';
import { withOfficeTimeout } from '$lib/cloud/office';
import { showToast } from '$lib/ui/toast';
import {
	acknowledgementOf,
	appliesTo,
	complianceDocumentOf,
	EMPTY_PROFILE,
	newestFirst,
	profileOf,
	userDocumentOf,
	type Acknowledgement,
	type ComplianceDocument,
	type UserDocument,
	type UserProfile
} from './records';
import { reasonText } from '$lib/native';

export const SIGN_BUTTON = "I've read and agree";
export const CATCH_UP_FAILED = "Your acknowledgments are saved, but the office's compliance record didn't update. Tap refresh to retry.";

export interface DocumentsState {
	documents: ComplianceDocument[];
	acknowledgments: Acknowledgement[];
	userDocuments: UserDocument[];
	trades: string[];
	profile: UserProfile;
	loading: boolean;
	error: string | null;
}

const INITIAL: DocumentsState = {
	documents: [],
	acknowledgments: [],
	userDocuments: [],
	trades: [],
	profile: EMPTY_PROFILE,
	loading: false,
	error: null
};

export const documentsState = writable<DocumentsState>(INITIAL);

const signedIds = (acknowledgments: readonly Acknowledgement[]) => new Set(acknowledgments.map((a) => a.documentId));

export const pendingDocuments = derived(documentsState, ($s) => {
	const signed = signedIds($s.acknowledgments);
	return $s.documents.filter((d) => d.requiresAcknowledgment && !signed.has(d.id));
});
export const acknowledgedDocuments = derived(documentsState, ($s) => {
	const signed = signedIds($s.acknowledgments);
	return $s.documents.filter((d) => signed.has(d.id));
});
export const documentCounts = derived([documentsState, pendingDocuments, acknowledgedDocuments], ([$s, $pending, $signed]) => ({
	total: $s.documents.length,
	pending: $pending.length,
	acknowledged: $signed.length,
	userUploads: $s.userDocuments.length
}));

const applicable = (snapshot: CloudDocument[], trades: readonly string[]) =>
	newestFirst(
		snapshot.map((d) => complianceDocumentOf(d.id, d.data ?? {})).filter((d) => appliesTo(d, trades)),
		(d) => d.uploadedAt
	);

/** His own uploads from the current collection and the older one: one row per id, newest first. */
function mergeUploads(...lists: CloudDocument[][]): UserDocument[] {
	const seen = new Set<string>();
	const merged: UserDocument[] = [];
	for (const document of lists.flat()) {
		if (seen.has(document.id)) continue;
		seen.add(document.id);
		merged.push(userDocumentOf(document.id, document.data ?? {}));
	}
	return newestFirst(merged, (d) => d.uploadedAt);
}

/** The query newest upload first; the same unordered when the ordered one is refused (an index may be missing), else nothing. */
async function uploadsOf(collection: 'subcontractorDocuments' | 'legacyUserDocuments', field: string, uid: string) {
	const filter: QueryConstraint = where(field, '==', uid);
	try {
		return (await cloud().getDocs(getDb(), collectionName(collection), [filter, orderBy('uploadedAt', 'desc')])).documents;
	} catch {
		try {
			return (await cloud().getDocs(getDb(), collectionName(collection), [filter])).documents;
		} catch (error) {
			console.warn(`[Documents] Could not read ${collectionName(collection)}:`, error);
			return [];
		}
	}
}

async function readAcknowledgements(uid: string): Promise<Acknowledgement[]> {
	const found = await cloud().getDocs(getDb(), collectionName('documentAcknowledgments'), [where('userId', '==', uid), orderBy('acknowledgedAt', 'desc')]);
	return found.documents.map((d) => acknowledgementOf(d.id, d.data ?? {}));
}

async function readProfile(uid: string): Promise<UserProfile> {
	try {
		return profileOf((await cloud().getDoc(getDb(), documentPath('subcontractors', uid))).data);
	} catch {
		return EMPTY_PROFILE;
	}
}

/**
 * Adds to the office's compliance record of `uid` the signed documents it
 * does not list yet; answers how many were added. Fails as the store fails.
 */
export async function catchUpCompliance(uid: string, acknowledgments: readonly Acknowledgement[]): Promise<number> {
	const ids = [...signedIds(acknowledgments)].filter(Boolean);
	const path = documentPath('subcontractorCompliance', uid);
	const record = await withOfficeTimeout(cloud().getDoc(getDb(), path));
	const listed = new Set(Array.isArray(record.data?.acknowledgedDocuments) ? record.data.acknowledgedDocuments : []);
	const added = ids.filter((id) => !listed.has(id));
	if (added.length === 0) return 0;
	if (record.exists) {
		await withOfficeTimeout(
			cloud().updateDoc(getDb(), path, { acknowledgedDocuments: cloud().arrayUnion(...added), lastAccessedAt: cloud().serverTimestamp() })
		);
	} else {
		await withOfficeTimeout(
			cloud().setDoc(getDb(), path, {
				userId: uid,
				documentsToReview: [],
				acknowledgedDocuments: added,
				lastAccessedAt: cloud().serverTimestamp(),
				complianceStatus: 'partial'
			})
		);
	}
	return added.length;
}

function catchUpInBackground(uid: string, acknowledgments: readonly Acknowledgement[]): void {
	catchUpCompliance(uid, acknowledgments).catch((error) => {
		console.warn('[Documents] Compliance record catch-up failed:', error);
		showToast(CATCH_UP_FAILED, 'info', 8000);
	});
}

// Signatures made on this device, oldest first: a read that began before one
// of them cannot hold it, and must not take it back from the screen.
let signedHere: Acknowledgement[] = [];

/** Reads everything the screen shows for `uid`; a failure is kept as the state's error. */
export async function loadDocuments(uid: string): Promise<void> {
	documentsState.update((s) => ({ ...s, loading: true, error: null }));
	const since = signedHere.length;
	try {
		const profile = await readProfile(uid);
		const [compliance, acknowledgments, current, older] = await Promise.all([
			cloud().getDocs(getDb(), collectionName('complianceDocuments'), [where('isActive', '==', true)]),
			readAcknowledgements(uid),
			uploadsOf('subcontractorDocuments', 'subcontractorId', uid),
			uploadsOf('legacyUserDocuments', 'userId', uid)
		]);
		const later = signedHere.slice(since).filter((a) => !acknowledgments.some((read) => read.documentId === a.documentId));
		documentsState.set({
			documents: applicable(compliance.documents, profile.trades),
			acknowledgments: [...later, ...acknowledgments],
			userDocuments: mergeUploads(current, older),
			trades: profile.trades,
			profile,
			loading: false,
			error: null
		});
		catchUpInBackground(uid, acknowledgments);
	} catch (error) {
		documentsState.update((s) => ({ ...s, loading: false, error: reasonText(error, 'Failed to load documents') }));
	}
}

let stops: (() => void)[] = [];

/** Follows the documents of `uid` live until `unsubscribeDocuments`. */
export function subscribeDocuments(uid: string): void {
	unsubscribeDocuments();
	let current: CloudDocument[] = [];
	let older: CloudDocument[] = [];
	const publishUploads = () => documentsState.update((s) => ({ ...s, userDocuments: mergeUploads(current, older) }));
	const db = getDb();
	stops = [
		cloud().onQuery(
			db,
			collectionName('complianceDocuments'),
			[where('isActive', '==', true)],
			{},
			(snapshot) => documentsState.update((s) => ({ ...s, documents: applicable(snapshot.documents, s.trades) })),
			(error) => console.warn('[Documents] Compliance documents listener failed:', error)
		),
		cloud().onQuery(
			db,
			collectionName('subcontractorDocuments'),
			[where('subcontractorId', '==', uid)],
			{},
			(snapshot) => {
				current = snapshot.documents;
				publishUploads();
			},
			(error) => console.warn('[Documents] Uploads listener failed:', error)
		),
		cloud().onQuery(
			db,
			collectionName('legacyUserDocuments'),
			[where('userId', '==', uid)],
			{},
			(snapshot) => {
				older = snapshot.documents;
				publishUploads();
			},
			(error) => console.warn('[Documents] Older uploads listener failed:', error)
		)
	];
}

export function unsubscribeDocuments(): void {
	for (const stop of stops) stop();
	stops = [];
}

export type AcknowledgeResult = { success: true } | { success: false; error: string };

/**
 * Signs `documentId` for `uid`: one acknowledgement (none when one exists),
 * then the signatures reread and the compliance record caught up. Each cloud
 * call gives up after 20 s.
 */
export async function acknowledgeDocument(uid: string, documentId: string, email: string, name: string): Promise<AcknowledgeResult> {
	try {
		const existing = await withOfficeTimeout(
			cloud().getDocs(getDb(), collectionName('documentAcknowledgments'), [where('userId', '==', uid), where('documentId', '==', documentId)])
		);
		if (existing.documents.length === 0) {
			await withOfficeTimeout(
				cloud().addDoc(getDb(), collectionName('documentAcknowledgments'), {
					userId: uid,
					documentId,
					userEmail: email,
					userName: name,
					acknowledgedAt: cloud().serverTimestamp(),
					userAgent: typeof navigator === 'undefined' ? '' : navigator.userAgent
				})
			);
		}
	} catch (error) {
		return { success: false, error: reasonText(error, 'Failed to acknowledge') };
	}
	// Signed as far as the office is concerned: the screen moves it now, before the reread.
	const signature = acknowledgementOf('', { userId: uid, documentId, userEmail: email, userName: name, acknowledgedAt: new Date().toISOString() });
	signedHere.push(signature);
	documentsState.update((s) => (s.acknowledgments.some((a) => a.documentId === documentId) ? s : { ...s, acknowledgments: [signature, ...s.acknowledgments] }));
	try {
		const acknowledgments = await withOfficeTimeout(readAcknowledgements(uid));
		documentsState.update((s) => ({ ...s, acknowledgments }));
		await catchUpCompliance(uid, acknowledgments);
		return { success: true };
	} catch (error) {
		const cause = reasonText(error, 'unknown error');
		return {
			success: false,
			error: `Your signature was saved, but the office's compliance record didn't update (${cause}). Tap "${SIGN_BUTTON}" again to retry.`
		};
	}
}

/** Back to nothing, as at sign-out. */
export function resetDocuments(): void {
	unsubscribeDocuments();
	signedHere = [];
	documentsState.set(INITIAL);
}
