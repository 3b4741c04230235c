import { describe, expect, it } from 'vitest';
import { BUILT_IN_STREAMS, targetsStream } from './audience';
import {
	documentsLine,
	filterOptions,
	indexPeople,
	matchesFilter,
	peopleLine,
	readComplianceDocument,
	readPerson,
	reachCount,
	reachLine,
	sortDocuments,
	targetedStreams
} from './library';
import { chunks, contentTypeOf, groupChanges, groupProblem, groupReport, pickedName, storagePathFor } from './editing';
import { indexAcknowledgments, readAcknowledgment, signaturesOf } from './signatures';

const streams = BUILT_IN_STREAMS;
const doc = (id: string, data: Record<string, unknown>) => readComplianceDocument(id, { isActive: true, fileUrl: 'https://x/f', ...data });

describe('compliance documents as read', () => {
	it('takes the defaults for missing and mistyped fields', () => {
		expect(readComplianceDocument('d1', { requiredTrades: 'solar', isActive: 'true', version: '2', createdAt: '2026-03-05T10:00:00Z' })).toEqual({
			id: 'd1',
			title: 'Untitled',
			description: '',
			category: 'other',
			fileUrl: '',
			fileName: '',
			storagePath: null,
			version: 1,
			requiresAcknowledgment: true,
			requiredTrades: [],
			requiredCapabilities: [],
			isActive: false,
			uploadedAt: Date.parse('2026-03-05T10:00:00Z')
		});
	});

	it('lists active documents first, then the newest', () => {
		const listed = sortDocuments([
			doc('old', { uploadedAt: 1000 }),
			doc('off', { isActive: false, uploadedAt: 9000 }),
			doc('new', { uploadedAt: 5000 }),
			doc('undated', {})
		]);
		expect(listed.map((d) => d.id)).toEqual(['new', 'old', 'undated', 'off']);
	});

	it('reads a person’s approval from his user document when those could be read', () => {
		const record = { firstName: 'Ann', lastName: 'Lee', trade: 'ashp', approvalStatus: 'approved' };
		expect(readPerson('p1', record, null)).toEqual({ id: 'p1', name: 'Ann Lee', trades: ['ashp'], approved: true });
		expect(readPerson('p1', record, new Map([['p1', { approvalStatus: 'pending' }]])).approved).toBe(false);
		expect(readPerson('p2', { companyName: 'Lee Ltd' }, new Map()).name).toBe('Lee Ltd');
	});
});

describe('the documents screen’s figures', () => {
	const documents = [
		doc('all', { tradeCategory: 'general' }),
		doc('solar', { tradeCategory: 'trade_specific', requiredTrades: ['solar'] }),
		doc('gas', { tradeCategory: 'trade_specific', requiredCapabilities: ['gas'] }),
		doc('none', { tradeCategory: 'trade_specific' }),
		doc('off', { isActive: false, fileUrl: '' })
	];

	it('counts each "Shown to" choice, marking empty streams', () => {
		const options = filterOptions(documents, streams, 'all');
		expect(options.top.map((o) => o.label)).toEqual(['All documents (5)', 'Everyone (1)']);
		expect(options.other.map((o) => o.label)).toEqual(['By capability (1)', 'Reaches nobody (1)', 'Switched off (1)']);
		const byStream = Object.fromEntries(options.streams.map((o) => [o.value, [o.label, o.disabled]]));
		expect(byStream['stream:solar']).toEqual(['Solar PV (1)', false]);
		expect(byStream['stream:heat_pump']).toEqual(['Air Source Heat Pump (1)', false]);
		expect(byStream['stream:ev_charger']).toEqual(['EV Charger (none)', true]);
		// A selected empty stream stays choosable; "Reaches nobody" is offered only when some do.
		expect(filterOptions(documents, streams, 'stream:ev_charger').streams.find((o) => o.value === 'stream:ev_charger')?.disabled).toBe(false);
		expect(filterOptions(documents.slice(0, 3), streams, 'all').other.map((o) => o.value)).toEqual(['capability', 'off']);
	});

	it('shows a switched-off document under "Switched off" only', () => {
		const off = doc('x', { isActive: false, tradeCategory: 'general' });
		expect(['all', 'off', 'everyone', 'nobody', 'stream:solar'].filter((f) => matchesFilter(off, f as never, streams))).toEqual(['all', 'off']);
	});

	it('writes the head lines', () => {
		expect(documentsLine(documents)).toBe('5 documents: 4 in use, 1 switched off, 1 without a file');
		expect(documentsLine([documents[0]])).toBe('1 document: 1 in use');
		expect(peopleLine(null)).toBe('subcontractor list unavailable');
		expect(
			peopleLine([
				{ id: 'a', name: 'A', trades: [], approved: true },
				{ id: 'b', name: 'B', trades: [], approved: false }
			])
		).toBe('1 approved subcontractor (1 more not approved, so not counted)');
	});

	it('counts a row’s reach and signatures', () => {
		const people = indexPeople(
			[
				{ id: 'a', name: 'A', trades: ['Plumber'], approved: true },
				{ id: 'b', name: 'B', trades: ['ashp'], approved: true },
				{ id: 'c', name: 'C', trades: ['ashp'], approved: false }
			],
			streams
		);
		const signed = indexAcknowledgments([{ userId: 'b', documentId: 'gas', acknowledgedAt: null }]);
		expect(reachLine(documents[2], people, streams, signed)).toBe('2 people, 1 signed');
		expect(reachLine(documents[2], people, streams, null)).toBe('2 people');
		expect(reachLine(documents[1], people, streams, signed)).toBe('0 people');
		expect(reachLine(documents[3], people, streams, signed)).toBeNull();
		expect(reachLine(documents[2], null, streams, signed)).toBeNull();
	});
});

describe('signatures', () => {
	const people = [
		{ id: 'a', name: 'A', trades: [], approved: true },
		{ id: 'b', name: 'B', trades: [], approved: true }
	];
	it('keeps each user’s earliest signature, ignores records without a user and counts the others', () => {
		const acknowledgments = [
			{ userId: 'a', documentId: 'd', acknowledgedAt: '2026-03-05T10:00:00.000Z' },
			{ userId: 'a', documentId: 'd', acknowledgedAt: '2026-03-01T10:00:00.000Z' },
			{ userId: '', documentId: 'd', acknowledgedAt: '2026-01-01T10:00:00.000Z' },
			{ userId: 'z', documentId: 'd', acknowledgedAt: null },
			{ userId: 'b', documentId: 'other', acknowledgedAt: '2026-03-01T10:00:00.000Z' }
		];
		const expected = { signed: [{ person: people[0], at: '2026-03-01T10:00:00.000Z' }], unsigned: [people[1]], fromOthers: 1 };
		expect(signaturesOf('d', people, acknowledgments)).toEqual(expected);
		expect(signaturesOf('d', people, indexAcknowledgments(acknowledgments))).toEqual(expected);
	});

	it('reads acknowledgment records of any time form', () => {
		expect(readAcknowledgment({ userId: 'a', documentId: 7, acknowledgedAt: { seconds: 0 } })).toEqual({
			userId: 'a',
			documentId: '',
			acknowledgedAt: '1970-01-01T00:00:00.000Z'
		});
	});
});

describe('editing the library', () => {
	it.each([
		['/home/me/Docs/H&S policy (v2).PDF', 'H&S policy (v2).PDF', 'application/pdf', 'compliance-documents/7_H_S_policy__v2_.PDF'],
		['C:\\scans\\gas.jpeg', 'gas.jpeg', 'image/jpeg', 'compliance-documents/7_gas.jpeg'],
		['/tmp/notes.txt', 'notes.txt', null, 'compliance-documents/7_notes.txt'],
		['/', 'document', null, 'compliance-documents/7_document']
	])('picks %s', (path, name, type, stored) => {
		expect([pickedName(path), contentTypeOf(pickedName(path)), storagePathFor(7, pickedName(path))]).toEqual([name, type, stored]);
	});

	it('edits together: audience, signing, and switching on only documents with a file', () => {
		const withFile = doc('f', {});
		const without = doc('n', { fileUrl: '' });
		const { changes, keptOff } = groupChanges([withFile, without], { audience: { kind: 'everyone' }, signing: 'reference', active: 'on' }, streams);
		expect(changes).toEqual([
			{ id: 'f', fields: { tradeCategory: 'general', requiredTrades: [], requiredCapabilities: [], requiresAcknowledgment: false, isActive: true } },
			{ id: 'n', fields: { tradeCategory: 'general', requiredTrades: [], requiredCapabilities: [], requiresAcknowledgment: false } }
		]);
		expect(keptOff).toBe(1);
		expect(groupChanges([without], { audience: 'leave', signing: 'leave', active: 'on' }, streams)).toEqual({ changes: [], keptOff: 1 });
		expect(groupReport(1, 1)).toBe('1 document updated; 1 without a file stayed switched off');
	});

	it.each([
		[{ audience: 'leave', signing: 'leave', active: 'leave' }, 'Choose something to change.'],
		[
			{ audience: { kind: 'chosen', trades: [], capabilities: [] }, signing: 'must', active: 'leave' },
			'Pick at least one work stream or capability, or choose Everyone.'
		],
		[{ audience: 'leave', signing: 'leave', active: 'off' }, null]
	] as const)('finds the group edit’s problem', (choice, problem) => {
		expect(groupProblem(choice as never)).toBe(problem);
	});

	it('writes in batches of at most 450', () => {
		expect(chunks(Array.from({ length: 1000 }, (_, i) => i)).map((c) => c.length)).toEqual([450, 450, 100]);
	});
});

describe('the streams a document is aimed at', () => {
	it.each([
		['everyone: no stream in particular', { tradeCategory: 'general' }, []],
		['an alias and a building trade', { tradeCategory: 'trade_specific', requiredTrades: ['ashp', 'Electrician'] }, ['heat_pump', 'building_services']],
		[
			'the streams that bring a capability',
			{ tradeCategory: 'trade_specific', requiredCapabilities: ['working_at_height', 'fgas'] },
			['solar', 'ventilation', 'loft_insulation', 'air_conditioning']
		],
		['an unknown trade: none', { tradeCategory: 'trade_specific', requiredTrades: ['astronaut'] }, []]
	])('%s, read alike by the list and the per-stream check', (_, data, streams) => {
		const document = readComplianceDocument('d1', data);
		expect([...targetedStreams(document, BUILT_IN_STREAMS)]).toEqual(streams);
		expect(BUILT_IN_STREAMS.filter((s) => targetsStream(document, s)).map((s) => s.slug)).toEqual(streams);
	});
});

describe('counting reach over many names', () => {
	it('counts the same with bit masks as with sets, past 31 names too', () => {
		const many = Array.from({ length: 40 }, (_, i) => ({ slug: `s${i}`, label: `S${i}`, capabilities: [`c${i}`], aliases: [] }));
		const people = many.map((s, i) => ({ id: `p${i}`, name: `P${i}`, trades: [s.slug], approved: true }));
		const wide = indexPeople(people, many);
		const narrow = indexPeople(people.slice(0, 10), many);
		expect([wide.exact, narrow.exact]).toEqual([false, true]);
		const document = readComplianceDocument('d', { tradeCategory: 'trade_specific', requiredTrades: ['s3'], requiredCapabilities: ['c5', 'c35'] });
		const signers = new Map([['p3', 1]]);
		expect(reachCount(document, wide, many, signers)).toEqual({ reached: 3, signed: 1 });
		expect(reachCount(document, narrow, many, signers)).toEqual({ reached: 2, signed: 1 });
	});
});
