// A lead's latest call attempts, followed live: the store sends only the
// newest 50, so a lead called for years costs no more than a new one.

import { cloud, getDb, isFirebaseInitialized } from '$lib/cloud/firebase';
import { limit, orderBy, where } from '$lib/cloud/port';
import { readCallAttempt, type CallAttempt } from './readers';

export const ATTEMPTS_SHOWN = 50;

/** Follows the lead's attempts, newest first; returns the stop. Unreadable documents are left out. */
export function followLeadAttempts(leadId: string, next: (attempts: CallAttempt[]) => void, fail: (error: Error) => void): () => void {
	if (!isFirebaseInitialized()) {
		fail(new Error('Not connected to the database yet'));
		return () => {};
	}
	return cloud().onQuery(
		getDb(),
		'call_attempts',
		[where('leadId', '==', leadId), orderBy('dialStartedAt', 'desc'), limit(ATTEMPTS_SHOWN)],
		{},
		(snapshot) =>
			next(
				snapshot.documents
					.map((doc) => readCallAttempt(doc.path.split('/').pop() ?? '', doc.data))
					.filter((attempt): attempt is CallAttempt => attempt !== null)
			),
		fail
	);
}
