import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { flushSync, mount, unmount } from 'svelte';
import { PlanEditor } from '../editor.svelte';
import { forward } from '../testing/bridge';
import { InvokeSession } from '../testing/solvaro-invoke';
import WallSheet from './WallSheet.svelte';

let session: InvokeSession;
beforeAll(() => {
	session = new InvokeSession();
});
afterAll(() => session.close());

/** The sheet of wall `wallIdx` of a 4 × 3 m room, drawn over a fresh survey. */
async function sheetOf(wallIdx: number) {
	const id = session.create();
	session.ok('survey_stamp_room', { surveyId: id, roomId: 'r', name: 'Lounge', widthMm: 4000, depthMm: 3000 });
	forward(session, ['get_survey_display', 'append_survey_op', 'append_survey_ops']);
	const editor = new PlanEditor(id, () => {});
	await editor.load();
	editor.selectRoom('r');
	editor.selectWall(wallIdx);
	const target = document.createElement('div');
	document.body.append(target);
	const sheet = mount(WallSheet, { target, props: { editor, wallIdx } });
	flushSync();
	const click = async (name: string) => {
		const button = [...target.querySelectorAll('button')].find((b) => b.textContent?.trim() === name);
		if (!button) throw new Error(`no button ${name}`);
		button.click();
		await new Promise((resolve) => setTimeout(resolve, 0));
		flushSync();
	};
	return { editor, target, click, done: () => (unmount(sheet), target.remove()) };
}

// Every edit runs the real program: allow for a busy machine.
describe('the wall sheet', { timeout: 60_000 }, () => {
	it('lays a media wall on a 3000 mm wall as a lining, a centred niche and two side niches', async () => {
		const { editor, target, click, done } = await sheetOf(1);
		await click('Media wall');
		await expect
			.poll(() => editor.room?.features.map((f) => [f.kind, f.width_mm, f.depth_mm]))
			.toEqual([
				['lining', 3000, 300],
				['niche', 1200, 120],
				['niche', 700, 180],
				['niche', 700, 180]
			]);
		flushSync();
		expect(target.textContent).toContain('Stud lining');
		done();
	});

	it('starts a run of units along the wall in the furniture tool', async () => {
		const { editor, click, done } = await sheetOf(1);
		editor.setUnit('mm');
		flushSync();
		await click('Units along this wall');
		expect([editor.tool, editor.sheetMode, editor.title]).toEqual(['furniture', 'run', 'Units · wall 2']);
		const selection = editor.selection;
		expect(selection.kind === 'wall' && selection.run).toMatchObject({
			kind: 'baseunit',
			lengthText: '3000',
			unitWidthText: '600',
			fromEnd: false
		});
		done();
	});

	it('loads a build type: its layers replace the wall’s, inside first', async () => {
		const { editor, target, click, done } = await sheetOf(0);
		editor.wallTemplates = session.ok('survey_wall_templates');
		const template = editor.wallTemplates.find((t) => t.layers.length > 1)!;
		await click('Load a build type');
		const row = [...target.querySelectorAll('button.template')].find((b) => b.textContent?.includes(template.label));
		(row as HTMLButtonElement).click();
		flushSync();
		expect(target.textContent).toContain(template.identify);
		await click('Use this build-up');
		const stated = (layers: { material: string; thickness_mm: number; proposed: boolean }[] = []) =>
			layers.map(({ material, thickness_mm, proposed }) => [material, thickness_mm, proposed]);
		await expect.poll(() => stated(editor.room?.walls[0].layers)).toEqual(stated(template.layers));
		expect(editor.room?.walls[1].layers).toEqual([]);
		await click('Close build types');
		expect(target.textContent).not.toContain('Use this build-up');
		done();
	});

	it("keeps a closed room's walls and turns a wall with the tapped tile", async () => {
		const { editor, target, click, done } = await sheetOf(2);
		expect(target.textContent).toContain("A closed room keeps all its walls, so this one can't be deleted.");
		await click('R45°');
		await expect.poll(() => editor.room?.walls[2].turn_deg).toBe(-45);
		done();
	});
});
