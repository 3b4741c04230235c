// The compliance document library in a real browser against the cloud fake:
// the figures, the editor with its file picking, group edits in batches,
// deleting, and the older trade records.

import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { after, before, describe, it } from 'node:test';
import { makePdf } from './document-fixtures.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const doc = (fields) => ({ isActive: true, fileUrl: 'https://files.test/a.pdf', fileName: 'a.pdf', uploadedAt: '2026-03-01T10:00:00.000Z', ...fields });
const WORLD = {
	'complianceDocuments/everyone': doc({ title: 'Site rules', tradeCategory: 'general' }),
	'complianceDocuments/elec': doc({ title: 'Electrical safety', tradeCategory: 'trade_specific', requiredCapabilities: ['electrical_safety'] }),
	'complianceDocuments/solar': doc({ title: 'Roof work', tradeCategory: 'trade_specific', requiredTrades: ['solar'] }),
	'complianceDocuments/nobody': doc({ title: 'Forgotten', tradeCategory: 'trade_specific' }),
	'complianceDocuments/off': doc({ title: 'Old policy', isActive: false, fileUrl: '' }),
	'subcontractors/s1': { fullName: 'Eli Sparks', trades: ['Electrician'], approvalStatus: 'approved' },
	'subcontractors/s2': { firstName: 'Sol', lastName: 'Panel', trade: 'solar_installer', approvalStatus: 'approved' },
	'subcontractors/s3': { companyName: 'Waiting Ltd', trade: 'Electrician' },
	'documentAcknowledgments/a1': { userId: 's1', documentId: 'elec', acknowledgedAt: '2026-03-05T10:00:00.000Z' },
	'documentAcknowledgments/a2': { userId: 's1', documentId: 'elec', acknowledgedAt: '2026-03-02T10:00:00.000Z' },
	'documentAcknowledgments/a3': { userId: 'gone', documentId: 'elec', acknowledgedAt: '2026-03-02T10:00:00.000Z' },
	'documentAcknowledgments/a4': { userId: '', documentId: 'elec', acknowledgedAt: '2026-03-02T10:00:00.000Z' }
};

describe('compliance documents', () => {
	let harness;
	before(async () => (harness = await startHarness()));
	after(() => harness?.close());

	async function open({ role = 'admin', documents = WORLD, commands = {} } = {}) {
		const session = authSession(role);
		const cloud = cloudScript([role], {
			documents: { ...documents, [`users/u-${role}`]: { role } },
			restoredUser: { uid: session.user_id, email: session.user_email }
		});
		const { context, page } = await harness.newPage({ ...signedIn(session, { cloud }), bridge: { commands } });
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(activity|dashboard)/);
		await clientGo(page, '/admin/documents');
		await page.getByRole('button', { name: 'New document' }).waitFor();
		return { context, page, cloudCalls: () => page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.calls) };
	}
	const row = (page, title) => page.getByRole('listitem').filter({ has: page.getByRole('checkbox', { name: `Select ${title}` }) });

	it('counts documents, people and signatures', async () => {
		const { context, page } = await open();
		await page.getByText('5 documents: 4 in use, 1 switched off, 1 without a file · 2 approved subcontractors (1 more not approved, so not counted)').waitFor();
		await page.getByRole('button', { name: '1 document targets no stream or capability, so it reaches nobody. Show it.' }).waitFor();
		const labels = await page
			.getByRole('combobox')
			.locator('option')
			.evaluateAll((os) => os.map((o) => `${o.textContent}${o.disabled ? ' [off]' : ''}`));
		for (const label of [
			'All documents (5)',
			'Everyone (1)',
			'Solar PV (2)',
			'EV Charger (1)',
			'Building Services (none) [off]',
			'By capability (1)',
			'Reaches nobody (1)',
			'Switched off (1)'
		]) {
			assert.ok(labels.includes(label), `${label} in ${labels}`);
		}
		assert.ok(labels.includes('Loft/Roof Insulation (none) [off]'), labels.join('|'));

		// An electrician reaches the document requiring electrical safety; his earlier signature counts.
		await row(page, 'Electrical safety').getByText('2 people, 1 signed').waitFor();
		await row(page, 'Forgotten').getByText('Reaches nobody').waitFor();
		await row(page, 'Old policy').getByText('Switched off').waitFor();
		await row(page, 'Electrical safety').getByRole('button').click();
		const detail = page.getByRole('article', { name: 'Electrical safety' });
		await detail.getByText('Reaches 2 of 2 approved subcontractors').waitFor();
		await detail.getByText('Signed by 1 of 2').waitFor();
		await detail.getByText('Eli Sparks · 2 Mar 2026').waitFor();
		await detail.getByText('Not signed yet (1)').waitFor();
		await detail.getByText("1 more signature on file from people this document doesn't reach now (not counted above).").waitFor();

		await row(page, 'Old policy').getByRole('button').click();
		await page.getByText('Switched off, so nobody is shown it').waitFor();
		await page.getByRole('button', { name: /reaches nobody\. Show it\./ }).click();
		assert.deepEqual(await page.getByRole('checkbox').evaluateAll((cs) => cs.map((c) => c.getAttribute('aria-label'))), ['Select Forgotten']);
		await context.close();
	});

	it('creates a document: a title and an audience are needed, a wrong file is refused, the picked one is stored', async () => {
		const pdf = Buffer.from(makePdf(1));
		const { context, page } = await open({
			commands: { 'plugin:fs|read_file': { ok: [...pdf] }, 'plugin:dialog|open': { ok: '/home/office/Policies/Gas & water.txt' } }
		});
		await page.getByRole('button', { name: 'New document' }).click();
		const create = page.getByRole('button', { name: 'Create' });
		assert.equal(await create.isDisabled(), true);
		await page.getByLabel('Title').fill('Gas policy');
		await page.getByRole('button', { name: 'Chosen work streams or capabilities' }).click();
		await page.getByText('Pick at least one work stream or capability', { exact: false }).waitFor();
		assert.equal(await create.isDisabled(), true);
		await page.getByRole('checkbox', { name: 'Gas', exact: true }).check();
		await page.getByText('Switched off, so nobody is shown it. Switched on, it would reach 0 of 2 approved subcontractors.').waitFor();
		assert.equal(await create.isDisabled(), false);

		await page.getByRole('button', { name: 'Choose a file' }).click();
		await page.getByText('Compliance documents must be a PDF, PNG or JPEG file.').waitFor();
		await page.evaluate(() => window.__SOLVARO_MOCK__.answer('plugin:dialog|open', { ok: '/home/office/Policies/Gas & water.pdf' }));
		await page.getByRole('button', { name: 'Choose a file' }).click();
		await page.getByRole('button', { name: 'Gas & water.pdf' }).waitFor();
		await create.click();
		await page.getByText('Document created').waitFor();
		await page.getByRole('article', { name: 'Gas policy' }).waitFor();

		const stored = await page.evaluate(() => {
			const cloud = window.__SOLVARO_CLOUD_MOCK__;
			const [path] = cloud.files();
			const [{ data }] = cloud.documents('complianceDocuments').filter((d) => d.data.title === 'Gas policy');
			return { path, file: cloud.file(path), data };
		});
		assert.match(stored.path, /^compliance-documents\/\d+_Gas___water\.pdf$/);
		assert.equal(stored.file.contentType, 'application/pdf');
		assert.equal(createHash('sha256').update(Buffer.from(stored.file.base64, 'base64')).digest('hex'), createHash('sha256').update(pdf).digest('hex'));
		assert.deepEqual(
			{ ...stored.data, uploadedAt: undefined, createdAt: undefined, updatedAt: undefined, fileUrl: undefined },
			{
				title: 'Gas policy',
				description: '',
				category: 'other',
				requiresAcknowledgment: true,
				tradeCategory: 'trade_specific',
				requiredTrades: [],
				requiredCapabilities: ['gas'],
				isActive: true,
				version: 1,
				fileName: 'Gas & water.pdf',
				storagePath: stored.path,
				uploadedBy: 'admin@morvelenergy.co.uk',
				createdBy: 'u-admin',
				uploadedAt: undefined,
				createdAt: undefined,
				updatedAt: undefined,
				fileUrl: undefined
			}
		);
		await context.close();
	});

	it('a failed upload stores no document', async () => {
		const { context, page } = await open({ commands: { 'plugin:fs|read_file': { ok: [1, 2, 3] }, 'plugin:dialog|open': { ok: '/tmp/x.png' } } });
		await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.failUploads('storage/unauthorized'));
		await page.getByRole('button', { name: 'New document' }).click();
		await page.getByLabel('Title').fill('Never');
		await page.getByRole('button', { name: 'Choose a file' }).click();
		await page.getByRole('button', { name: 'Create' }).click();
		await page.getByRole('alert').filter({ hasText: 'storage/unauthorized' }).waitFor();
		assert.equal(await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.documents('complianceDocuments').length), 5);
		await context.close();
	});

	it('edits 1,000 documents together in batches of 450, keeping those without a file off', async () => {
		const many = {};
		for (let i = 0; i < 1000; i++)
			many[`complianceDocuments/d${i}`] = doc({ title: `Doc ${i}`, isActive: false, fileUrl: i % 10 === 0 ? '' : 'https://files.test/x.pdf' });
		const { context, page, cloudCalls } = await open({ documents: many });
		// Only the rows near the view are built, each telling its place in the whole list.
		const rows = page.getByRole('list', { name: 'Documents' }).getByRole('listitem');
		await rows.first().waitFor();
		assert.ok((await rows.count()) < 100, `${await rows.count()} rows built`);
		assert.equal(await rows.first().getAttribute('aria-setsize'), '1000');
		await page.getByRole('button', { name: 'Select all 1000' }).click();
		await page.getByText('1000 selected').waitFor();
		await page.getByRole('button', { name: 'Edit together' }).click();
		const apply = page.getByRole('button', { name: 'Apply to 1000' });
		assert.equal(await apply.isDisabled(), true);
		await page.getByRole('button', { name: 'Switched on', exact: true }).click();
		await page.getByRole('button', { name: 'Must sign', exact: true }).click();
		await page.getByText('100 of these have no file, so they stay switched off', { exact: false }).waitFor();
		// The report shows for a few seconds only: a busy machine may draw it and take it away between two looks, so every status shown is kept.
		await page.evaluate(() => {
			window.__statuses = [];
			new MutationObserver(() => {
				for (const node of document.querySelectorAll('[role=status]'))
					if (!window.__statuses.includes(node.textContent)) window.__statuses.push(node.textContent);
			}).observe(document.body, { childList: true, subtree: true, characterData: true });
		});
		await apply.click();
		await page.waitForFunction((text) => window.__statuses.includes(text), '1000 documents updated; 100 without a file stayed switched off');
		const batches = (await cloudCalls()).filter(([name]) => name === 'writeBatch').map(([, n]) => n);
		assert.deepEqual(batches, [450, 450, 100]);
		assert.equal(await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.documents('complianceDocuments').filter((d) => d.data.isActive).length), 900);
		await page.getByText('1000 selected').waitFor({ state: 'detached' });
		await context.close();
	});

	it('deletes a document with its file after asking', async () => {
		const { context, page, cloudCalls } = await open({
			documents: { ...WORLD, 'complianceDocuments/solar': doc({ title: 'Roof work', storagePath: 'compliance-documents/1_roof.pdf' }) },
			commands: { 'plugin:dialog|message': { ok: true } }
		});
		await row(page, 'Roof work').getByRole('button').click();
		await page.getByRole('button', { name: 'Delete document' }).click();
		await page.getByText('Document deleted').waitFor();
		await page.getByText('Pick a document').waitFor();
		const asked = await page.evaluate(() => window.__SOLVARO_MOCK__.calls.find((c) => c.command === 'plugin:dialog|message').args);
		assert.equal(asked.message, 'Delete "Roof work"? The file is removed too, and any acknowledgments already given stay on record.');
		assert.ok((await cloudCalls()).some(([name, path]) => name === 'deleteFile' && path === 'compliance-documents/1_roof.pdf'));
		assert.equal(await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.document('complianceDocuments/solar')), undefined);
		await context.close();
	});

	it('shows older trade records to a super admin only, and deletes them in one batch', async () => {
		const documents = {
			...WORLD,
			'tradeProfiles/Abc123': { name: 'Heat Pump Installer', metadata: { slug: 'heat-pump-installer' } },
			'tradeProfiles/Xyz789': { name: 'Astronaut' }
		};
		const admin = await open({ documents });
		await admin.page.getByText('5 documents', { exact: false }).waitFor();
		assert.equal(await admin.page.getByText('older trade records').count(), 0);
		await admin.context.close();

		const { context, page } = await open({ role: 'super_admin', documents, commands: { 'plugin:dialog|message': { ok: true } } });
		await page.getByText("2 older trade records from the website's trade list; 1 folds into none").click();
		await page.getByText('Heat Pump Installer → Air Source Heat Pump').waitFor();
		await page.getByText('Astronaut → no work stream', { exact: false }).waitFor();
		await page.getByRole('button', { name: 'Delete these records…' }).click();
		await page.getByText('Older trade records deleted').waitFor();
		assert.deepEqual(await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.documents('tradeProfiles')), []);
		await context.close();
	});

	for (const [width, height] of [
		[1366, 768],
		[390, 844]
	]) {
		it(`fits ${width}×${height}`, async () => {
			const { context, page } = await open();
			await page.setViewportSize({ width, height });
			await row(page, 'Electrical safety').getByRole('button').click();
			await page.getByText('Signed by 1 of 2').waitFor();
			assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
			await page.screenshot({ path: `/tmp/admin-documents-${width}.png` });
			await context.close();
		});
	}
});
