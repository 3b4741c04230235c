// Waiting for the page's document store: the office screens may open before
// the sign-in has brought it up.

import { isFirebaseInitialized } from '$lib/cloud/firebase';

export const STORE_WAIT_MS = 10_000;
const STORE_POLL_MS = 250;

/** Tests at once, then every 250 ms; false when the store is still not up after the wait. */
export async function storeReady(waitMs = STORE_WAIT_MS): Promise<boolean> {
	const until = Date.now() + waitMs;
	while (!isFirebaseInitialized()) {
		if (Date.now() >= until) return false;
		await new Promise((wake) => setTimeout(wake, STORE_POLL_MS));
	}
	return true;
}

export { storeOrError } from '$lib/subcontractors/accounts';
