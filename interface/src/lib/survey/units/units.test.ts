import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { PlanEditor } from '../editor.svelte';
import { forward } from '../testing/bridge';
import { InvokeSession } from '../testing/solvaro-invoke';

let session: InvokeSession;
beforeAll(() => {
	session = new InvokeSession();
});
afterAll(() => session.close());

/** An editor in the furniture tool on a 4 × 3 m room, its fixture kinds loaded. */
async function furnished() {
	const surveyId = session.create();
	session.ok('survey_stamp_room', { surveyId, roomId: 'r', name: 'Kitchen', widthMm: 4000, depthMm: 3000 });
	const control = forward(session, [
		'get_survey_display',
		'append_survey_op',
		'survey_add_fixture',
		'survey_set_fixture_size',
		'survey_fixture_run_preview',
		'survey_add_fixture_run'
	]);
	const notices: string[] = [];
	const editor = new PlanEditor(surveyId, (message) => notices.push(message));
	await editor.load();
	editor.fixtureKinds = session.ok('survey_fixture_kinds');
	editor.selectRoom('r');
	editor.setTool('furniture');
	const edits = () => control.calls.filter((c) => c.command !== 'get_survey_display' && c.command !== 'survey_fixture_run_preview').length;
	return { editor, notices, edits };
}

// Every edit runs the real program: allow for a busy machine.
describe('units', { timeout: 60_000 }, () => {
	it('places an armed unit where the plan is tapped and opens its sheet; a nudge to an impossible width does nothing', async () => {
		const { editor, notices, edits } = await furnished();
		editor.units.arm('baseunit');
		expect(editor.sheetMode).toBe('furnish');
		await editor.tapPlan([2, 1.5], 0.5);
		expect([editor.mode.kind, editor.sheetMode, editor.room?.fixtures.length]).toEqual(['idle', 'fixture', 1]);

		expect(await editor.units.setFigure('width', 20)).toBe(true);
		const before = edits();
		await editor.units.nudge('width', -10);
		expect(edits()).toBe(before);
		expect(editor.units.figure('width')).toBe(20);

		editor.units.openEntry('width');
		expect(editor.selection).toMatchObject({ entry: { field: 'width', text: '0.02' } });
		editor.patchSelection((s) => (s.kind === 'fixture' && s.entry ? { ...s, entry: { ...s.entry, text: '0.01' } } : s));
		expect(editor.mainAction).toMatchObject({ label: 'Set width', disabled: true });
		await editor.units.applyEntry();
		expect(notices.at(-1)).toBe('That is not a width a unit can have');
		expect(edits()).toBe(before);
	});

	it('shows why a run does not fit and offers nothing to lay, then lays one that does', async () => {
		const { editor, notices } = await furnished();
		editor.chooseWall(0);
		expect([editor.sheetMode, editor.mainAction?.label]).toEqual(['run', 'Lay units']);
		editor.units.changeRun({ lengthText: '5' });
		await editor.units.refreshPreview();
		expect(editor.units.runPreview).toEqual({ error: 'The run is longer than the wall' });
		expect(editor.mainAction).toMatchObject({ label: 'Lay units', disabled: true });

		editor.units.changeRun({ lengthText: '1.8' });
		await editor.units.refreshPreview();
		expect(editor.mainAction).toMatchObject({ label: 'Lay 3 units', disabled: false });
		const runId = editor.selection.kind === 'wall' ? editor.selection.run?.id : undefined;
		await editor.units.layRun();
		expect(editor.room?.fixtures.map((f) => f.fixture_id.startsWith(`${runId}-`))).toEqual([true, true, true]);
		expect(notices.at(-1)).toBe('3 × base unit along wall 1 — undo takes the run back');
		expect(editor.selection.kind).toBe('none');
	});
});
