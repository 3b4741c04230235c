// Where the calendar comes from: the company's website when it serves the
// schedule and the role may manage bookings or leads, else the user's own
// diary in the document store, followed live.

import { hasPermission } from '$lib/access';
import { cloud, getDb, isFirebaseInitialized } from '$lib/cloud/firebase';
import { orderBy, where } from '$lib/cloud/port';
import { authorisedFetch, endpoints } from '$lib/website';
import { DIARY_COLLECTION, DIARY_DAYS_AHEAD, DIARY_DAYS_BACK, diaryItem } from './diary';
import { readRange, type ScheduleItem, type ScheduleRange } from './schedule';
import { reasonText } from '$lib/native';

export const NOT_SERVED = "The website doesn't serve the calendar to the app yet";
export const NO_STORE = 'Firebase not initialized';

export const usesWebsite = (hasWebsite: boolean, role: string | null | undefined) =>
	hasWebsite && (hasPermission(role, 'manage_bookings') || hasPermission(role, 'manage_leads'));

/** The sentence for a refused read: the body's message, else by status. */
export function refusalText(status: number, body: unknown): string {
	const message = body && typeof body === 'object' ? (body as { message?: unknown }).message : undefined;
	if (typeof message === 'string' && message.trim()) return message;
	return status === 404 ? NOT_SERVED : `The website answered ${status}`;
}

/** The schedule of the UK days `from` to `to`; rejects with the sentence to show. */
export async function readWebsiteRange(from: string, to: string, now: () => number = Date.now): Promise<ScheduleRange> {
	const response = await authorisedFetch(endpoints.calendar(from, to));
	const body = await response.json().catch(() => null);
	if (!response.ok) throw new Error(refusalText(response.status, body));
	const range = readRange(body, now());
	return { ...range, from: range.from || from, to: range.to || to };
}

const DAY_MS = 86_400_000;

/**
 * Follows the user's diary from 30 days ago to 60 days ahead, ordered by
 * start. Returns the function that stops it.
 */
export function followDiary(uid: string, now: number, next: (items: ScheduleItem[]) => void, failed: (message: string) => void): () => void {
	if (!isFirebaseInitialized()) {
		failed(NO_STORE);
		return () => {};
	}
	const port = cloud();
	try {
		return port.onQuery(
			getDb(),
			DIARY_COLLECTION,
			[
				where('subcontractorId', '==', uid),
				where('startTime', '>=', port.timestamp(now - DIARY_DAYS_BACK * DAY_MS)),
				where('startTime', '<=', port.timestamp(now + DIARY_DAYS_AHEAD * DAY_MS)),
				orderBy('startTime')
			],
			{},
			(snapshot) => next(snapshot.documents.flatMap((d) => (d.data ? (diaryItem(d.id, d.data) ?? []) : []))),
			(error) => failed(error.message)
		);
	} catch (error) {
		failed(reasonText(error));
		return () => {};
	}
}
