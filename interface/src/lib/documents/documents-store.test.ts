import { get } from 'svelte/store';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installMockBridge } from '$lib/native/mock-bridge.js';
import { installMockCloud } from '$lib/cloud/mock-cloud.js';
import { authSession, cloudScript, firebaseConfig, PASSWORD } from '$lib/native/mock-replies.js';
import { until } from '$lib/testing/until';
import { appliesTo, complianceDocumentOf, formatSize, profileOf, userDocumentOf } from './records';
import { refusal } from './upload/send';
import { freshSession } from '$lib/testing/fresh-session';

// The first import compiles the whole module graph: once, outside every case's time limit.
await import('$lib/session');

const UID = 'u-subcontractor';

describe('reading stored documents', () => {
	it('reads missing and mistyped fields as their defaults', () => {
		expect(complianceDocumentOf('d', { title: 7, isActive: 'yes', version: 2, requiredTrades: 'solar', tradeCategory: 'odd' }, Date.UTC(2026, 0, 1))).toEqual({
			id: 'd',
			title: 'Untitled Document',
			description: '',
			category: 'general',
			fileUrl: '',
			fileName: '',
			uploadedBy: '',
			uploadedAt: '2026-01-01T00:00:00.000Z',
			isActive: true,
			version: '2',
			requiresAcknowledgment: true,
			requiredTrades: [],
			requiredCapabilities: [],
			expiryDate: '',
			tags: []
		});
		expect(complianceDocumentOf('d', { createdAt: { seconds: 1767225600 } }).uploadedAt).toBe('2026-01-01T00:00:00.000Z');
		expect(userDocumentOf('u', { userId: 'x', category: 'insurance', fileName: 'a.pdf', fileSize: -3 })).toMatchObject({
			userId: 'x',
			documentType: 'insurance',
			title: 'a.pdf',
			fileSize: 0,
			mimeType: 'application/octet-stream',
			status: 'pending'
		});
		expect(profileOf({ trades: ['', ' '], tradeType: 'solar', firstName: 'Ann', lastName: 'Lee', company: 'Lee Ltd' })).toEqual({
			trades: ['solar'],
			name: 'Ann Lee',
			company: 'Lee Ltd'
		});
		expect(profileOf(null)).toEqual({ trades: [], name: '', company: '' });
	});

	it.each([
		['general', { tradeCategory: 'general' }, [], true],
		['no category', {}, [], true],
		['switched off', { isActive: false }, ['solar'], false],
		['a trade of his', { tradeCategory: 'trade_specific', requiredTrades: ['solar'] }, ['solar_installer'], true],
		['another trade', { tradeCategory: 'trade_specific', requiredTrades: ['solar'] }, ['plumber'], false],
		['a capability his trade needs', { tradeCategory: 'trade_specific', requiredCapabilities: ['gas'] }, ['plumber'], true],
		['aimed at nobody', { tradeCategory: 'trade_specific' }, ['solar', 'plumber'], false]
	])('a document %s applies: %s', (_, fields, trades, applies) => {
		expect(appliesTo(complianceDocumentOf('d', fields), trades)).toBe(applies);
	});

	it.each([
		[0, '0 B'],
		[1023, '1023 B'],
		[1024, '1 KB'],
		[1536, '1.5 KB'],
		[1_048_576, '1 MB'],
		[5 * 1024 ** 4, '5120 GB'],
		[Number.NaN, '0 B']
	])('%s bytes read %s', (bytes, text) => {
		expect(formatSize(bytes)).toBe(text);
	});

	it.each([
		[10_485_759, 'application/pdf', null],
		[10_485_760, 'application/pdf', 'File too large. Maximum size is 10MB'],
		[10, 'text/html', expect.stringMatching(/^File type not allowed\. Allowed types: application\/pdf, image\/jpeg, /)]
	])('a file of %s bytes typed %s is refused with %s', (size, type, error) => {
		expect(refusal({ size, type })).toEqual(error);
	});
});

let cloud: ReturnType<typeof installMockCloud>;

/** A page load signed in as a subcontractor, the cloud holding `documents`. */
async function signIn(documents: Record<string, unknown> = {}, project: Record<string, unknown> = {}) {
	vi.resetModules();
	installMockBridge(window, {
		commands: { login: { ok: authSession('subcontractor') }, get_firebase_config: { ok: firebaseConfig }, logout: { ok: null } }
	});
	const script = cloudScript(['subcontractor'], project);
	Object.assign(script.projects['halvern-v3'].documents, documents);
	cloud = installMockCloud(window, script);
	const session = await freshSession();
	const store = await import('./documents-store');
	const toast = await import('$lib/ui/toast');
	await session.login('subcontractor@morvelenergy.co.uk', PASSWORD, 'morvel-direct');
	await until(session.webviewSignedIn, Boolean);
	await until((await import('$lib/realtime/stores')).subscriptionsReady, Boolean);
	return { store, toast };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
const acknowledgementsOf = (documentId: string) =>
	cloud.documents('documentAcknowledgments').filter((a) => a.data.userId === UID && a.data.documentId === documentId);

const policy = (title: string, fields: Record<string, unknown> = {}) => ({ title, isActive: true, fileUrl: 'https://files.test/p.pdf', ...fields });

afterEach(() => {
	vi.useRealTimers();
	delete window.__SOLVARO_CLOUD__;
});

describe('the documents store', () => {
	it('loads what applies to his trade, newest first, with his signatures and uploads of both collections', async () => {
		const { store } = await signIn(
			{
				[`subcontractors/${UID}`]: { trade: 'solar_installer', fullName: 'Sol Panel' },
				'complianceDocuments/old': policy('Old rules', { uploadedAt: '2026-01-01T00:00:00Z' }),
				'complianceDocuments/new': policy('Roof work', { uploadedAt: '2026-02-01T00:00:00Z', tradeCategory: 'trade_specific', requiredTrades: ['solar'] }),
				'complianceDocuments/gas': policy('Gas', { tradeCategory: 'trade_specific', requiredCapabilities: ['gas'] }),
				'complianceDocuments/nobody': policy('Forgotten', { tradeCategory: 'trade_specific' }),
				'complianceDocuments/off': policy('Off', { isActive: false }),
				'documentAcknowledgments/a1': { userId: UID, documentId: 'old', acknowledgedAt: '2026-01-02T00:00:00Z' },
				// Without an upload time: left out of the ordered query, kept by the unordered one.
				'subcontractorDocuments/s1': { subcontractorId: UID, title: 'Insurance' },
				'subcontractorDocuments/s2': { subcontractorId: UID, title: 'Gas card', uploadedAt: '2026-03-01T00:00:00Z' },
				'user_documents/l1': { userId: UID, title: 'Older upload', uploadedAt: '2026-02-15T00:00:00Z' },
				'user_documents/other': { userId: 'someone-else', title: 'Not his' }
			},
			{ queryErrors: { subcontractorDocuments: 'failed-precondition' } }
		);
		// Every query of the collection is refused here; its listener is left to the page.
		await store.loadDocuments(UID);
		const state = get(store.documentsState);
		expect(state.error).toBeNull();
		expect(state.documents.map((d) => d.title)).toEqual(['Roof work', 'Old rules']);
		expect(get(store.pendingDocuments).map((d) => d.id)).toEqual(['new']);
		expect(get(store.documentCounts)).toEqual({ total: 2, pending: 1, acknowledged: 1, userUploads: 1 });
		expect(state.userDocuments.map((d) => d.title)).toEqual(['Older upload']);
		expect(state.profile.name).toBe('Sol Panel');
	});

	it('still lists his uploads, sorted, when only the ordered query is refused', async () => {
		const { store } = await signIn({
			'subcontractorDocuments/s1': { subcontractorId: UID, title: 'Undated' },
			'subcontractorDocuments/s2': { subcontractorId: UID, title: 'March', uploadedAt: '2026-03-01T00:00:00Z' },
			'subcontractorDocuments/s3': { subcontractorId: UID, title: 'April', uploadedAt: { seconds: 1775000000 } },
			'user_documents/l1': { userId: UID, title: 'February', uploadedAt: '2026-02-15T00:00:00Z' }
		});
		const port = window.__SOLVARO_CLOUD__!;
		const getDocs = port.getDocs;
		port.getDocs = (db, collection, constraints, options) =>
			constraints.some((c) => c.kind === 'orderBy') && collection !== 'documentAcknowledgments'
				? Promise.reject(Object.assign(new Error('The query requires an index.'), { code: 'failed-precondition' }))
				: getDocs(db, collection, constraints, options);
		await store.loadDocuments(UID);
		expect(get(store.documentsState).userDocuments.map((d) => d.title)).toEqual(['April', 'March', 'February', 'Undated']);
	});

	it('signs once, moves the document, and catches up the compliance record', async () => {
		const { store } = await signIn({
			'complianceDocuments/d1': policy('Site rules'),
			'complianceDocuments/d2': policy('Ladders'),
			'documentAcknowledgments/a0': { userId: UID, documentId: 'd2', acknowledgedAt: '2026-01-02T00:00:00Z' },
			[`subcontractorCompliance/${UID}`]: { userId: UID, acknowledgedDocuments: ['d2'], complianceStatus: 'partial' }
		});
		await store.loadDocuments(UID);
		expect(get(store.pendingDocuments).map((d) => d.id)).toEqual(['d1']);

		expect(await store.acknowledgeDocument(UID, 'd1', 'sub@x.io', 'sub')).toEqual({ success: true });
		expect(get(store.pendingDocuments)).toEqual([]);
		const [written] = acknowledgementsOf('d1');
		expect(written.data).toMatchObject({ userId: UID, documentId: 'd1', userEmail: 'sub@x.io', userName: 'sub' });
		expect(written.data.acknowledgedAt.toMillis()).toBe(cloud.now());
		expect(cloud.document(`subcontractorCompliance/${UID}`)?.acknowledgedDocuments).toEqual(['d2', 'd1']);

		// Signed already: no second acknowledgement, but a record that lost it is caught up again.
		cloud.setDocument(`subcontractorCompliance/${UID}`, { userId: UID, acknowledgedDocuments: [] });
		expect(await store.acknowledgeDocument(UID, 'd1', 'sub@x.io', 'sub')).toEqual({ success: true });
		expect(acknowledgementsOf('d1')).toHaveLength(1);
		expect(cloud.document(`subcontractorCompliance/${UID}`)?.acknowledgedDocuments).toEqual(['d2', 'd1']);
	});

	it('keeps a signature made while an earlier read of his signatures was under way', async () => {
		const { store } = await signIn({ 'complianceDocuments/d1': policy('Site rules') });
		const port = window.__SOLVARO_CLOUD__!;
		const getDocs = port.getDocs;
		let release!: () => void;
		const released = new Promise<void>((resolve) => (release = resolve));
		let held = false;
		// The load's read of his signatures answers as of before he signed, but late.
		port.getDocs = (db, collection, constraints, options) => {
			if (held || collection !== 'documentAcknowledgments' || !constraints.some((c) => c.kind === 'orderBy'))
				return getDocs(db, collection, constraints, options);
			held = true;
			return getDocs(db, collection, constraints, options).then(async (before) => (await released, before));
		};
		const loading = store.loadDocuments(UID);
		await vi.waitFor(() => expect(held).toBe(true));
		expect(await store.acknowledgeDocument(UID, 'd1', 'sub@x.io', 'sub')).toEqual({ success: true });
		release();
		await loading;
		expect(get(store.documentsState).documents.map((d) => d.id)).toEqual(['d1']);
		expect(get(store.pendingDocuments)).toEqual([]);
	});

	it('starts a compliance record when there is none', async () => {
		const { store } = await signIn({ 'documentAcknowledgments/a0': { userId: UID, documentId: 'd2', acknowledgedAt: '2026-01-02T00:00:00Z' } });
		expect(await store.catchUpCompliance(UID, [{ documentId: 'd2' } as never, { documentId: 'd2' } as never])).toBe(1);
		expect(cloud.document(`subcontractorCompliance/${UID}`)).toMatchObject({
			userId: UID,
			documentsToReview: [],
			acknowledgedDocuments: ['d2'],
			complianceStatus: 'partial'
		});
		expect(await store.catchUpCompliance(UID, [{ documentId: 'd2' } as never])).toBe(0);
	});

	it('tells a signature that was saved from one that was not', async () => {
		const { store } = await signIn({ 'complianceDocuments/d1': policy('Site rules') });
		cloud.refuse('subcontractorCompliance');
		const saved = await store.acknowledgeDocument(UID, 'd1', 'sub@x.io', 'sub');
		expect(saved).toEqual({
			success: false,
			error: `Your signature was saved, but the office's compliance record didn't update (Missing or insufficient permissions.). Tap "I've read and agree" again to retry.`
		});
		expect(acknowledgementsOf('d1')).toHaveLength(1);

		cloud.refuse('documentAcknowledgments');
		expect(await store.acknowledgeDocument(UID, 'd9', 'sub@x.io', 'sub')).toEqual({ success: false, error: 'Missing or insufficient permissions.' });
	});

	it('gives up on a write the office never confirms after 20 s', async () => {
		const { store } = await signIn({ 'complianceDocuments/d1': policy('Site rules') });
		cloud.holdWrites('documentAcknowledgments');
		vi.useFakeTimers();
		const result = store.acknowledgeDocument(UID, 'd1', 'sub@x.io', 'sub');
		await vi.advanceTimersByTimeAsync(19_999);
		let settled = false;
		void result.then(() => (settled = true));
		await vi.advanceTimersByTimeAsync(0);
		expect(settled).toBe(false);
		await vi.advanceTimersByTimeAsync(1);
		expect(await result).toEqual({ success: false, error: "Couldn't reach the office system. Check your signal and try again." });
	});

	it('says so when the compliance record cannot be caught up after a load', async () => {
		const { store, toast } = await signIn({ 'documentAcknowledgments/a0': { userId: UID, documentId: 'd2', acknowledgedAt: '2026-01-02T00:00:00Z' } });
		cloud.refuse('subcontractorCompliance');
		await store.loadDocuments(UID);
		await until(toast.activeToast, (t) => t !== null);
		expect(get(toast.activeToast)?.message).toBe(store.CATCH_UP_FAILED);
	});

	it('keeps a failed load as its error', async () => {
		const { store } = await signIn();
		cloud.refuse('complianceDocuments', ['read']);
		await store.loadDocuments(UID);
		expect(get(store.documentsState)).toMatchObject({ loading: false, error: 'Missing or insufficient permissions.' });
	});

	it('follows new documents and uploads live until unsubscribed', async () => {
		const { store } = await signIn({ [`subcontractors/${UID}`]: { trade: 'plumber' } });
		await store.loadDocuments(UID);
		const before = cloud.openListeners;
		store.subscribeDocuments(UID);
		cloud.setDocument('complianceDocuments/gas', policy('Gas', { tradeCategory: 'trade_specific', requiredCapabilities: ['gas'] }));
		cloud.setDocument('complianceDocuments/roof', policy('Roof', { tradeCategory: 'trade_specific', requiredTrades: ['solar'] }));
		cloud.setDocument('user_documents/l1', { userId: UID, title: 'Older', uploadedAt: '2026-01-01T00:00:00Z' });
		cloud.setDocument('subcontractorDocuments/s1', { subcontractorId: UID, title: 'Newer', uploadedAt: '2026-02-01T00:00:00Z' });
		const state = await until(store.documentsState, (s) => s.userDocuments.length === 2);
		expect(state.documents.map((d) => d.title)).toEqual(['Gas']);
		expect(state.userDocuments.map((d) => d.title)).toEqual(['Newer', 'Older']);
		store.unsubscribeDocuments();
		await settle();
		expect(cloud.openListeners).toBe(before);
	});
});

describe('subcontractor documents', () => {
	const documents = () => import('./upload/own-documents');

	it.each([
		[10_485_759, undefined],
		[10_485_760, 'File too large. Maximum size is 10MB']
	])('takes %i bytes under the screens’ limit: %s', async (size, error) => {
		const { validateDocumentFile, SCREEN_DOCUMENT_LIMIT } = await documents();
		expect(validateDocumentFile({ size, type: 'application/pdf' }, { maxSizeBytes: SCREEN_DOCUMENT_LIMIT }).error).toBe(error);
	});

	it('refuses a type outside the list', async () => {
		expect((await documents()).validateDocumentFile({ size: 1, type: 'text/html' }, { allowedTypes: ['application/pdf', 'image/png'] }).error).toBe(
			'File type not allowed. Allowed types: application/pdf, image/png'
		);
	});

	it('uploads under the user and category, then records it with no undefined field', async () => {
		await signIn();
		const progress: number[] = [];
		const file = new File(['%PDF-1.7 0123'], 'My doc (1).pdf', { type: 'application/pdf' });
		const upload = (await documents()).uploadSubcontractorDocument(
			file,
			{ userId: UID, category: 'insurance', metadata: { policy: 'P1' } },
			(p) => progress.push(p.progress),
			() => 1700000000000
		);
		const outcome = await upload.promise;
		expect(outcome).toMatchObject({ success: true, storagePath: `subcontractor-documents/${UID}/insurance/1700000000000_My_doc__1_.pdf` });
		expect(progress.at(-1)).toBe(100);
		const record = cloud.document(`subcontractorDocuments/${(outcome as { documentId: string }).documentId}`)!;
		expect(record).toMatchObject({ title: 'My doc (1).pdf', email: '', status: 'pending', expiryDate: null, fileSize: 13 });
		expect(cloud.file(record.storagePath)!.customMetadata).toEqual({ policy: 'P1', userId: UID, category: 'insurance', originalName: 'My doc (1).pdf' });
	});

	it.each([
		['another user', { userId: 'u-other', category: 'insurance' }],
		['a category outside the table', { userId: UID, category: '../x' }]
	])('refuses a path for %s', async (_, meta) => {
		await signIn();
		const upload = (await documents()).uploadSubcontractorDocument(new File(['x'], 'a.pdf'), meta);
		expect([upload.task, await upload.promise]).toEqual([null, { success: false, error: 'Upload failed' }]);
	});
});
