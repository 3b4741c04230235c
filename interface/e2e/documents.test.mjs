// The documents screen of an approved subcontractor against the cloud fake:
// signing and the office's compliance record, a write the office never
// confirms, and sending his own documents.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { makePdf } from './document-fixtures.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const UID = 'u-subcontractor';
const policy = (title, fields = {}) => ({ title, isActive: true, fileUrl: 'https://files.example/p.pdf', uploadedAt: '2026-03-01T10:00:00.000Z', ...fields });

describe('documents', () => {
	let harness;
	before(async () => (harness = await startHarness()));
	after(() => harness?.close());

	async function open(documents = {}, { clock = false } = {}) {
		const session = authSession('subcontractor');
		const cloud = cloudScript(['subcontractor'], {
			documents: {
				[`users/${UID}`]: { role: 'subcontractor', approvalStatus: 'approved' },
				[`subcontractors/${UID}`]: { fullName: 'Sol Panel', companyName: 'Panel Ltd', trade: 'solar' },
				...documents
			},
			restoredUser: { uid: UID, email: session.user_email }
		});
		const { context, page } = await harness.newPage(signedIn(session, { cloud }));
		if (clock) await page.clock.install();
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/dashboard$/);
		await clientGo(page, '/documents');
		await page.locator('#main').getByRole('heading', { name: 'Documents', exact: true }).waitFor();
		const mock = (fn, ...args) => page.evaluate(([body, a]) => new Function('cloud', 'args', body)(window.__SOLVARO_CLOUD_MOCK__, a), [fn, args]);
		return { context, page, mock };
	}

	it('signs a document once, moves it at once, and brings the compliance record up to date', async () => {
		const { context, page, mock } = await open({
			'complianceDocuments/d1': policy('Site rules', { description: 'Read before work' }),
			'complianceDocuments/d2': policy('Ladders'),
			'documentAcknowledgments/a2': { userId: UID, documentId: 'd2', acknowledgedAt: '2026-03-02T10:00:00.000Z' }
		});
		// Loading catches up a signature the office's record never heard of.
		await page.waitForFunction((uid) => window.__SOLVARO_CLOUD_MOCK__.document(`subcontractorCompliance/${uid}`)?.acknowledgedDocuments?.length === 1, UID);
		await page.getByRole('tab', { name: 'To sign 1' }).waitFor();
		const card = page.getByRole('listitem').filter({ has: page.getByRole('heading', { name: 'Site rules' }) });
		await card.getByText('From: Morvel Direct · general').waitFor();
		await card.getByRole('button', { name: 'Read and sign' }).click();
		await page.getByRole('dialog', { name: 'Site rules' }).getByRole('button', { name: "I've read and agree" }).click();
		await page.getByText('Signed: Site rules').waitFor();
		await page.getByText('All Caught Up!').waitFor();
		assert.equal(await page.getByRole('dialog').count(), 0);

		const written = await mock('return cloud.documents("documentAcknowledgments").filter((a) => a.data.documentId === "d1").map((a) => a.data.userName)');
		assert.deepEqual(written, ['subcontractor']);
		assert.deepEqual(await mock(`return cloud.document("subcontractorCompliance/${UID}").acknowledgedDocuments`), ['d2', 'd1']);

		await page.getByRole('tab', { name: 'All Documents (2)' }).click();
		await page.getByRole('button', { name: 'Signed (2)' }).click();
		await page.getByRole('list', { name: 'All documents' }).getByText('Signed 2 Mar 2026').waitFor();
		await context.close();
	});

	it('gives up on a signature the office never confirms after 20 seconds', async () => {
		const { context, page, mock } = await open({ 'complianceDocuments/d1': policy('Site rules') }, { clock: true });
		await mock('cloud.holdWrites("documentAcknowledgments")');
		await page.getByRole('button', { name: 'Read and sign' }).click();
		await page.getByRole('button', { name: "I've read and agree" }).click();
		await page.getByRole('button', { name: 'Signing…' }).waitFor();
		await page.clock.fastForward(20_000);
		await page.getByText("Failed to acknowledge document: Couldn't reach the office system. Check your signal and try again.").waitFor();
		await page.getByRole('button', { name: "I've read and agree" }).waitFor();
		await context.close();
	});

	it('sends his own documents under his folder, refusing a file one byte too large', async () => {
		const { context, page, mock } = await open({
			'subcontractorDocuments/s0': {
				subcontractorId: UID,
				title: 'Old cover',
				fileSize: 1536,
				status: 'approved',
				uploadedAt: '2026-03-01T10:00:00.000Z',
				fileUrl: ''
			}
		});
		await page.getByRole('tab', { name: 'Uploads 1' }).click();
		const old = page.getByRole('button', { name: /^Old cover/ });
		await old.getByText('1.5 KB • Uploaded 1 Mar 2026').waitFor();
		assert.equal(await old.isDisabled(), true);
		await page.getByRole('button', { name: /^Insurance/ }).click();
		await page.getByRole('heading', { name: 'Insurance' }).waitFor();
		// Dropped, as from the file manager: the large file is made in the page rather than sent over.
		await page.locator('.ui-drop-zone').evaluate(
			(zone, pdf) => {
				const files = new DataTransfer();
				files.items.add(new File([new Uint8Array(pdf)], 'my cert (1).pdf', { type: 'application/pdf' }));
				files.items.add(new File([new Uint8Array(10_485_760)], 'huge.pdf', { type: 'application/pdf' }));
				zone.dispatchEvent(new DragEvent('drop', { dataTransfer: files, bubbles: true, cancelable: true }));
			},
			[...makePdf(1)]
		);
		const rows = page.getByRole('list', { name: 'Uploads in progress' });
		await rows.getByText('File too large. Maximum size is 10MB').waitFor();
		await rows.getByRole('listitem').filter({ hasText: 'my cert (1).pdf' }).getByLabel('Uploaded').waitFor();
		await page.getByRole('tab', { name: 'Uploads 2' }).waitFor();

		const stored = await mock(
			'return { files: cloud.files(), records: cloud.documents("subcontractorDocuments").map((d) => d.data).filter((d) => d.fileName) }'
		);
		assert.equal(stored.files.length, 1);
		assert.match(stored.files[0], new RegExp(`^subcontractor-documents/${UID}/insurance/\\d+_my_cert__1_\\.pdf$`));
		assert.deepEqual(
			stored.records.map(({ fileName, title, category, name, company, trade }) => ({ fileName, title, category, name, company, trade })),
			[{ fileName: 'my cert (1).pdf', title: 'my cert (1).pdf', category: 'insurance', name: 'Sol Panel', company: 'Panel Ltd', trade: 'solar' }]
		);
		await context.close();
	});
});
