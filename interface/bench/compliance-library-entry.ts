// The benchmark's entry: a library of documents, people and acknowledgments,
// and every figure the documents screen works out from them.

import { BUILT_IN_STREAMS, hasAudience } from '$lib/documents/audience';
import { documentsLine, filterOptions, indexPeople, peopleLine, reachLine, readComplianceDocument, readPerson, sortDocuments } from '$lib/documents/library';
import { indexAcknowledgments, signaturesOf, type Acknowledgment } from '$lib/documents/signatures';

const TRADES = ['ashp', 'Electrician', 'solar_installer', 'Plumber', 'roofer', 'ev', 'mvhr', 'tiler'];
const CAPABILITIES = ['gas', 'electrical_safety', 'working_at_height', 'fgas'];

export function library(documents: number, people: number, acknowledgments: number) {
	const docs = Array.from({ length: documents }, (_, i) => ({
		id: `d${i}`,
		data: {
			title: `Document ${i}`,
			isActive: i % 7 !== 0,
			fileUrl: i % 11 ? 'https://files.test/x.pdf' : '',
			uploadedAt: `2026-0${1 + (i % 9)}-1${i % 10}T10:00:00.000Z`,
			...(i % 5 === 0
				? { tradeCategory: 'general' }
				: { tradeCategory: 'trade_specific', requiredTrades: [BUILT_IN_STREAMS[i % 10].slug], requiredCapabilities: i % 3 ? [] : [CAPABILITIES[i % 4]] })
		}
	}));
	const records = Array.from({ length: people }, (_, i) => ({
		id: `p${i}`,
		data: { fullName: `Person ${i}`, trades: [TRADES[i % 8], TRADES[(i * 3) % 8]], approvalStatus: i % 6 ? 'approved' : 'pending' }
	}));
	const acks: Acknowledgment[] = Array.from({ length: acknowledgments }, (_, i) => ({
		userId: `p${(i * 7) % people}`,
		documentId: `d${i % documents}`,
		acknowledgedAt: `2026-0${1 + (i % 9)}-0${1 + (i % 9)}T10:00:00.000Z`
	}));
	return { docs, records, acks };
}

/** Every figure of the screen: the head, the filter counts and each row's reach and signatures. */
export function figures({ docs, records, acks }: ReturnType<typeof library>): number {
	const streams = BUILT_IN_STREAMS;
	const documents = sortDocuments(docs.map(({ id, data }) => readComplianceDocument(id, data)));
	const people = records.map(({ id, data }) => readPerson(id, data, null));
	const signatures = indexAcknowledgments(acks);
	const index = indexPeople(people, streams);
	let length = documentsLine(documents).length + peopleLine(people).length;
	const options = filterOptions(documents, streams, 'all');
	length += options.top.length + options.streams.length + options.other.length;
	length += documents.filter((d) => d.isActive && !hasAudience(d)).length;
	for (const document of documents) length += reachLine(document, index, streams, signatures)?.length ?? 0;
	return length;
}

export function signatures({ records, acks }: ReturnType<typeof library>): number {
	const people = records.map(({ id, data }) => readPerson(id, data, null));
	return signaturesOf('d1', people, acks).signed.length;
}
