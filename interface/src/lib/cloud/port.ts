// The calls the page makes of the cloud SDK, as one port. The real SDK stands
// behind it in the program (sdk.ts, loaded at the first sign-in); browser and
// unit tests put an in-memory fake in its place through
// `window.__SOLVARO_CLOUD__`, read once, as the shell's bridge is.

export interface CloudConfig {
	apiKey: string;
	authDomain: string;
	projectId: string;
	storageBucket: string;
}

/** Opaque handles of the SDK's instances. */
export type CloudApp = { readonly options: { projectId?: string }; readonly name: string };
export type CloudAuth = object;
export type CloudDb = object;
export type CloudFunctions = object;
export type CloudStorage = object;

export interface CloudUser {
	uid: string;
	email: string | null;
	displayName?: string | null;
	/** When the account was made, as the identity service writes it. */
	metadata?: { creationTime?: string };
	refreshToken: string | null;
	getIdToken(forceRefresh?: boolean): Promise<string>;
	/** Reads the account again from the identity service. */
	reload(): Promise<void>;
}

export interface CloudCredential {
	user: CloudUser;
}

/** A failure of the SDK carries a code such as "auth/already-initialized". */
export interface CloudError extends Error {
	code?: string;
}

export interface CloudPort {
	defaultApp(): CloudApp | null;
	initializeApp(config: CloudConfig): CloudApp;
	deleteApp(app: CloudApp): Promise<void>;
	/** Persistence in browser local storage, then IndexedDB. */
	initializeAuth(app: CloudApp): CloudAuth;
	getAuth(app: CloudApp): CloudAuth;
	initializeFirestore(app: CloudApp, persistent: boolean): CloudDb;
	getFirestore(app: CloudApp): CloudDb;
	getFunctions(app: CloudApp, region: string): CloudFunctions;
	getStorage(app: CloudApp): CloudStorage;

	currentUser(auth: CloudAuth): CloudUser | null;
	authStateReady(auth: CloudAuth): Promise<void>;
	signInWithEmailAndPassword(auth: CloudAuth, email: string, password: string): Promise<CloudCredential>;
	signInWithCustomToken(auth: CloudAuth, token: string): Promise<CloudCredential>;
	signInWithGoogleIdToken(auth: CloudAuth, idToken: string): Promise<CloudCredential>;
	signInWithAppleIdToken(auth: CloudAuth, idToken: string, rawNonce: string): Promise<CloudCredential>;
	/** Apple's pop-up, asking for "email" and "name". */
	signInWithApplePopup(auth: CloudAuth): Promise<CloudCredential>;
	signOut(auth: CloudAuth): Promise<void>;

	waitForPendingWrites(db: CloudDb): Promise<void>;
	terminate(db: CloudDb): Promise<void>;
	clearPersistence(db: CloudDb): Promise<void>;

	/** One document; `fromServer` refuses an answer from the offline cache. */
	getDoc(db: CloudDb, path: string, options?: { fromServer?: boolean }): Promise<CloudDocument>;
	getDocs(db: CloudDb, collection: string, constraints: QueryConstraint[], options?: { fromServer?: boolean }): Promise<CloudQuerySnapshot>;
	/** How many documents the query matches, counted by the server. */
	count(db: CloudDb, collection: string, constraints: QueryConstraint[]): Promise<number>;
	/** Listens until the returned function is called; an error ends the listener. */
	onDoc(db: CloudDb, path: string, options: ListenOptions, next: (document: CloudDocument) => void, error: (error: CloudError) => void): () => void;
	onQuery(
		db: CloudDb,
		collection: string,
		constraints: QueryConstraint[],
		options: ListenOptions,
		next: (snapshot: CloudQuerySnapshot) => void,
		error: (error: CloudError) => void
	): () => void;
	setDoc(db: CloudDb, path: string, data: Record<string, unknown>, options?: { merge?: boolean }): Promise<void>;
	/** Adds a document under an automatic id; resolves with that id. */
	addDoc(db: CloudDb, collection: string, data: Record<string, unknown>): Promise<string>;
	/** Keys may be dotted paths into maps; a missing document fails "not-found". */
	updateDoc(db: CloudDb, path: string, data: Record<string, unknown>): Promise<void>;
	deleteDoc(db: CloudDb, path: string): Promise<void>;
	/** Writes together, all or none; the store takes at most 500 in one batch. */
	writeBatch(db: CloudDb, writes: BatchWrite[]): Promise<void>;
	/** A fresh automatic id of the collection, without writing. */
	newDocId(db: CloudDb, collection: string): string;
	/** Field values the server fills in or merges. */
	serverTimestamp(): FieldValue;
	arrayUnion(...items: unknown[]): FieldValue;
	/** A document-store timestamp of the instant `ms`. */
	timestamp(ms: number): CloudTimestamp;

	/** Starts a resumable upload of `data` to `path`. */
	uploadResumable(storage: CloudStorage, path: string, data: Blob, metadata: UploadMetadata): CloudUpload;
	downloadUrl(storage: CloudStorage, path: string): Promise<string>;
	deleteFile(storage: CloudStorage, path: string): Promise<void>;

	callFunction(functions: CloudFunctions, name: string, data: unknown): Promise<unknown>;
}

/** Range operators order values as the store does (timestamps by time); a range needs an `orderBy` on its field first. */
export type WhereOp = '==' | 'array-contains' | 'in' | '>=' | '<=';

/** Query constraints; a field may be a dotted path into maps. */
export type QueryConstraint =
	| { kind: 'where'; field: string; op: WhereOp; value: unknown }
	| { kind: 'orderBy'; field: string; direction: 'asc' | 'desc' }
	| { kind: 'limit'; count: number };

export const where = (field: string, op: WhereOp, value: unknown): QueryConstraint => ({ kind: 'where', field, op, value });
export const orderBy = (field: string, direction: 'asc' | 'desc' = 'asc'): QueryConstraint => ({
	kind: 'orderBy',
	field,
	direction
});

/** At most `count` documents, the first in the query's order. */
export const limit = (count: number): QueryConstraint => ({ kind: 'limit', count });

export type BatchWrite = { kind: 'update'; path: string; data: Record<string, unknown> } | { kind: 'delete'; path: string };

export interface ListenOptions {
	/** Also deliver snapshots whose only change is `hasPendingWrites` or `fromCache`. */
	includeMetadata?: boolean;
}

export interface SnapshotMetadata {
	hasPendingWrites: boolean;
	fromCache: boolean;
}

/** A sentinel value that the server resolves (server time, array union). */
export type FieldValue = object;

/** The document store's own time value. */
export interface CloudTimestamp {
	readonly seconds: number;
	readonly nanoseconds: number;
	toMillis(): number;
	toDate(): Date;
}

export interface CloudDocument {
	id: string;
	path: string;
	exists: boolean;
	/** The fields, or null when the document does not exist. */
	data: Record<string, unknown> | null;
	metadata: SnapshotMetadata;
}

export interface CloudDocumentChange {
	type: 'added' | 'modified' | 'removed';
	document: CloudDocument;
}

export interface CloudQuerySnapshot {
	documents: CloudDocument[];
	/** Changes since the previous snapshot of the same listener; all "added" in the first. */
	changes: CloudDocumentChange[];
	metadata: SnapshotMetadata;
}

export interface UploadMetadata {
	contentType?: string;
	customMetadata?: Record<string, string>;
}

export interface UploadProgress {
	bytesTransferred: number;
	totalBytes: number;
	state: 'running' | 'paused' | 'success' | 'canceled' | 'error';
}

export interface CloudUpload {
	/** Heard on every progress report until the upload ends. */
	onProgress(listener: (progress: UploadProgress) => void): void;
	/** Settles when the upload ends; fails with the storage error. */
	readonly done: Promise<void>;
	cancel(): void;
}

declare global {
	interface Window {
		__SOLVARO_CLOUD__?: CloudPort;
	}
}

let port: Promise<CloudPort> | undefined;

/** The cloud SDK, loaded on first use; a test's fake when one was injected. */
export function cloudPort(): Promise<CloudPort> {
	if (!port) {
		const injected = typeof window === 'undefined' ? undefined : window.__SOLVARO_CLOUD__;
		port = injected ? Promise.resolve(injected) : import('./sdk').then((module) => module.sdkPort);
		// A load that failed (no network for the module) is tried again next time.
		port.catch(() => (port = undefined));
	}
	return port;
}
