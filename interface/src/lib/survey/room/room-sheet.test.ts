import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { flushSync, mount, unmount } from 'svelte';
import { PlanEditor } from '../editor.svelte';
import { forward } from '../testing/bridge';
import { InvokeSession } from '../testing/solvaro-invoke';
import RoomSheet from './RoomSheet.svelte';

let session: InvokeSession;
beforeAll(() => {
	session = new InvokeSession();
});
afterAll(() => session.close());

// Every edit runs the real program: allow for a busy machine.
describe('the roof in the room sheet', { timeout: 60_000 }, () => {
	it('keeps the ceiling layers a room has when a build type is applied, and drops the depth with no insulation', async () => {
		const surveyId = session.create();
		session.ok('survey_stamp_room', { surveyId, roomId: 'r', name: 'Lounge', widthMm: 4000, depthMm: 3000 });
		const layers = [{ material: 'plasterboard', thickness_mm: 12, proposed: false }];
		session.ok('append_survey_op', { surveyId, op: { op: 'set_ceiling_layers', room_id: 'r', layers } });
		forward(session, ['get_survey_display', 'append_survey_op']);
		const editor = new PlanEditor(surveyId, () => {});
		await editor.load();
		editor.roofTemplates = session.ok('survey_roof_templates');
		editor.selectRoom('r');
		editor.setTool('room');
		const target = document.createElement('div');
		document.body.append(target);
		const sheet = mount(RoomSheet, { target, props: { editor } });
		flushSync();
		const press = async (name: string, within: ParentNode = target) => {
			const button = [...within.querySelectorAll('button')].find((b) => b.textContent?.trim() === name) as HTMLButtonElement;
			button.click();
			await expect.poll(() => editor.queue.busy).toBe(false);
			flushSync();
		};
		const roof = () => (editor.view?.model.roofs as { building_part: number; insulation_at: string | null; insulation_mm: number | null }[])[0];

		const template = (editor.roofTemplates as { label: string; ceiling_layers: unknown[] }[]).find((t) => t.ceiling_layers.length > 0)!;
		await press('Build types');
		await press(template.label);
		await expect.poll(() => editor.view?.model.roofs.length).toBe(1);
		expect(editor.room?.ceiling_layers).toMatchObject(layers);
		expect(target.textContent).not.toContain('How to tell');

		await press('100 mm');
		expect(roof().insulation_mm).toBe(100);
		const insulationAt = [...target.querySelectorAll('h3')].find((h) => h.textContent === 'Insulation at')!.nextElementSibling!;
		await press('None', insulationAt);
		expect([roof().insulation_at, roof().insulation_mm]).toEqual(['none', null]);
		expect([...target.querySelectorAll('h3')].map((h) => h.textContent)).not.toContain('Depth');
		unmount(sheet);
		target.remove();
	});
});
