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
	refreshToken: string | null;
	getIdToken(forceRefresh?: boolean): Promise<string>;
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
	/** Whether the document at `path` exists. */
	documentExists(db: CloudDb, path: string): Promise<boolean>;

	callFunction(functions: CloudFunctions, name: string, data: unknown): Promise<unknown>;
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

