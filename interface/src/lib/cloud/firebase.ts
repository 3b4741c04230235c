// The page's own cloud session for the signed-in company's project: one
// default app with its authentication, document store, functions and storage,
// made on first sign-in and torn down at sign-out without losing writes that
// are still waiting to go up.

import {
	cloudPort,
	type CloudApp,
	type CloudAuth,
	type CloudConfig,
	type CloudCredential,
	type CloudDb,
	type CloudError,
	type CloudFunctions,
	type CloudPort,
	type CloudStorage,
	type CloudUser
} from './port';

export const NOT_INITIALISED = 'Firebase not initialized. Call initializeFirebase first.';
export const STORAGE_NOT_INITIALISED = 'Firebase Storage not initialized. Call initializeFirebase first.';
const REGION = 'europe-west2';
const PROBE_TIMEOUT_MS = 2000;
const PENDING_WRITES_WAIT_MS = 5000;

const COLLECTIONS = {
	jobs: 'jobs',
	phase_submissions: 'phase_submissions',
	complianceDocuments: 'complianceDocuments',
	documentAcknowledgments: 'documentAcknowledgments',
	subcontractorCompliance: 'subcontractorCompliance',
	subcontractorDocuments: 'subcontractorDocuments',
	legacyUserDocuments: 'user_documents',
	users: 'users',
	subcontractors: 'subcontractors',
	tenants: 'tenants',
	tradeProfiles: 'tradeProfiles',
	mediaFiles: 'media_files',
	analysisResults: 'analysis_results',
	leadIndex: 'lead_index',
	customers: 'customers',
	pushFeed: 'push_feed',
	subcontractorApplications: 'subcontractorApplications',
	pendingUploads: 'pending_uploads',
	documents: 'documents',
	expenses: 'expenses',
	timesheets: 'timesheets'
} as const;

export type CollectionKey = keyof typeof COLLECTIONS;

export function collectionName(key: CollectionKey): string {
	return COLLECTIONS[key];
}

/** The path of one document, its id encoded so that it stays one segment. */
export function documentPath(key: CollectionKey, id: string): string {
	return `${COLLECTIONS[key]}/${encodeURIComponent(id)}`;
}

let port: CloudPort | null = null;
let auth: CloudAuth | null = null;
let db: CloudDb | null = null;
let functions: CloudFunctions | null = null;
let storage: CloudStorage | null = null;
let pending: Promise<void> | null = null;
let probe: Promise<boolean> | null = null;

/** Whether this window can keep an IndexedDB cache: asked once, false after 2 s without an answer. */
function probeIndexedDb(): Promise<boolean> {
	probe ??= new Promise<boolean>((resolve) => {
		const timer = setTimeout(() => resolve(false), PROBE_TIMEOUT_MS);
		const answer = (value: boolean) => {
			clearTimeout(timer);
			resolve(value);
		};
		try {
			if (typeof indexedDB === 'undefined') return answer(false);
			const request = indexedDB.open('kowa-idb-probe', 1);
			request.onupgradeneeded = () => request.result.createObjectStore('probe');
			request.onerror = () => answer(false);
			request.onblocked = () => answer(false);
			request.onsuccess = () => {
				const database = request.result;
				try {
					const transaction = database.transaction('probe', 'readwrite');
					transaction.objectStore('probe').put(Date.now(), 'last');
					transaction.oncomplete = () => {
						database.close();
						answer(true);
					};
					transaction.onerror = transaction.onabort = () => {
						database.close();
						answer(false);
					};
				} catch {
					database.close();
					answer(false);
				}
			};
		} catch {
			answer(false);
		}
	});
	return probe;
}

async function createDb(cloud: CloudPort, owner: CloudApp): Promise<CloudDb> {
	const persistent = await probeIndexedDb();
	let made: CloudDb;
	try {
		made = cloud.initializeFirestore(owner, persistent);
	} catch (error) {
		if ((error as CloudError)?.code !== 'failed-precondition') throw error;
		console.warn('[Firebase] Firestore already initialised, reusing it:', error);
		return cloud.getFirestore(owner);
	}
	console.log(persistent ? '[Firebase] Firestore cache: persistent (IndexedDB)' : '[Firebase] Firestore cache: memory only');
	return made;
}

const CONFIG_KEYS = ['apiKey', 'authDomain', 'projectId', 'storageBucket'] as const;

async function initialise(config: CloudConfig): Promise<void> {
	const missing = CONFIG_KEYS.filter((key) => typeof config?.[key] !== 'string' || !config[key]);
	if (missing.length > 0) throw new Error(`The company's Firebase configuration lacks ${missing.join(', ')}`);
	const cloud = (port = await cloudPort());
	const existing = cloud.defaultApp();
	if (existing && existing.options.projectId === config.projectId) {
		db ??= await createDb(cloud, existing);
		auth = cloud.getAuth(existing);
		functions = cloud.getFunctions(existing, REGION);
		storage = cloud.getStorage(existing);
		return;
	}
	// Another company's project, signed out: its app goes (its unsent writes stay
	// in its own cache) and this project's takes the default place.
	if (existing && !(auth && cloud.currentUser(auth))) {
		await cloud.deleteApp(existing);
		auth = db = functions = storage = null;
	}
	const made = cloud.initializeApp(config);
	let madeAuth: CloudAuth;
	try {
		madeAuth = cloud.initializeAuth(made);
	} catch (error) {
		if ((error as CloudError)?.code !== 'auth/already-initialized') throw error;
		madeAuth = cloud.getAuth(made);
	}
	auth = madeAuth;
	db = await createDb(cloud, made);
	functions = cloud.getFunctions(made, REGION);
	storage = cloud.getStorage(made);
}

/** Creates or reuses the project's instances; calls made together share one run. */
export function initializeFirebase(config: CloudConfig): Promise<void> {
	pending ??= initialise(config).finally(() => (pending = null));
	return pending;
}

export function getDb(): CloudDb {
	if (!db) throw new Error(NOT_INITIALISED);
	return db;
}

export const isFirebaseInitialized = () => db !== null;
export const getFirebaseAuth = () => auth;
export const isStorageInitialized = () => storage !== null;

export function getFirebaseStorage(): CloudStorage {
	if (!storage) throw new Error(STORAGE_NOT_INITIALISED);
	return storage;
}

/** The cloud port in use, once a project was initialised. */
export function cloud(): CloudPort {
	if (!port) throw new Error(NOT_INITIALISED);
	return port;
}

/** The page's signed-in cloud user, or null. */
export function currentCloudUser(): CloudUser | null {
	return port && auth ? port.currentUser(auth) : null;
}

function signedInPort(): [CloudPort, CloudAuth] {
	if (!port || !auth) throw new Error(NOT_INITIALISED);
	return [port, auth];
}

function callable(name: string, data: unknown): Promise<unknown> {
	if (!port || !functions) return Promise.reject(new Error(NOT_INITIALISED));
	return port.callFunction(functions, name, data);
}

export const sendVerificationCode = (email: string, companyId: string) => callable('sendVerificationCode', { email, companyId });

export const verifyCodeAndSignIn = (email: string, companyId: string, code: string) =>
	callable('verifyCodeAndSignIn', { email, companyId, code }) as Promise<{ customToken?: string } | null>;

const signIn = (run: (cloud: CloudPort, owner: CloudAuth) => Promise<CloudCredential>) => Promise.resolve().then(() => run(...signedInPort()));

export const signInWithVerificationToken = (token: string) => signIn((cloud, owner) => cloud.signInWithCustomToken(owner, token));
export const signInWithGoogleIdToken = (idToken: string) => signIn((cloud, owner) => cloud.signInWithGoogleIdToken(owner, idToken));
export const signInWithAppleCredential = (idToken: string, rawNonce: string) =>
	signIn((cloud, owner) => cloud.signInWithAppleIdToken(owner, idToken, rawNonce));
export const signInWithCredentials = (email: string, password: string) => signIn((cloud, owner) => cloud.signInWithEmailAndPassword(owner, email, password));
export const signInWithApple = () => signIn((cloud, owner) => cloud.signInWithApplePopup(owner));

/** True when the writes finished within the wait, without error. */
async function writesSent(cloud: CloudPort, store: CloudDb): Promise<boolean> {
	let timer: ReturnType<typeof setTimeout> | undefined;
	const timeout = new Promise<boolean>((resolve) => (timer = setTimeout(() => resolve(false), PENDING_WRITES_WAIT_MS)));
	try {
		return await Promise.race([
			cloud.waitForPendingWrites(store).then(
				() => true,
				() => false
			),
			timeout
		]);
	} finally {
		clearTimeout(timer);
	}
}

/** Signs out; the offline cache goes only when nothing in it waits to be sent. */
export async function cleanupFirebase(): Promise<void> {
	if (!port) return;
	const cloudPortNow = port;
	const sent = db ? await writesSent(cloudPortNow, db) : false;
	if (auth) await cloudPortNow.signOut(auth);
	if (!db) return;
	if (sent) {
		const old = db;
		db = null;
		try {
			await cloudPortNow.terminate(old);
			await cloudPortNow.clearPersistence(old);
		} catch (error) {
			console.warn('[Firebase] Could not clear the offline cache on logout:', error);
		}
	} else {
		console.warn('[Firebase] Logged out with writes not yet sent; the offline cache is kept so they can go up at the next sign-in on this device.');
	}
}
