// The cloud port over the real Firebase web SDK: the only module that imports
// it, loaded at the first sign-in so that the start page never carries it.

import { deleteApp, getApp, getApps, initializeApp } from 'firebase/app';
import {
	OAuthProvider,
	GoogleAuthProvider,
	browserLocalPersistence,
	getAuth,
	indexedDBLocalPersistence,
	initializeAuth,
	signInWithCredential,
	signInWithCustomToken,
	signInWithEmailAndPassword,
	signInWithPopup,
	signOut,
	type Auth
} from 'firebase/auth';
import {
	clearIndexedDbPersistence,
	doc,
	getDoc,
	getFirestore,
	initializeFirestore,
	memoryLocalCache,
	persistentLocalCache,
	persistentSingleTabManager,
	terminate,
	waitForPendingWrites,
	type Firestore
} from 'firebase/firestore';
import { getFunctions, httpsCallable, type Functions } from 'firebase/functions';
import { getStorage } from 'firebase/storage';
import type { CloudPort } from './port';

const DEFAULT_APP = '[DEFAULT]';

const appleProvider = () => {
	const provider = new OAuthProvider('apple.com');
	provider.addScope('email');
	provider.addScope('name');
	return provider;
};

export const sdkPort: CloudPort = {
	defaultApp: () => (getApps().some((app) => app.name === DEFAULT_APP) ? getApp() : null),
	initializeApp: (config) => initializeApp(config),
	deleteApp: (app) => deleteApp(app as ReturnType<typeof getApp>),
	initializeAuth: (app) =>
		initializeAuth(app as ReturnType<typeof getApp>, {
			persistence: [browserLocalPersistence, indexedDBLocalPersistence]
		}),
	getAuth: (app) => getAuth(app as ReturnType<typeof getApp>),
	initializeFirestore: (app, persistent) =>
		initializeFirestore(app as ReturnType<typeof getApp>, {
			localCache: persistent
				? persistentLocalCache({ tabManager: persistentSingleTabManager({ forceOwnership: true }) })
				: memoryLocalCache()
		}),
	getFirestore: (app) => getFirestore(app as ReturnType<typeof getApp>),
	getFunctions: (app, region) => getFunctions(app as ReturnType<typeof getApp>, region),
	getStorage: (app) => getStorage(app as ReturnType<typeof getApp>),

	currentUser: (auth) => (auth as Auth).currentUser,
	authStateReady: (auth) => (auth as Auth).authStateReady(),
	signInWithEmailAndPassword: (auth, email, password) => signInWithEmailAndPassword(auth as Auth, email, password),
	signInWithCustomToken: (auth, token) => signInWithCustomToken(auth as Auth, token),
	signInWithGoogleIdToken: (auth, idToken) =>
		signInWithCredential(auth as Auth, GoogleAuthProvider.credential(idToken)),
	signInWithAppleIdToken: (auth, idToken, rawNonce) =>
		signInWithCredential(auth as Auth, appleProvider().credential({ idToken, rawNonce })),
	signInWithApplePopup: (auth) => signInWithPopup(auth as Auth, appleProvider()),
	signOut: (auth) => signOut(auth as Auth),

	waitForPendingWrites: (db) => waitForPendingWrites(db as Firestore),
	terminate: (db) => terminate(db as Firestore),
	clearPersistence: (db) => clearIndexedDbPersistence(db as Firestore),
	documentExists: async (db, path) => (await getDoc(doc(db as Firestore, path))).exists(),

	callFunction: async (functions, name, data) => (await httpsCallable(functions as Functions, name)(data)).data
};
