// Who has signed a compliance document: each user's earliest acknowledgment
// of it, split into the people it reaches who signed and who did not.

import { documentIso } from '$lib/cloud/document-time';
import type { Person } from './audience';

export interface Acknowledgment {
	userId: string;
	documentId: string;
	/** ISO text, or null when the record has no readable time. */
	acknowledgedAt: string | null;
}

/** Signing users of each document, with the earliest time each signed. */
export type AcknowledgmentIndex = Map<string, Map<string, string | null>>;

// Times are ISO text of one form (see readAcknowledgment), so text order is time order.
const earlier = (a: string | null, b: string | null) => (a === null ? b : b === null ? a : b < a ? b : a);

/** One pass over the acknowledgments; records without a user are ignored. */
export function indexAcknowledgments(acknowledgments: readonly Acknowledgment[]): AcknowledgmentIndex {
	const index: AcknowledgmentIndex = new Map();
	for (const { userId, documentId, acknowledgedAt } of acknowledgments) {
		if (!userId) continue;
		let users = index.get(documentId);
		if (!users) index.set(documentId, (users = new Map()));
		users.set(userId, users.has(userId) ? earlier(users.get(userId) ?? null, acknowledgedAt) : acknowledgedAt);
	}
	return index;
}

export interface Signatures {
	signed: { person: Person; at: string | null }[];
	unsigned: Person[];
	/** Signing users who are not among the people. */
	fromOthers: number;
}

export function signaturesOf(documentId: string, people: readonly Person[], acknowledgments: readonly Acknowledgment[] | AcknowledgmentIndex): Signatures {
	const index = acknowledgments instanceof Map ? acknowledgments : indexAcknowledgments(acknowledgments.filter((a) => a.documentId === documentId));
	const users = index.get(documentId) ?? new Map<string, string | null>();
	const signed: Signatures['signed'] = [];
	const unsigned: Person[] = [];
	const counted = new Set<string>();
	for (const person of people) {
		if (users.has(person.id)) {
			signed.push({ person, at: users.get(person.id) ?? null });
			counted.add(person.id);
		} else unsigned.push(person);
	}
	return { signed, unsigned, fromOthers: users.size - counted.size };
}

/** An acknowledgment record as read from the store. */
export function readAcknowledgment(data: Record<string, unknown>): Acknowledgment {
	return {
		userId: typeof data.userId === 'string' ? data.userId : '',
		documentId: typeof data.documentId === 'string' ? data.documentId : '',
		acknowledgedAt: documentIso(data.acknowledgedAt) || null
	};
}
