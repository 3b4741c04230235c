import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { flushSync, mount, unmount, type Component } from 'svelte';
import { PlanEditor } from '../editor.svelte';
import { forward } from '../testing/bridge';
import { InvokeSession } from '../testing/solvaro-invoke';
import OpeningSheet from './OpeningSheet.svelte';
import RadiatorSheet from './RadiatorSheet.svelte';

let session: InvokeSession;
beforeAll(() => {
	session = new InvokeSession();
});
afterAll(() => session.close());

/** `sheet` drawn for the item `ops` add to a 4 × 3 m room (wall 1 is 4 m, wall 2 is 3 m). */
async function sheetOf(sheet: Component<never>, ops: Record<string, unknown>[], props: Record<string, string>) {
	const surveyId = session.create();
	session.ok('survey_stamp_room', { surveyId, roomId: 'r', name: 'Lounge', widthMm: 4000, depthMm: 3000 });
	for (const op of ops) session.ok('append_survey_op', { surveyId, op: { room_id: 'r', ...op } });
	const control = forward(session, ['get_survey_display', 'append_survey_op']);
	const notices: string[] = [];
	const editor = new PlanEditor(surveyId, (message) => notices.push(message));
	await editor.load();
	editor.selectRoom('r');
	const target = document.createElement('div');
	document.body.append(target);
	const mounted = mount(sheet as Component<Record<string, unknown>>, { target, props: { editor, ...props } });
	flushSync();
	const settle = async () => {
		await expect.poll(() => editor.queue.busy).toBe(false);
		flushSync();
	};
	const press = async (name: string) => {
		const button = [...target.querySelectorAll('button')].find((b) => (b.getAttribute('aria-label') ?? b.textContent?.trim()) === name);
		if (!button) throw new Error(`no button ${name}`);
		button.click();
		await settle();
	};
	/** Types `text` into the figure entry of the "#" key within `within` and sets it. */
	const type = async (within: Element, text: string) => {
		if (!within.querySelector('form')) (within.querySelector('button[aria-label="Type a figure the presets do not offer"]') as HTMLButtonElement).click();
		flushSync();
		const input = within.querySelector('form input') as HTMLInputElement;
		input.value = text;
		input.dispatchEvent(new Event('input', { bubbles: true }));
		input.form!.requestSubmit();
		await settle();
	};
	const sent = () => control.calls.filter((c) => c.command === 'append_survey_op').length;
	return { editor, notices, target, press, type, sent, done: () => (unmount(mounted), target.remove()) };
}

const door = { op: 'add_opening', wall_idx: 0, kind: 'door', offset_mm: 500, width_mm: 838, sill_mm: 0, head_mm: 1980, style: 'single', opening_id: 'd' };
const window = {
	op: 'add_opening',
	wall_idx: 1,
	kind: 'window',
	offset_mm: 900,
	width_mm: 1200,
	sill_mm: 900,
	head_mm: 2100,
	style: 'casement',
	opening_id: 'w'
};

// Every edit runs the real program: allow for a busy machine.
describe('the opening sheet', { timeout: 60_000 }, () => {
	it('places a door from corner B at 0 on the corner, and refuses one that would pass corner B, sending nothing', async () => {
		const { editor, notices, target, type, sent, done } = await sheetOf(OpeningSheet, [door], { openingId: 'd' });
		const corner = (name: string) => [...target.querySelectorAll('.os-row')].find((r) => r.querySelector('strong')?.textContent === name)!;
		await type(corner('A'), '3.163');
		expect(notices).toEqual(['That puts the door past the end of the wall']);
		expect(sent()).toBe(0);
		await type(corner('B'), '0');
		expect(editor.room?.openings[0].offset_mm).toBe(3162);
		done();
	});

	it('reads a window’s hole, and keeps its head above its sill', async () => {
		const { editor, notices, target, type, done } = await sheetOf(OpeningSheet, [window], { openingId: 'w' });
		expect(target.textContent).toContain('Wall 2 · 1.2 m wide');
		expect(target.textContent).toContain('1.44 m² of hole, 1.2 m tall.');
		const sillAt = [...target.querySelectorAll('h3')].find((h) => h.textContent === 'Sill at')!.nextElementSibling!;
		([...sillAt.querySelectorAll('button')].find((b) => b.textContent === '0.6') as HTMLButtonElement).click();
		await expect.poll(() => editor.room?.openings[0].sill_mm).toBe(600);
		flushSync();
		expect(target.textContent).toContain('1.80 m² of hole, 1.5 m tall.');
		const calls = editor.view?.meta.op_count;
		await type([...target.querySelectorAll('h3')].find((h) => h.textContent === 'Head at')!.nextElementSibling!, '0.5');
		expect(notices.at(-1)).toBe('The head has to be above the sill');
		expect(editor.view?.meta.op_count).toBe(calls);
		done();
	});
});

describe('the radiator sheet', { timeout: 60_000 }, () => {
	const radiator = { op: 'add_emitter', wall_idx: 1, offset_mm: 30, kind: 'panel_k2', width_mm: 1200, height_mm: 600, mount_mm: 150, emitter_id: 'e' };
	it('names the radiator, nudges it 5 cm, and refuses a nudge past corner A', async () => {
		const { editor, notices, target, press, done } = await sheetOf(RadiatorSheet, [radiator], { emitterId: 'e' });
		expect(target.textContent).toContain('K2 · double + 2 fins · wall 2 · 0.15 m off the floor');
		await press('Radiator 5 cm towards A');
		expect(notices).toEqual(['That puts the radiator past the end of the wall']);
		await press('Radiator 5 cm towards B');
		expect(editor.room?.emitters[0].offset_mm).toBe(80);
		done();
	});
});
