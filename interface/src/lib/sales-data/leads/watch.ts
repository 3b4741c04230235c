// Watching one lead document, and reading one through the lead index. The
// listener hears metadata changes too, so an answer from the device's cache
// is followed by the server's.
//
// States: loading first; then ready {lead} while the document exists; when it
// does not, offline (the cache answered and the browser is offline), loading
// (the cache answered, the server has yet to), or missing (the server said
// so); a failed listener gives offline when offline, else error {message}.

import { cloud, documentPath, getDb } from '$lib/cloud/firebase';
import type { CloudDocument } from '$lib/cloud/port';
import { leadCollectionOf, leadFromDocument, type LeadCollection, type LeadRecord } from './record';
import { reasonText } from '$lib/native';

export type LeadWatch =
	{ state: 'loading' } | { state: 'ready'; lead: LeadRecord } | { state: 'offline' } | { state: 'missing' } | { state: 'error'; message: string };

const browserOffline = () => typeof navigator !== 'undefined' && navigator.onLine === false;
const leadPath = (collection: LeadCollection, id: string) => `${collection}/${encodeURIComponent(id)}`;

/** Where a lead lives and whether it was reached, from its index document. */
async function indexOf(leadId: string): Promise<CloudDocument> {
	return cloud().getDoc(getDb(), documentPath('leadIndex', leadId));
}

export function watchLead(leadId: string, collection: string | null, listener: (state: LeadWatch) => void): () => void {
	let stopped = false;
	let stopListening: (() => void) | null = null;
	const failed = (error: unknown) => {
		if (!stopped) listener(browserOffline() ? { state: 'offline' } : { state: 'error', message: reasonText(error) });
	};

	const listen = (where: LeadCollection, reached: boolean) => {
		stopListening = cloud().onDoc(
			getDb(),
			leadPath(where, leadId),
			{ includeMetadata: true },
			(document) => {
				if (stopped) return;
				if (document.exists) listener({ state: 'ready', lead: leadFromDocument(leadId, document.data, where, reached) });
				else if (document.metadata.fromCache) listener(browserOffline() ? { state: 'offline' } : { state: 'loading' });
				else listener({ state: 'missing' });
			},
			failed
		);
	};

	listener({ state: 'loading' });
	if (collection) listen(leadCollectionOf(collection), false);
	else {
		indexOf(leadId).then((index) => {
			if (!stopped) listen(leadCollectionOf(index.data?.collection), index.data?.reached === true);
		}, failed);
	}
	return () => {
		stopped = true;
		stopListening?.();
	};
}

/** A lead read from its index document; null when there is none. */
export async function getLead(leadId: string): Promise<LeadRecord | null> {
	const index = await indexOf(leadId);
	if (!index.exists || !index.data) return null;
	return leadFromDocument(leadId, index.data, index.data.collection, index.data.reached === true);
}
