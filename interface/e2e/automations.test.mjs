// The automations screen and the company's standard bottom bar in a real
// browser against the fake web service.

import assert from 'node:assert/strict';
import { before, describe, it } from 'node:test';
import { websitePages } from './website-pages.mjs';
import { certificateReview, managedDefinition, sentBoardCheck } from './fake-website-automations.mjs';

describe('automations', () => {
	const pages = websitePages();
	const open = pages.open;
	let website;
	before(() => (website = pages.website));

	it("shows a sales user his company's standard bar", async () => {
		website.automations.dock = { sales: ['/people', '/calendar'] };
		website.automations.dockRole = 'sales';
		const { context, page } = await open('sales', '/');
		const dock = page.getByRole('navigation', { name: 'Bottom bar' });
		await page.waitForFunction(() => localStorage.getItem('kowa-dock-standard:sales') === '["/people","/calendar"]');
		await dock.getByRole('link', { name: 'Calendar' }).waitFor();
		assert.deepEqual(await dock.getByRole('link').allInnerTexts(), ['People', 'Calendar']);
		await context.close();
	});

	it('saves a rule that was in Send back in Would send, and asks before switching one to Send, switching it on a yes', async () => {
		website.automations.sales.rules[0].mode = 'send';
		const { context, page } = await open('super_admin', '/automations?tab=rules');
		await page.getByText('Runner: Shadow: records what it would send and sends nothing · Sending hours Mon–Fri 09:00–18:00').waitFor();
		const card = page.getByRole('listitem').filter({ hasText: 'Still interested?' });
		await card.getByRole('button', { name: 'Change' }).click();
		await page.getByRole('dialog', { name: 'Change "Still interested?"' }).getByRole('button', { name: 'Save rule' }).click();
		await page.getByRole('dialog').waitFor({ state: 'detached' });
		const patch = website.requests.findLast((r) => r.method === 'PATCH' && r.path.endsWith('/v2/automations/rule-1'));
		assert.equal(JSON.parse(patch.body).mode, 'would_send');
		assert.equal(await card.getByRole('button', { name: 'Would send' }).getAttribute('aria-pressed'), 'true');
		// Send asks first; backing out changes nothing.
		const before = website.requests.length;
		await card.getByRole('button', { name: 'Send', exact: true }).click();
		const ask = page.getByRole('dialog', { name: 'Switch to Send?' });
		await ask
			.getByText(
				'Switch "Still interested?" to Send? From now on it will really send a text, once the runner itself is live (it\'s shadow now). Check the runs log first.'
			)
			.waitFor();
		await ask.getByRole('button', { name: 'Back out' }).click();
		assert.equal(website.requests.slice(before).filter((r) => r.method === 'PATCH').length, 0);
		// Yes switches it.
		await card.getByRole('button', { name: 'Send', exact: true }).click();
		await ask.getByRole('button', { name: 'Yes, send for real' }).click();
		await page.waitForFunction(() => document.querySelector('[aria-label="Still interested? mode"] [aria-pressed="true"]')?.textContent?.trim() === 'Send');
		const sent = website.requests.slice(before).filter((r) => r.method === 'PATCH');
		assert.deepEqual(
			sent.map((r) => JSON.parse(r.body)),
			[{ mode: 'send' }]
		);
		await context.close();
	});

	it('lists certificate runs a page at a time and shows a run file fetched as bytes', async () => {
		const { context, page } = await open('admin', '/automations?tab=certificates');
		await page.getByRole('button', { name: 'All 23' }).click();
		await page.getByText('1–10 of 23').waitFor();
		await page.getByRole('button', { name: 'Next' }).click();
		await page.getByText('11–20 of 23').waitFor();
		const run = page.getByRole('listitem').filter({ hasText: 'J-1011' });
		await run.getByRole('button', { name: 'Details' }).click();
		await run.getByRole('button', { name: 'Certificate PDF' }).click();
		await page.getByRole('dialog', { name: 'J-1011 · Certificate PDF' }).waitFor();
		await page.locator('canvas').first().waitFor();
		// The file name "certificate 11/EIC.pdf" travelled as one segment.
		assert.deepEqual(website.automations.filesAsked.at(-1), 'certificate 11/EIC.pdf');
		await context.close();
	});

	it('starts the backlog only for "RUN", posting the batch size', async () => {
		const { context, page } = await open('super_admin', '/automations?tab=backlog');
		await page.getByLabel('Message for the last 3 months').selectOption('tpl-1');
		await page.getByRole('button', { name: 'Preview' }).click();
		await page.getByText('What it would do').waitFor();
		const run = page.getByRole('button', { name: 'Run the backlog' });
		await page.getByLabel('Type RUN to start it').fill('run');
		assert.equal(await run.isDisabled(), true);
		await page.getByLabel('At most … each sweep').fill('40');
		await page.getByLabel('Type RUN to start it').fill('RUN');
		await run.click();
		await page.getByText('The backlog is running.').waitFor();
		const posted = website.requests.findLast((r) => r.path.endsWith('/automations/backlog/run'));
		assert.deepEqual(JSON.parse(posted.body), { before: '2026-12-15', templateId: 'tpl-1', perRun: 40, confirm: 'RUN' });
		await page.getByRole('button', { name: 'Stop the backlog' }).waitFor();
		await context.close();
	});

	it('keeps unsaved review edits on the device for the same draft only, and blocks approval until they are saved', async () => {
		website.automations.review = certificateReview();
		const { context, page } = await open('admin', '/automations?tab=reviews&review=run-1');
		await page.getByRole('heading', { name: 'J-1001 · Solar PV install 1' }).waitFor();
		assert.equal(await page.getByRole('radio', { name: '✓' }).isChecked(), true);
		await page.getByRole('img', { name: 'Page 1' }).waitFor();
		await page.getByLabel('Ze (ohms)', { exact: true }).fill('0.32');
		await page.getByText('Save your changes: the M5 puts them in the next draft').waitFor();
		assert.equal(await page.getByRole('button', { name: 'Approve' }).isDisabled(), true);
		assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('review-edits:run-1:2'))), { v: 1, edits: { 'b-ze': '0.32' }, note: '' });

		// Reopened, the same draft brings the edit back; a newer draft does not.
		await page.getByRole('button', { name: '← All reviews' }).click();
		await page.getByRole('button', { name: /^J-1001 · Solar PV install 1 · Draft 2/ }).click();
		await page.getByText('Your unsaved changes were restored').waitFor();
		assert.equal(await page.getByLabel('Ze (ohms)', { exact: true }).inputValue(), '0.32');
		website.automations.review.revision = 3;
		await page.getByRole('button', { name: '← All reviews' }).click();
		await page.getByRole('button', { name: /^J-1001 · Solar PV install 1 · Draft 3/ }).click();
		await page.getByText('Electrician Dan Spark · installed 2026-11-28 · draft 3 · EIC').waitFor();
		assert.equal(await page.getByLabel('Ze (ohms)', { exact: true }).inputValue(), '0.35');
		assert.equal(await page.getByText('Your unsaved changes were restored').count(), 0);

		// Saved, but the hand-off failed: said plainly, and the kept copy is forgotten.
		await page.getByLabel('Ze (ohms)', { exact: true }).fill('0.31');
		website.automations.reviewReply = { sent: 'failed', text: '' };
		await page.getByRole('button', { name: 'Save', exact: true }).click();
		await page.getByText("Saved, but the message didn't reach the M5: send it again below.").waitFor();
		const saved = website.requests.findLast((r) => r.method === 'POST' && r.path.endsWith('/automations/reviews/run-1'));
		assert.deepEqual(JSON.parse(saved.body), { action: 'save', revision: 3, edits: [{ section: 'inspection', key: 'ze', to: '0.31' }], note: '' });
		assert.equal(await page.evaluate(() => localStorage.getItem('review-edits:run-1:3')), null);
		await page.getByText('1 saved change not yet in the certificate').waitFor();
		await context.close();
	});

	it('makes a certificate template from FastTest, saves it as its next version and deletes it', async () => {
		const { context, page } = await open('admin', '/automations?tab=certificate_templates');
		const solar = page.getByRole('listitem').filter({ hasText: 'Solar PV' });
		await solar.getByText('v3 · 2 boxes filled · 10 Dec 2026, 14:30').waitFor();
		await solar.getByText('Covers Solar PV').waitFor();
		await page.getByLabel('Name', { exact: true }).fill('Battery');
		await page.getByRole('button', { name: 'New template' }).click();
		await page.getByRole('heading', { name: 'Battery' }).waitFor();
		const save = page.getByRole('button', { name: 'Save as version 2' });
		assert.equal(await save.isDisabled(), true);
		await page.getByRole('checkbox', { name: 'Battery storage' }).check();
		await page.getByLabel('Find a box').fill('ZE');
		await page.getByRole('region', { name: 'supply' }).getByText('Ze (ohms)').waitFor();
		assert.equal(await page.getByText('Earthing arrangement').count(), 0);
		await page.getByPlaceholder('e.g. 0.35').fill('0.3');
		await save.click();
		await page.getByText('Saved as version 2.').waitFor();
		const put = website.requests.findLast((r) => r.method === 'PUT' && r.path.includes('/automations/certificate-templates/'));
		assert.deepEqual(JSON.parse(put.body), {
			name: 'Battery',
			jobTypes: ['Battery storage'],
			values: [
				{ section: 'supply', key: 'earthing', value: 'TN-C-S' },
				{ section: 'supply', key: 'ze', value: '0.3' }
			]
		});
		await page.getByRole('button', { name: 'Delete…' }).click();
		await page.getByRole('dialog', { name: 'Delete “Battery”? No new run will use it.' }).getByRole('button', { name: 'Yes, delete' }).click();
		await page.getByText('Deleted. Runs that already used it keep the version they used.').waitFor();
		await page.getByRole('listitem').filter({ hasText: 'Heat pump' }).getByText('Covers no job type yet').waitFor();
		// The list is read again after the delete; the new reading leaves it out.
		await page.getByRole('button', { name: 'Battery' }).waitFor({ state: 'detached' });
		await context.close();
	});

	it('sends a form back with a note against one answer of a repeated section', async () => {
		const { definition, submission } = sentBoardCheck();
		website.forms.addForm(definition);
		website.forms.addSubmission(submission);
		const { context, page } = await open('admin', '/automations?tab=forms');
		await page.getByRole('heading', { name: 'Waiting for review · 1' }).waitFor();
		await page.getByRole('region', { name: 'Waiting for review' }).getByText('Dan Spark · sent 16 Oct 2026, 11:00').waitFor();
		await page.getByRole('button', { name: 'Board check' }).click();
		const detail = page.getByRole('region', { name: 'Sent form' });
		await detail.getByText('Dan Spark · sent 16 Oct 2026, 11:00 · v1 of the form').waitFor();
		await detail.getByText('J-1001 · Ann Lee, 1 Mill Lane, SO15 2AB').waitFor();
		await detail.getByText('Sent with 1 warning, shown beside the answers.').waitFor();
		assert.equal(await detail.getByRole('textbox', { name: 'Location' }).nth(1).inputValue(), 'Garage');
		const giveBack = detail.getByRole('button', { name: 'Return' });
		assert.equal(await giveBack.isDisabled(), true);
		await detail.getByText('Say what needs changing first').waitFor();
		await detail.getByLabel('Answer', { exact: true }).selectOption({ label: 'Boards · Board 2 · Location' });
		await detail.getByLabel('What needs changing').fill('Which garage?');
		await detail.getByRole('button', { name: 'Add note' }).click();
		await giveBack.click();
		await detail.getByText('Sent back.').waitFor();
		const posted = website.requests.findLast((r) => r.method === 'POST' && r.path.endsWith('/forms/submissions/sub-board-1/review'));
		assert.deepEqual(JSON.parse(posted.body), {
			action: 'return',
			note: '',
			fieldNotes: [{ path: { section: 'boards', index: 1, field: 'location' }, note: 'Which garage?' }]
		});
		await page.getByRole('heading', { name: 'Sent back · 1' }).waitFor();
		await detail.getByText('Sent back by Office Admin · 15 Dec 2026, 12:00').waitFor();
		await context.close();
	});

	it('edits a managed form: refuses a bad id, checks as typed, previews, and lists the id problem first when publishing', async () => {
		const { context, page } = await open('super_admin', '/automations?tab=form_editor');
		const seeded = page.getByRole('listitem').filter({ hasText: 'Site check' });
		await seeded.getByText('Not published: no one sees it yet.').waitFor();
		await seeded.getByRole('button', { name: 'Publish v1 from the site' }).click();
		await page.getByText('Site check is published as version 1.').waitFor();
		await page.getByLabel('New form').fill('1-form');
		await page.getByRole('button', { name: 'Start' }).click();
		await page.getByText('A form id is lower case letters, digits and dashes, starting with a letter.').waitFor();

		await page.getByRole('listitem').filter({ hasText: 'Heat pump commissioning' }).getByRole('button', { name: 'Edit' }).click();
		const source = page.getByLabel('Definition (JSON)');
		await page.getByText('Check: no problems.').waitFor();
		const preview = page.getByRole('region', { name: 'Preview' });
		assert.equal(await preview.getByRole('textbox', { name: 'Site' }).inputValue(), '1 Sample Street, Sampleton');
		await source.fill('{"roles": ');
		await page.getByText(/^Not valid JSON: /).waitFor();
		await preview.getByText('The preview shows once the definition has no problems.').waitFor();
		assert.equal(await page.getByRole('button', { name: 'Publish' }).isDisabled(), true);
		await source.fill(JSON.stringify({ ...managedDefinition('heat-pump-v2'), roles: [] }, null, 2));
		await page.getByText('Check: 2 problems').waitFor();
		assert.deepEqual(await page.getByRole('status').filter({ hasText: 'Check:' }).getByRole('listitem').allInnerTexts(), [
			'id must be "heat-pump"',
			'no role may fill it in'
		]);
		await page.getByRole('button', { name: 'Publish' }).click();
		const refusal = page.getByRole('alert').filter({ hasText: 'Not published: The definition has problems' });
		assert.equal(await refusal.getByRole('listitem').first().innerText(), 'id must be "heat-pump"');
		await source.fill(JSON.stringify({ ...managedDefinition('heat-pump'), title: 'Heat pump handover' }, null, 2));
		await page.getByRole('button', { name: 'Publish' }).click();
		await page.getByText('Published as version 2.').waitFor();
		await page.getByRole('button', { name: '‹ Form editor' }).click();
		await page.getByRole('button', { name: /^v2 \(current\)/ }).waitFor();
		await context.close();
	});

	it('gives an engineer the certificate tabs only, with no group headings and no sales reads', async () => {
		const before = website.requests.length;
		const { context, page } = await open('engineer', '/automations');
		await page.getByRole('tab', { name: 'Certificates', exact: true }).waitFor();
		await page.getByText('J-1001').first().waitFor();
		assert.equal(await page.getByRole('heading', { name: 'Sales' }).count(), 0);
		assert.equal(await page.getByRole('tab', { name: 'Sales rules' }).count(), 0);
		assert.equal(website.requests.slice(before).filter((r) => r.path.includes('/v2/automations')).length, 0);
		await context.close();
	});
});
