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
	Timestamp,
	addDoc,
	arrayUnion,
	clearIndexedDbPersistence,
	collection,
	deleteDoc,
	doc,
	getCountFromServer,
	getDoc,
	getDocFromServer,
	getDocs,
	getDocsFromServer,
	getFirestore,
	initializeFirestore,
	limit,
	memoryLocalCache,
	onSnapshot,
	orderBy,
	persistentLocalCache,
	persistentSingleTabManager,
	query,
	serverTimestamp,
	setDoc,
	terminate,
	updateDoc,
	waitForPendingWrites,
	where,
	writeBatch,
	type DocumentSnapshot,
	type Firestore,
	type Query,
	type QuerySnapshot
} from 'firebase/firestore';
import { getFunctions, httpsCallable, type Functions } from 'firebase/functions';
import { deleteObject, getDownloadURL, getStorage, ref, uploadBytesResumable, type FirebaseStorage } from 'firebase/storage';
import type { CloudDocument, CloudPort, CloudQuerySnapshot, CloudUpload, QueryConstraint, UploadProgress } from './port';

const DEFAULT_APP = '[DEFAULT]';

function queryOf(db: unknown, name: string, constraints: QueryConstraint[]): Query {
	return query(
		collection(db as Firestore, name),
		...constraints.map((c) => (c.kind === 'where' ? where(c.field, c.op, c.value) : c.kind === 'orderBy' ? orderBy(c.field, c.direction) : limit(c.count)))
	);
}

function documentOf(snapshot: DocumentSnapshot): CloudDocument {
	const exists = snapshot.exists();
	return {
		id: snapshot.id,
		path: snapshot.ref.path,
		exists,
		data: exists ? (snapshot.data() as Record<string, unknown>) : null,
		metadata: { hasPendingWrites: snapshot.metadata.hasPendingWrites, fromCache: snapshot.metadata.fromCache }
	};
}

function querySnapshotOf(snapshot: QuerySnapshot): CloudQuerySnapshot {
	return {
		documents: snapshot.docs.map(documentOf),
		changes: snapshot.docChanges().map((change) => ({ type: change.type, document: documentOf(change.doc) })),
		metadata: { hasPendingWrites: snapshot.metadata.hasPendingWrites, fromCache: snapshot.metadata.fromCache }
	};
}

function upload(storage: unknown, path: string, data: Blob, metadata: object): CloudUpload {
	const task = uploadBytesResumable(ref(storage as FirebaseStorage, path), data, metadata);
	const listeners: ((progress: UploadProgress) => void)[] = [];
	const done = new Promise<void>((resolve, reject) => {
		task.on(
			'state_changed',
			(snapshot) => {
				const progress = { bytesTransferred: snapshot.bytesTransferred, totalBytes: snapshot.totalBytes, state: snapshot.state };
				listeners.forEach((listener) => listener(progress));
			},
			reject,
			() => resolve()
		);
	});
	return { onProgress: (listener) => listeners.push(listener), done, cancel: () => task.cancel() };
}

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
			localCache: persistent ? persistentLocalCache({ tabManager: persistentSingleTabManager({ forceOwnership: true }) }) : memoryLocalCache()
		}),
	getFirestore: (app) => getFirestore(app as ReturnType<typeof getApp>),
	getFunctions: (app, region) => getFunctions(app as ReturnType<typeof getApp>, region),
	getStorage: (app) => getStorage(app as ReturnType<typeof getApp>),

	currentUser: (auth) => (auth as Auth).currentUser,
	authStateReady: (auth) => (auth as Auth).authStateReady(),
	signInWithEmailAndPassword: (auth, email, password) => signInWithEmailAndPassword(auth as Auth, email, password),
	signInWithCustomToken: (auth, token) => signInWithCustomToken(auth as Auth, token),
	signInWithGoogleIdToken: (auth, idToken) => signInWithCredential(auth as Auth, GoogleAuthProvider.credential(idToken)),
	signInWithAppleIdToken: (auth, idToken, rawNonce) => signInWithCredential(auth as Auth, appleProvider().credential({ idToken, rawNonce })),
	signInWithApplePopup: (auth) => signInWithPopup(auth as Auth, appleProvider()),
	signOut: (auth) => signOut(auth as Auth),

	waitForPendingWrites: (db) => waitForPendingWrites(db as Firestore),
	terminate: (db) => terminate(db as Firestore),
	clearPersistence: (db) => clearIndexedDbPersistence(db as Firestore),

	getDoc: async (db, path, options) => documentOf(await (options?.fromServer ? getDocFromServer : getDoc)(doc(db as Firestore, path))),
	getDocs: async (db, name, constraints, options) => querySnapshotOf(await (options?.fromServer ? getDocsFromServer : getDocs)(queryOf(db, name, constraints))),
	count: async (db, name, constraints) => (await getCountFromServer(queryOf(db, name, constraints))).data().count,
	onDoc: (db, path, options, next, error) =>
		onSnapshot(doc(db as Firestore, path), { includeMetadataChanges: !!options.includeMetadata }, (snapshot) => next(documentOf(snapshot)), error),
	onQuery: (db, name, constraints, options, next, error) =>
		onSnapshot(queryOf(db, name, constraints), { includeMetadataChanges: !!options.includeMetadata }, (snapshot) => next(querySnapshotOf(snapshot)), error),
	setDoc: (db, path, data, options) => setDoc(doc(db as Firestore, path), data, { merge: !!options?.merge }),
	addDoc: async (db, name, data) => (await addDoc(collection(db as Firestore, name), data)).id,
	updateDoc: (db, path, data) => updateDoc(doc(db as Firestore, path), data),
	deleteDoc: (db, path) => deleteDoc(doc(db as Firestore, path)),
	writeBatch: (db, writes) => {
		const batch = writeBatch(db as Firestore);
		for (const write of writes) {
			if (write.kind === 'update') batch.update(doc(db as Firestore, write.path), write.data);
			else batch.delete(doc(db as Firestore, write.path));
		}
		return batch.commit();
	},
	newDocId: (db, name) => doc(collection(db as Firestore, name)).id,
	serverTimestamp: () => serverTimestamp(),
	arrayUnion: (...items) => arrayUnion(...items),
	timestamp: (ms) => Timestamp.fromMillis(ms),

	uploadResumable: (storage, path, data, metadata) => upload(storage, path, data, metadata),
	downloadUrl: (storage, path) => getDownloadURL(ref(storage as FirebaseStorage, path)),
	deleteFile: (storage, path) => deleteObject(ref(storage as FirebaseStorage, path)),

	callFunction: async (functions, name, data) => (await httpsCallable(functions as Functions, name)(data)).data
};
