// Files picked for a form draft wait here until uploaded or taken out of the answer.

import { objectStore, type ObjectStore } from '$lib/offline/idb';

export interface StoredFile {
	/** client id ":" a random UUID */
	key: string;
	clientId: string;
	name: string;
	contentType: string;
	blob: Blob;
}

const SHAPE = { database: 'kowa-forms', version: 1, store: 'files', keyPath: 'key', indexes: ['clientId'] };

export function fileStore(factory?: () => IDBFactory): ObjectStore<StoredFile> {
	return objectStore<StoredFile>(SHAPE, factory);
}
