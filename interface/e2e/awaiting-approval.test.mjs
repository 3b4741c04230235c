// A subcontractor waiting for approval against the cloud fake: his steps
// and documents, sending one more, the rejected screen, and signing out.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startHarness } from './harness.mjs';
import { signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const UID = 'u-subcontractor';

describe('awaiting approval', () => {
	let harness;
	before(async () => (harness = await startHarness()));
	after(() => harness?.close());

	async function open(profile, documents = {}) {
		const session = authSession('subcontractor');
		const cloud = cloudScript(['subcontractor'], {
			documents: { [`users/${UID}`]: { role: 'subcontractor', createdAt: '2026-03-02T10:00:00.000Z', ...profile }, ...documents },
			restoredUser: { uid: UID, email: session.user_email }
		});
		const { context, page } = await harness.newPage(signedIn(session, { cloud }));
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/awaiting-approval$/);
		return { context, page };
	}

	it('shows a pending application and sends a further document', async () => {
		const { context, page } = await open(
			{ approvalStatus: 'pending' },
			{
				[`subcontractors/${UID}`]: { firstName: 'Sol', lastName: 'Panel', companyName: 'Panel Ltd', trades: ['solar'] },
				'subcontractorDocuments/s1': { subcontractorId: UID, fileName: 'cover.pdf', status: 'in_review', uploadedAt: '2026-03-03T10:00:00.000Z' }
			}
		);
		await page.getByRole('heading', { name: "We're reviewing your account" }).waitFor();
		assert.deepEqual(await page.locator('.steps li').allInnerTexts(), [
			'✓\nApplication received · 2 Mar 2026',
			'…\nBeing reviewed by the office',
			'Approved: your jobs open here'
		]);
		await page.getByText('Sol Panel').waitFor();
		await page.getByText('in_review · 3 Mar 2026').waitFor();

		const send = page.getByRole('button', { name: 'Send document' });
		assert.equal(await send.isDisabled(), true);
		await page.getByLabel('Type of document').selectOption({ label: 'Certification' });
		await page.locator('input[type=file]').setInputFiles({ name: 'mcs cert.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4\n') });
		await page.getByText('mcs cert.pdf', { exact: true }).waitFor();
		await send.click();
		await page.getByText('mcs cert.pdf sent. The office will see it with your application.').waitFor();
		await page.getByText('No file chosen').waitFor();
		const stored = await page.evaluate(() =>
			window.__SOLVARO_CLOUD_MOCK__
				.documents('subcontractorDocuments')
				.map((d) => d.data)
				.filter((d) => d.fileName === 'mcs cert.pdf')
		);
		assert.deepEqual(
			stored.map(({ category, name, company, storagePath }) => ({ category, name, company, dir: storagePath.replace(/\/[^/]+$/, '') })),
			[{ category: 'certification', name: 'Sol Panel', company: 'Panel Ltd', dir: `subcontractor-documents/${UID}/certification` }]
		);
		// The live list of his documents shows it too.
		await page.getByText(/^Waiting for review/).waitFor();

		await page.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.failUploads('storage/quota-exceeded'));
		await page.locator('input[type=file]').setInputFiles({ name: 'x.png', mimeType: 'image/png', buffer: Buffer.from([0x89]) });
		await send.click();
		await page
			.getByRole('alert')
			.filter({ hasText: /^Not sent: .*\(storage\/quota-exceeded\)\. Try again, or email it to office@morvelenergy\.co\.uk\.$/ })
			.waitFor();
		await page.locator('input[type=file]').setInputFiles({ name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('hi') });
		await send.click();
		await page
			.getByRole('alert')
			.filter({ hasText: /^File type not allowed\. Allowed types: / })
			.waitFor();

		assert.equal(await page.getByRole('link', { name: 'office@morvelenergy.co.uk' }).getAttribute('href'), 'mailto:office@morvelenergy.co.uk');
		await page.getByRole('button', { name: 'Sign out' }).click();
		await page.waitForURL(`${harness.origin}/`);
		await context.close();
	});

	it('shows a rejection, with the reason box only when the office gave one', async () => {
		for (const [reason, box] of [
			['', false],
			['Insurance expired', true]
		]) {
			const { context, page } = await open({ approvalStatus: 'rejected', rejectionReason: reason, rejectedAt: '2026-03-09T10:00:00.000Z' });
			await page.getByRole('heading', { name: "Your account hasn't been approved" }).waitFor();
			await page.getByText('Reviewed by the office · 9 Mar 2026').waitFor();
			await page.getByText('If the office asked you for something, add it here, then let them know.').waitFor();
			await page.getByText("You haven't sent any documents yet.").waitFor();
			assert.equal(await page.getByText("The office's reason:").count(), box ? 1 : 0);
			if (box) await page.getByText('Insurance expired').waitFor();
			await context.close();
		}
	});
});
