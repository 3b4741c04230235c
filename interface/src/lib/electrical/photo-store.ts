// Board photos taken without signal wait here, one record per picture, until
// the outbox has uploaded them.

import { objectStore, type ObjectStore } from '$lib/offline/idb';

export interface StoredPhoto {
	/** request id ":" board id ":" a device-made id */
	key: string;
	formId: string;
	boardId: string;
	blob: Blob;
}

const SHAPE = { database: 'kowa-test-results', version: 1, store: 'photos', keyPath: 'key', indexes: ['formId'] };

export function photoStore(factory?: () => IDBFactory) {
	const store: ObjectStore<StoredPhoto> = objectStore<StoredPhoto>(SHAPE, factory);
	return {
		add: (formId: string, boardId: string, localId: string, blob: Blob) => store.put({ key: `${formId}:${boardId}:${localId}`, formId, boardId, blob }),
		/** The request's waiting photos, in the order they were taken. */
		list: async (formId: string) => (await store.allByIndex('formId', formId)).sort((a, b) => (a.key < b.key ? -1 : 1)),
		remove: (key: string) => store.delete(key)
	};
}

export type PhotoStore = ReturnType<typeof photoStore>;
