import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { PlanEditor } from '../editor.svelte';
import { forward } from '../testing/bridge';
import { InvokeSession } from '../testing/solvaro-invoke';
import type { SurveyView } from '../types';

let session: InvokeSession;
beforeAll(() => {
	session = new InvokeSession();
});
afterAll(() => session.close());

/** An editor on a 4 × 3 m room; `wallMiddle(i)` is the middle of wall i on the plan. */
async function roomEditor() {
	const surveyId = session.create();
	const view = session.ok<SurveyView>('survey_stamp_room', { surveyId, roomId: 'r', name: 'Lounge', widthMm: 4000, depthMm: 3000 });
	const control = forward(session, ['get_survey_display', 'append_survey_op', 'survey_hit_test']);
	const notices: string[] = [];
	const editor = new PlanEditor(surveyId, (message) => notices.push(message));
	await editor.load();
	editor.selectRoom('r');
	const outline = view.display.rooms[0].outline;
	const wallMiddle = (i: number): [number, number] => {
		const [a, b] = [outline[i], outline[(i + 1) % outline.length]];
		return [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2];
	};
	const sent = () => control.calls.filter((c) => c.command === 'append_survey_op').map((c) => (c.args as { op: { op: string } }).op);
	return { editor, notices, wallMiddle, sent };
}

// Every edit runs the real program: allow for a busy machine.
describe('placing openings with taps', { timeout: 60_000 }, () => {
	it('ends a run whose first tap misses every wall, and keeps one going after it placed a door', async () => {
		const { editor, wallMiddle } = await roomEditor();
		const casement = { kind: 'opening', openingKind: 'window', style: 'casement', widthMm: 1200 } as const;
		editor.openings.arm(casement);
		expect(editor.sheetMode).toBe('arm');
		await editor.tapPlan([20, 20], 0.5);
		expect(editor.mode.kind).toBe('idle');

		editor.openings.arm(casement);
		await editor.tapPlan(wallMiddle(1), 0.5);
		expect(editor.mode).toMatchObject({ kind: 'placing', streak: 1 });
		expect(editor.room?.openings).toMatchObject([{ wall_idx: 1, kind: 'window', style: 'casement', width_mm: 1200, sill_mm: 900, head_mm: 2100 }]);
		await editor.tapPlan([20, 20], 0.5);
		expect(editor.mode).toMatchObject({ kind: 'placing', streak: 1 });
	});
});

describe('the wall-detail form', { timeout: 60_000 }, () => {
	it('refuses an opening without a width and an emitter short of a figure, sending nothing', async () => {
		const { editor, notices, sent } = await roomEditor();
		editor.setTool('openings');
		editor.selectWall(0);
		editor.openingForm = { ...editor.openingForm, width: '' };
		await editor.openings.addOnWall();
		editor.setTool('fittings');
		editor.selectWall(0);
		editor.emitterForm = { ...editor.emitterForm, mount: '' };
		await editor.openings.addOnWall();
		expect(notices).toEqual(['Opening needs a width', 'Fill in the emitter measurements']);
		expect(sent()).toEqual([]);
	});

	it('adds a centred door when the offset is blank, and deselects the wall', async () => {
		const { editor } = await roomEditor();
		editor.setTool('openings');
		editor.selectWall(2);
		expect([editor.sheetMode, editor.mainAction?.label]).toEqual(['detail', 'Add door']);
		await editor.openings.addOnWall();
		expect(editor.room?.openings).toMatchObject([{ wall_idx: 2, kind: 'door', width_mm: 826, sill_mm: 0, head_mm: 1980 }]);
		expect(editor.room?.openings[0].offset_mm ?? null).toBeNull();
		expect(editor.selection.kind).toBe('none');
	});
});
