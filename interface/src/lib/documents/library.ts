// The compliance document library as the office sees it: documents read from
// the store, the people they reach and the figures of the documents screen.
// Pure: the screen feeds it the listeners' documents.

import { documentMillis } from '$lib/cloud/document-time';
import { capabilitiesOf, hasAudience, isApprovedRecord, isForEveryone, streamsOf, tradeListOfRecord, type Person, type WorkStream } from './audience';
import type { AcknowledgmentIndex } from './signatures';
import { dayMonthYear, instantOf } from '$lib/time/uk-dates';
import { text, texts } from '$lib/records/read';

export const CATEGORIES = [
	{ id: 'compliance', name: 'Compliance', icon: 'clipboard-check' },
	{ id: 'health-safety', name: 'Health & Safety', icon: 'shield-check' },
	{ id: 'contracts', name: 'Contracts', icon: 'file-signature' },
	{ id: 'training', name: 'Training', icon: 'medal' },
	{ id: 'certification', name: 'Certification', icon: 'award' },
	{ id: 'policies', name: 'Policies', icon: 'clipboard-list' },
	{ id: 'other', name: 'Other', icon: 'file-text' }
] as const;

export const categoryOf = (id: string) => CATEGORIES.find((c) => c.id === id) ?? CATEGORIES[CATEGORIES.length - 1];

export type ComplianceDocument = {
	id: string;
	title: string;
	description: string;
	category: string;
	fileUrl: string;
	fileName: string;
	storagePath: string | null;
	version: number;
	requiresAcknowledgment: boolean;
	tradeCategory?: string;
	requiredTrades: string[];
	requiredCapabilities: string[];
	isActive: boolean;
	/** Epoch ms, or null when no time could be read. */
	uploadedAt: number | null;
};

export function readComplianceDocument(id: string, data: Record<string, unknown>): ComplianceDocument {
	const uploadedAt = [data.uploadedAt, data.createdAt, data.uploadDate].map(documentMillis).find((ms) => ms !== null) ?? null;
	const document: ComplianceDocument = {
		id,
		title: text(data.title) || 'Untitled',
		description: text(data.description),
		category: text(data.category) || 'other',
		fileUrl: text(data.fileUrl),
		fileName: text(data.fileName),
		storagePath: text(data.storagePath) || null,
		version: typeof data.version === 'number' && Number.isFinite(data.version) ? data.version : 1,
		requiresAcknowledgment: data.requiresAcknowledgment !== false,
		requiredTrades: texts(data.requiredTrades),
		requiredCapabilities: texts(data.requiredCapabilities),
		isActive: data.isActive === true,
		uploadedAt
	};
	if (data.tradeCategory === 'general' || data.tradeCategory === 'trade_specific') document.tradeCategory = data.tradeCategory;
	return document;
}

/** Active first, then newest first. */
export function sortDocuments(documents: ComplianceDocument[]): ComplianceDocument[] {
	return documents.sort((a, b) => Number(b.isActive) - Number(a.isActive) || (b.uploadedAt ?? -Infinity) - (a.uploadedAt ?? -Infinity));
}

/** A person from a `subcontractors` record; approval from the user document of the same id when those could be read. */
export function readPerson(id: string, data: Record<string, unknown>, users: Map<string, Record<string, unknown>> | null): Person {
	const joined = [text(data.firstName), text(data.lastName)].filter(Boolean).join(' ');
	const user = users?.get(id);
	return {
		id,
		name: text(data.fullName) || joined || text(data.companyName) || text(data.email) || id,
		trades: tradeListOfRecord(data),
		approved: isApprovedRecord(user ?? data)
	};
}

export const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/**
 * The approved people, each with the streams and capabilities his trades
 * bring as bit masks, worked out once per snapshot: the screen asks who each
 * of hundreds of documents reaches among a thousand people.
 */
export function indexPeople(people: readonly Person[], streams: readonly WorkStream[]) {
	const bits = new Map<string, number>();
	const mask = (names: Iterable<string>, prefix: string) => {
		let m = 0;
		for (const name of names) {
			const key = prefix + name;
			let bit = bits.get(key);
			if (bit === undefined) bits.set(key, (bit = bits.size));
			// Past 31 names a mask cannot hold them all; `exact` then sends callers to the sets.
			if (bit < 31) m |= 1 << bit;
		}
		return m;
	};
	const entries = people
		.filter((p) => p.approved)
		.map((person) => {
			const own = streamsOf(person.trades, streams);
			const capabilities = capabilitiesOf(person.trades, streams);
			return { person, streams: own, capabilities, streamMask: mask(own, 's:'), capabilityMask: mask(capabilities, 'c:') };
		});
	const maskOf = (names: Iterable<string>, prefix: string) => {
		let m = 0;
		for (const name of names) {
			const bit = bits.get(prefix + name);
			if (bit !== undefined && bit < 31) m |= 1 << bit;
		}
		return m;
	};
	return { entries, exact: bits.size <= 31, maskOf };
}
export type PeopleIndex = ReturnType<typeof indexPeople>;

/** How many approved people a document reaches and, given its signers, how many of them signed. */
export function reachCount(document: ComplianceDocument, people: PeopleIndex, streams: readonly WorkStream[], signers?: ReadonlyMap<string, unknown>) {
	let reached = 0;
	let signed = 0;
	const everyone = isForEveryone(document);
	const wanted = everyone ? new Set<string>() : streamsOf(document.requiredTrades, streams);
	const streamMask = people.maskOf(wanted, 's:');
	const capabilityMask = people.maskOf(document.requiredCapabilities, 'c:');
	for (const p of people.entries) {
		const hit =
			everyone ||
			(people.exact
				? (p.streamMask & streamMask) !== 0 || (p.capabilityMask & capabilityMask) !== 0
				: [...wanted].some((s) => p.streams.has(s)) || document.requiredCapabilities.some((c) => p.capabilities.has(c)));
		if (!hit) continue;
		reached++;
		if (signers?.has(p.person.id)) signed++;
	}
	return { reached, signed };
}

/** The approved people a document reaches, over an index of them. */
export function reachedBy(document: ComplianceDocument, people: PeopleIndex, streams: readonly WorkStream[]): Person[] {
	if (isForEveryone(document)) return people.entries.map((p) => p.person);
	const wanted = [...streamsOf(document.requiredTrades, streams)];
	const capabilities = document.requiredCapabilities;
	return people.entries.filter((p) => wanted.some((s) => p.streams.has(s)) || capabilities.some((c) => p.capabilities.has(c))).map((p) => p.person);
}

const aims = new WeakMap<ComplianceDocument, Set<string>>();

/**
 * The streams a document is aimed at (as `targetsStream` decides), worked out
 * once per document read: the filter's counts ask it for every stream.
 */
export function targetedStreams(document: ComplianceDocument, streams: readonly WorkStream[]): Set<string> {
	let aimed = aims.get(document);
	if (aimed) return aimed;
	aimed = new Set();
	if (!isForEveryone(document)) {
		const wanted = streamsOf(document.requiredTrades, streams);
		for (const stream of streams) {
			if (wanted.has(stream.slug) || document.requiredCapabilities.some((c) => stream.capabilities.includes(c))) aimed.add(stream.slug);
		}
	}
	aims.set(document, aimed);
	return aimed;
}

export type Filter = 'all' | 'everyone' | 'capability' | 'nobody' | 'off' | `stream:${string}`;

export function matchesFilter(document: ComplianceDocument, filter: Filter, streams: readonly WorkStream[]): boolean {
	if (filter === 'all') return true;
	if (filter === 'off') return !document.isActive;
	if (!document.isActive) return false;
	if (filter === 'everyone') return isForEveryone(document);
	if (filter === 'capability') return !isForEveryone(document) && document.requiredCapabilities.length > 0;
	if (filter === 'nobody') return !hasAudience(document);
	return targetedStreams(document, streams).has(filter.slice('stream:'.length));
}

export function matchesSearch(document: ComplianceDocument, search: string): boolean {
	const wanted = search.trim().toLowerCase();
	return !wanted || document.title.toLowerCase().includes(wanted) || document.description.toLowerCase().includes(wanted);
}

export interface FilterOption {
	value: Filter;
	label: string;
	count: number;
	disabled: boolean;
}

/** The "Shown to" choices in their groups, each labelled with its count. */
export function filterOptions(documents: readonly ComplianceDocument[], streams: readonly WorkStream[], selected: Filter) {
	const option = (value: Filter, label: string, emptyMark = false): FilterOption => {
		const count = documents.filter((d) => matchesFilter(d, value, streams)).length;
		const none = emptyMark && count === 0;
		return { value, label: `${label} ${none ? '(none)' : `(${count})`}`, count, disabled: none && selected !== value };
	};
	const nobody = option('nobody', 'Reaches nobody');
	return {
		top: [option('all', 'All documents'), option('everyone', 'Everyone')],
		streams: streams.map((s) => option(`stream:${s.slug}`, s.label, true)),
		other: [option('capability', 'By capability'), ...(nobody.count > 0 ? [nobody] : []), option('off', 'Switched off')]
	};
}

/** The head's document line. */
export function documentsLine(documents: readonly ComplianceDocument[]): string {
	const active = documents.filter((d) => d.isActive).length;
	const off = documents.length - active;
	const withoutFile = documents.filter((d) => !d.fileUrl).length;
	return (
		`${plural(documents.length, 'document', 'documents')}: ${active} in use` +
		(off > 0 ? `, ${off} switched off` : '') +
		(withoutFile > 0 ? `, ${withoutFile} without a file` : '')
	);
}

/** The head's people line; null people could not be read. */
export function peopleLine(people: readonly Person[] | null): string {
	if (!people) return 'subcontractor list unavailable';
	const approved = people.filter((p) => p.approved).length;
	const waiting = people.length - approved;
	return plural(approved, 'approved subcontractor', 'approved subcontractors') + (waiting > 0 ? ` (${waiting} more not approved, so not counted)` : '');
}

export function nobodyWarning(n: number): string {
	return n === 1
		? '1 document targets no stream or capability, so it reaches nobody. Show it.'
		: `${n} documents target no stream or capability, so they reach nobody. Show them.`;
}

/** A row's reach, "<n> people, <s> signed", or null when it cannot be counted. */
export function reachLine(
	document: ComplianceDocument,
	people: PeopleIndex | null,
	streams: readonly WorkStream[],
	signatures: AcknowledgmentIndex | null
): string | null {
	if (!people || !document.isActive || !hasAudience(document)) return null;
	const users = signatures?.get(document.id);
	const { reached, signed } = reachCount(document, people, streams, users);
	let line = plural(reached, 'person', 'people');
	if (document.requiresAcknowledgment && signatures && reached > 0) line += `, ${signed} signed`;
	return line;
}

/** "5 Mar 2026", or "just now" when unknown. */
export const addedDate = (ms: number | null) => (ms === null ? 'just now' : dayMonthYear(ms));
export const shortDate = (iso: string | null) => {
	const at = instantOf(iso);
	return at === null ? '' : dayMonthYear(at);
};
