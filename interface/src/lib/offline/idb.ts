// A small promise face over one IndexedDB object store: what the device
// outboxes need (put, get, delete, the records under an index value) and no more.

export interface ObjectStore<T> {
	put(record: T): Promise<void>;
	/** The record under `key`, or null. */
	get(key: string): Promise<T | null>;
	delete(key: string): Promise<void>;
	allByIndex(index: string, value: string): Promise<T[]>;
}

export interface StoreShape {
	database: string;
	version: number;
	store: string;
	keyPath: string;
	indexes: string[];
}

function done<R>(request: IDBRequest<R>): Promise<R> {
	return new Promise((resolve, reject) => {
		request.onsuccess = () => resolve(request.result);
		request.onerror = () => reject(request.error);
	});
}

function open(factory: IDBFactory, shape: StoreShape): Promise<IDBDatabase> {
	const request = factory.open(shape.database, shape.version);
	request.onupgradeneeded = () => {
		const db = request.result;
		if (db.objectStoreNames.contains(shape.store)) return;
		const store = db.createObjectStore(shape.store, { keyPath: shape.keyPath });
		for (const index of shape.indexes) store.createIndex(index, index);
	};
	return done(request);
}

/** Opens the store on first use; a failed open is retried on the next call. */
export function objectStore<T>(shape: StoreShape, factory: () => IDBFactory = () => indexedDB): ObjectStore<T> {
	let db: Promise<IDBDatabase> | null = null;
	const withStore = async <R>(mode: IDBTransactionMode, act: (store: IDBObjectStore) => IDBRequest<R>): Promise<R> => {
		db ??= open(factory(), shape).catch((error) => {
			db = null;
			throw error;
		});
		const tx = (await db).transaction(shape.store, mode);
		const result = await done(act(tx.objectStore(shape.store)));
		await new Promise<void>((resolve, reject) => {
			tx.oncomplete = () => resolve();
			tx.onerror = tx.onabort = () => reject(tx.error);
		});
		return result;
	};
	return {
		put: async (record) => void (await withStore('readwrite', (s) => s.put(record))),
		get: async (key) => (await withStore('readonly', (s) => s.get(key) as IDBRequest<T | undefined>)) ?? null,
		delete: async (key) => void (await withStore('readwrite', (s) => s.delete(key))),
		allByIndex: (index, value) => withStore('readonly', (s) => s.index(index).getAll(value) as IDBRequest<T[]>)
	};
}
