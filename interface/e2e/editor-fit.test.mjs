// The plan editor fits the window between the signed-in bars: at each size,
// with every tool, sheet and panel open in turn, nothing needs the page to
// scroll and each primary control's centre is the control itself (nothing
// covers it). Survey commands are answered by the real program.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startHarness } from './harness.mjs';
import { clientGo, nativeSession } from './native-session.mjs';
import { SurveyNative } from './survey-native.mjs';
import { editorFitProblems, planShare } from '../src/lib/survey/testing/fit-check.js';
import { authSession, cloudScript, firebaseConfig, morvelDirect, PASSWORD } from '../src/lib/native/mock-replies.js';

const SIZES = [
	{ width: 1366, height: 768, wide: true },
	{ width: 1280, height: 800, wide: true },
	{ width: 390, height: 844, wide: false }
];

/** Fails with what is wrong: page scrolling, or a control whose centre is covered or off screen. */
async function assertFits(page, state) {
	assert.deepEqual(await page.evaluate(editorFitProblems), [], state);
}

describe('the plan editor fits the window', () => {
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

	/** A 4 × 3 m room with a door, a radiator and a base unit, and a check to make. */
	function furnishedSurvey() {
		const surveyId = native.ok('create_survey', { name: 'Fit' }).id;
		native.ok('survey_stamp_room', { surveyId, roomId: 'r1', name: 'Lounge', widthMm: 4000, depthMm: 3000 });
		native.ok('append_survey_ops', {
			surveyId,
			ops: [
				{ op: 'add_opening', room_id: 'r1', wall_idx: 0, kind: 'door', offset_mm: 500, width_mm: 826, sill_mm: 0, head_mm: 1980, opening_id: 'd1' },
				{ op: 'add_emitter', room_id: 'r1', wall_idx: 1, offset_mm: 900, kind: 'panel_k2', width_mm: 1200, height_mm: 600, mount_mm: 150, emitter_id: 'e1' },
				{ op: 'add_opening', room_id: 'r1', wall_idx: 2, kind: 'window', offset_mm: 1000, width_mm: 1200, sill_mm: 2100, head_mm: 900, opening_id: 'w1' }
			]
		});
		native.ok('survey_add_fixture', { surveyId, roomId: 'r1', fixtureId: 'f1', kind: 'baseunit', x: 1, y: 0.5 });
		return surveyId;
	}

	async function openEditor(size, surveyId) {
		const session = authSession('engineer');
		const { context, page } = await harness.newPage({
			native: nativeSession,
			nativeArg: { sessions: [session], password: PASSWORD, config: firebaseConfig, companies: [morvelDirect], signedIn: session },
			cloud: cloudScript(['engineer'])
		});
		await page.setViewportSize({ width: size.width, height: size.height });
		await native.serve(context, page);
		await page.goto(harness.origin + '/');
		await page.waitForURL(harness.origin + '/dashboard');
		await clientGo(page, `/surveys/${surveyId}`);
		await page.locator('.editor').waitFor();
		return { context, page };
	}

	for (const size of SIZES) {
		it(`at ${size.width}×${size.height}, with every tool, sheet and panel in turn`, async () => {
			const surveyId = furnishedSurvey();
			const { context, page } = await openEditor(size, surveyId);
			const tab = (name) => page.locator('.toolstrip').getByRole('tab', { name, exact: true }).click();
			const tap = async (name) => {
				await page.getByRole('button', { name, exact: true }).focus();
				await page.keyboard.press('Enter');
			};
			// A tap on the plan at the middle of an item's line, as the surveyor taps it.
			const tapItem = async (item) => {
				const at = await page.evaluate(
					([from, to]) => {
						const svg = document.querySelector('svg.canvas');
						const p = new DOMPoint((from[0] + to[0]) / 2, -(from[1] + to[1]) / 2).matrixTransform(svg.getScreenCTM());
						return { x: p.x, y: p.y };
					},
					[item.from, item.to]
				);
				await page.mouse.click(at.x, at.y);
			};
			const shown = native.ok('get_survey_display', { surveyId }).display.rooms[0];

			await assertFits(page, 'measure');
			await tap('Wall 1');
			await page.getByRole('heading', { name: 'Wall 1' }).waitFor();
			await assertFits(page, 'wall sheet');
			for (const [tool, heading] of [
				['Openings', 'Wall 1'],
				['Fittings', 'Wall 1'],
				['Room', 'Room'],
				['Heat', 'Heat loss']
			]) {
				await tab(tool);
				await page.getByRole('heading', { name: heading, exact: true }).waitFor();
				await assertFits(page, `${tool} tool`);
			}
			if (size.wide) assert.ok((await page.evaluate(planShare)) >= 0.5, 'the plan keeps half the area beside the heat panel');
			await tab('Openings');
			await page.getByRole('button', { name: 'Deselect wall' }).click();
			await page.getByRole('heading', { name: 'Add an opening' }).waitFor();
			await assertFits(page, 'openings shelf');
			await tapItem(shown.opening_ticks.find((t) => t.id === 'd1'));
			await page.getByRole('heading', { name: 'Opening', exact: true }).waitFor();
			await assertFits(page, 'opening sheet');
			await tab('Fittings');
			await page.getByRole('button', { name: 'Deselect wall' }).click();
			await tapItem(shown.emitter_blocks[0]);
			await page.getByRole('heading', { name: 'Radiator', exact: true }).waitFor();
			await assertFits(page, 'radiator sheet');
			await tab('Furniture');
			await page
				.getByRole('button', { name: 'Deselect radiator' })
				.click()
				.catch(() => {});
			await tap('Base unit 1');
			await assertFits(page, 'unit sheet');
			const checks = page.getByRole('button', { name: /to check$/ });
			await checks.click();
			await page.getByRole('heading', { name: 'To check' }).waitFor();
			await assertFits(page, 'checks panel');
			if (size.wide) assert.ok((await page.evaluate(planShare)) >= 0.5, 'the plan keeps half the area beside the checks panel');
			else {
				const plan = await page.locator('.plan').boundingBox();
				const panel = await page.locator('.side').boundingBox();
				assert.ok(plan.height >= 100 && plan.y + plan.height <= panel.y, 'the plan shows above the checks panel');
			}
			await context.close();
		});
	}

	it('at 390×844, the first room starts from a button above the bottom bar', async () => {
		const surveyId = native.ok('create_survey', { name: 'Blank' }).id;
		const { context, page } = await openEditor(SIZES[2], surveyId);
		await page.getByRole('button', { name: 'Start first room' }).waitFor();
		await assertFits(page, 'empty');
		await context.close();
	});
});
