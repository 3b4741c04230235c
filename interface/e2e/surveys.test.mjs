// The survey list and the plan editor in the built interface, their survey
// commands answered by the real program (solvaro-invoke) unless a test
// scripts one.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startHarness } from './harness.mjs';
import { SurveyNative } from './survey-native.mjs';

describe('surveys', () => {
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

	/** A page whose survey commands the program answers; `bridge` scripts the rest. */
	async function open(path, bridge = {}) {
		const { context, page } = await harness.newPage({ bridge });
		const errors = [];
		page.on('pageerror', (error) => errors.push(error));
		await native.serve(context, page);
		await page.goto(harness.origin + path);
		return { context, page, errors, calls: () => page.evaluate(() => window.__SOLVARO_MOCK__.calls) };
	}

	const survey = (name = 'Test survey') => native.ok('create_survey', { name }).id;
	const op = (surveyId, o) => native.ok('append_survey_op', { surveyId, op: o });
	const walls = (surveyId, roomId, legs) => {
		op(surveyId, { op: 'start_room', room_id: roomId, name: roomId });
		for (const [length_mm, turn_deg] of legs) {
			op(surveyId, { op: 'add_wall', room_id: roomId, length_mm, turn_deg, source: 'keypad' });
		}
	};

	it('carries the keypad figure into the other unit', async () => {
		const id = survey();
		op(id, { op: 'start_room', room_id: 'r1', name: 'Room 1' });
		const { context, page, errors } = await open(`/surveys/${id}`);
		await page.getByRole('button', { name: 'Add first wall' }).waitFor();
		for (const key of ['2', '.', '4']) await page.getByRole('button', { name: key, exact: true }).click();
		const readout = page.getByRole('status', { name: 'Wall length' });
		assert.equal((await readout.innerText()).replace(/\s+/g, ' '), '2.4 m');
		await page.getByRole('button', { name: 'mm', exact: true }).click();
		assert.equal((await readout.innerText()).replace(/\s+/g, ' '), '2400 mm');
		assert.deepEqual(errors, []);
		await context.close();
	});

	it('snaps shut only the rings within tolerance on Complete, then marks the survey complete', async () => {
		const id = survey();
		walls(id, 'near', [[4000, 0], [3000, 90], [4000, 90], [2990, 90]]);
		walls(id, 'far', [[4000, 0], [3000, 90], [4000, 90], [1500, 90]]);
		const { context, page, calls } = await open(`/surveys/${id}`);
		await page.getByRole('button', { name: 'Complete' }).click();
		await page.getByText('Signed off. Reopen to make changes.').waitFor();
		const made = (await calls())
			.filter((c) => c.command === 'append_survey_op' || c.command === 'set_survey_status')
			.map((c) => [c.command, c.args.op?.op ?? c.args.status, c.args.op?.room_id]);
		assert.deepEqual(made, [
			['append_survey_op', 'close_ring', 'near'],
			['set_survey_status', 'complete', undefined]
		]);
		assert.ok(await page.getByRole('button', { name: 'Reopen' }).isVisible());
		await context.close();
	});
});
