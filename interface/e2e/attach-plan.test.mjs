// Attaching a survey's plan to a person from the plan editor, against the
// sample sales data (a device signed out has no website), with survey
// commands answered by the real program.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import AxeBuilder from '@axe-core/playwright';
import { startHarness } from './harness.mjs';
import { SurveyNative } from './survey-native.mjs';

const IDENTITY = { tenant_id: 'acme', user_id: 'u1', user_email: 'ann@acme.test', user_role: 'engineer', signed_in_at: new Date().toISOString() };

describe('attaching the plan to a person', () => {
	let harness;
	let native;
	before(async () => {
		harness = await startHarness();
		native = new SurveyNative();
	});
	after(async () => {
		await harness?.close();
		native?.close();
	});

	async function open(surveyName, size = { width: 1366, height: 768 }) {
		const { context, page } = await harness.newPage({
			bridge: { commands: { get_offline_identity: { ok: IDENTITY } } },
			storage: { termsAccepted: JSON.stringify({ version: '1', acceptedAt: new Date().toISOString() }) }
		});
		await page.setViewportSize(size);
		await context.addInitScript(() => Object.defineProperty(navigator, 'onLine', { configurable: true, get: () => false }));
		await native.serve(context, page);
		await page.goto(harness.origin + '/');
		await page.getByRole('button', { name: 'Open saved plans' }).click();
		await page.waitForURL(harness.origin + '/surveys');
		await page.getByRole('link', { name: new RegExp(`^${surveyName}`) }).click();
		return { context, page };
	}

	it('sends a square room as PDF and SVG twice, replacing the first copies', async () => {
		const id = native.ok('create_survey', { name: 'Square' }).id;
		native.ok('survey_stamp_room', { surveyId: id, roomId: 'r1', name: 'Lounge', widthMm: 4000, depthMm: 4000 });
		const { context, page } = await open('Square');
		const dialog = page.getByRole('dialog', { name: 'Attach the plan to a person' });
		const attachTo = async (search) => {
			await page.getByRole('button', { name: 'Attach the plan to a person' }).click();
			if (search) {
				await dialog.getByRole('textbox', { name: 'Name, number or postcode' }).fill(search);
				await dialog.getByRole('button', { name: /^Ella Ember/ }).click();
			} else await dialog.getByText('Attached to last time').waitFor();
			await dialog.getByRole('checkbox', { name: 'Drawing (SVG)' }).check();
			await dialog.getByRole('button', { name: 'Attach to Ella Ember' }).click();
			await dialog.getByText('Attached to Ella Ember').waitFor();
		};
		await page.getByRole('button', { name: 'Attach the plan to a person' }).click();
		await dialog.getByRole('textbox', { name: 'Name, number or postcode' }).fill('Nobody Here');
		await dialog.getByText('Nobody found for “Nobody Here”.').waitFor();
		await dialog.getByRole('checkbox', { name: 'PDF' }).uncheck();
		await dialog.getByRole('textbox', { name: 'Name, number or postcode' }).fill('Ella');
		await dialog.getByRole('button', { name: /^Ella Ember/ }).click();
		assert.equal(await dialog.getByRole('button', { name: 'Attach to Ella Ember' }).isDisabled(), true);
		await dialog.getByRole('checkbox', { name: 'PDF' }).check();
		await dialog.getByRole('checkbox', { name: 'Drawing (SVG)' }).check();
		await dialog.getByRole('button', { name: 'Attach to Ella Ember' }).click();
		await dialog.getByText('Attached to Ella Ember').waitFor();
		assert.equal(await dialog.getByText(/^Replaced the/).count(), 0);
		await dialog.getByRole('button', { name: 'Done' }).click();
		await attachTo(null);
		await dialog.getByText('Replaced the 2 copies this survey sent them before.').waitFor();
		assert.deepEqual(await dialog.locator('.sent li span').allInnerTexts(), ['Square plan.pdf', 'Square plan.svg']);
		assert.equal(await dialog.getByRole('link', { name: "Open Ella Ember's files" }).getAttribute('href'), '/people/m%3A7700900104?tab=files');
		const axe = await new AxeBuilder({ page }).include('[role="dialog"]').analyze();
		assert.deepEqual(
			axe.violations.map((v) => v.id),
			[]
		);
		await page.screenshot({ path: '/tmp/attach-dialog.png' });
		await context.close();
	});

	it('fits a phone-width window', async () => {
		const id = native.ok('create_survey', { name: 'Narrow' }).id;
		native.ok('survey_stamp_room', { surveyId: id, roomId: 'r1', name: 'Lounge', widthMm: 4000, depthMm: 4000 });
		const { context, page } = await open('Narrow', { width: 390, height: 844 });
		await page.getByRole('button', { name: 'Attach the plan to a person' }).click();
		const dialog = page.getByRole('dialog', { name: 'Attach the plan to a person' });
		await page.screenshot({ path: '/tmp/attach-dialog-phone.png' });
		const box = await dialog.boundingBox();
		assert.ok(box && box.x >= 0 && box.x + box.width <= 390 && box.y >= 0 && box.y + box.height <= 844, JSON.stringify(box));
		await page.screenshot({ path: '/tmp/attach-dialog-phone.png' });
		await context.close();
	});

	it('offers no paperclip for a survey without a drawable room', async () => {
		native.ok('create_survey', { name: 'Empty' });
		const { context, page } = await open('Empty');
		// The editor's title and its tools are drawn from the same view of the survey.
		await page.getByRole('button', { name: 'Empty', exact: true }).waitFor();
		assert.equal(await page.getByRole('button', { name: 'Attach the plan to a person' }).count(), 0);
		await context.close();
	});
});
