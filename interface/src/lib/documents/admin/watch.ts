// The five listeners of the documents screen, folded into one state the
// screen shows. A listener that fails marks only its own part unavailable.

import { cloud, collectionName, getDb } from '$lib/cloud/firebase';
import { where, type CloudQuerySnapshot } from '$lib/cloud/port';
import { streamsFromProfiles, type OlderTradeRecord, type Person, type WorkStream } from '../audience';
import { readComplianceDocument, readPerson, sortDocuments, type ComplianceDocument } from '../library';
import { indexAcknowledgments, readAcknowledgment, type AcknowledgmentIndex } from '../signatures';

export interface LibraryState {
	loading: boolean;
	error: string | null;
	documents: ComplianceDocument[];
	streams: WorkStream[];
	older: OlderTradeRecord[];
	/** null: the subcontractors could not be read. */
	people: Person[] | null;
	/** null: the acknowledgments could not be read. */
	signatures: AcknowledgmentIndex | null;
}

const entries = (snapshot: CloudQuerySnapshot) => snapshot.documents.map((d) => ({ id: d.id, data: d.data ?? {} }));

export function watchLibrary(report: (state: LibraryState) => void): () => void {
	const state: LibraryState = {
		loading: true,
		error: null,
		documents: [],
		...streamsFromProfiles([]),
		people: null,
		signatures: null
	};
	let port;
	try {
		port = cloud();
	} catch {
		report({ ...state, loading: false, error: 'Firebase not initialized' });
		return () => {};
	}
	let db;
	try {
		db = getDb();
	} catch {
		report({ ...state, loading: false, error: 'Database not available' });
		return () => {};
	}
	let subcontractors: { id: string; data: Record<string, unknown> }[] | null = null;
	let users: Map<string, Record<string, unknown>> | null = null;
	const people = () => {
		state.people = subcontractors && subcontractors.map(({ id, data }) => readPerson(id, data, users));
	};
	// Listeners answering in one go are heard together, before the screen is next
	// drawn: a later task would first draw the loading rows, then the list.
	let queued = false;
	let stopped = false;
	const send = () => {
		if (queued) return;
		queued = true;
		queueMicrotask(() => {
			queued = false;
			if (!stopped) report({ ...state });
		});
	};
	const listen = (collection: string, constraints: Parameters<typeof port.onQuery>[2], next: (s: CloudQuerySnapshot) => void, failed: () => void) =>
		port.onQuery(
			db,
			collection,
			constraints,
			{},
			(snapshot) => {
				next(snapshot);
				send();
			},
			(error) => {
				console.warn(`[Documents] ${collection} listener failed:`, error);
				failed();
				send();
			}
		);
	const stops = [
		listen(
			collectionName('complianceDocuments'),
			[],
			(s) => {
				state.documents = sortDocuments(entries(s).map(({ id, data }) => readComplianceDocument(id, data)));
				state.loading = false;
				state.error = null;
			},
			() => {
				state.loading = false;
				state.error = 'Could not load documents';
			}
		),
		listen(
			collectionName('tradeProfiles'),
			[],
			(s) => Object.assign(state, streamsFromProfiles(entries(s))),
			() => {}
		),
		listen(
			collectionName('subcontractors'),
			[],
			(s) => {
				subcontractors = entries(s);
				people();
			},
			() => {
				subcontractors = null;
				people();
			}
		),
		listen(
			collectionName('users'),
			[where('role', 'in', ['subcontractor', 'contractor'])],
			(s) => {
				users = new Map(entries(s).map(({ id, data }) => [id, data]));
				people();
			},
			() => {
				// Approval falls back to the subcontractor records.
				users = null;
				people();
			}
		),
		listen(
			collectionName('documentAcknowledgments'),
			[],
			(s) => (state.signatures = indexAcknowledgments(entries(s).map(({ data }) => readAcknowledgment(data)))),
			() => (state.signatures = null)
		)
	];
	return () => {
		stopped = true;
		stops.forEach((stop) => stop());
	};
}
