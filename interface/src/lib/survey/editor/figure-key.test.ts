import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { flushSync, mount, unmount, type Component } from 'svelte';
import { PlanEditor } from '../editor.svelte';
import { forward } from '../testing/bridge';
import { InvokeSession } from '../testing/solvaro-invoke';
import TurnControls from '../capture/TurnControls.svelte';
import WallSheet from '../capture/WallSheet.svelte';
import OpeningSheet from '../openings/OpeningSheet.svelte';
import PlacingSheet from '../openings/PlacingSheet.svelte';
import RadiatorSheet from '../openings/RadiatorSheet.svelte';
import RoomSheet from '../room/RoomSheet.svelte';

let session: InvokeSession;
beforeAll(() => {
	session = new InvokeSession();
});
afterAll(() => session.close());

const KEY = 'button[aria-label="Type a figure the presets do not offer"]';

/** `sheet` over a 4 × 3 m room (walls 1 and 3 are 4 m) after `ops`, once `prepare` has set the editor up. */
async function sheetOf(sheet: Component<never>, props: Record<string, unknown>, ops: Record<string, unknown>[], prepare: (editor: PlanEditor) => void) {
	const surveyId = session.create();
	session.ok('survey_stamp_room', { surveyId, roomId: 'r', name: 'Lounge', widthMm: 4000, depthMm: 3000 });
	for (const op of ops) session.ok('append_survey_op', { surveyId, op: { room_id: 'r', ...op } });
	const control = forward(session, ['get_survey_display', 'append_survey_op', 'append_survey_ops']);
	const notices: string[] = [];
	const editor = new PlanEditor(surveyId, (message) => notices.push(message));
	await editor.load();
	editor.selectRoom('r');
	prepare(editor);
	const target = document.createElement('div');
	document.body.append(target);
	const mounted = mount(sheet as Component<Record<string, unknown>>, { target, props: { editor, ...props } });
	flushSync();
	const sent = () => control.calls.filter((c) => c.command.startsWith('append_survey_op')).length;
	/** Opens the entry of the "#" key inside `within`, types `text` and sets it. */
	const typeFigure = async (within: Element, text: string) => {
		if (!within.querySelector('form')) (within.querySelector(KEY) as HTMLButtonElement).click();
		flushSync();
		const input = within.querySelector('form input') as HTMLInputElement;
		input.value = text;
		input.dispatchEvent(new Event('input', { bubbles: true }));
		input.form!.requestSubmit();
		await expect.poll(() => editor.queue.busy).toBe(false);
		flushSync();
	};
	return { editor, target, notices, sent, typeFigure, done: () => (unmount(mounted), target.remove()) };
}

/** The chips under the heading `text`, where its "#" key sits. */
const under = (text: string) => (target: Element) => [...target.querySelectorAll('h3')].find((h) => h.textContent?.trim() === text)!.nextElementSibling!;
/** The row of corner or neighbour `name` in an opening or radiator sheet. */
const row = (name: string) => (target: Element) => [...target.querySelectorAll('.os-row')].find((r) => r.querySelector('strong')?.textContent === name)!;

describe('the figure entry', { timeout: 60_000 }, () => {
	it('opens on the "#" key, refuses a figure that does not read, sets a good one and closes', async () => {
		const { editor, target, notices, sent, typeFigure, done } = await sheetOf(WallSheet, { wallIdx: 0 }, [], (e) => e.selectWall(0));
		const thickness = under('Thickness · drawn to scale')(target);
		const key = thickness.querySelector(KEY) as HTMLButtonElement;
		expect(key.textContent).toBe('#');
		key.click();
		flushSync();
		const input = thickness.querySelector('input') as HTMLInputElement;
		expect([input.getAttribute('aria-label'), input.placeholder, key.getAttribute('aria-pressed')]).toEqual(['Type a figure in mm', 'mm', 'true']);
		expect(document.activeElement).toBe(input);

		await typeFigure(thickness, '24');
		expect(notices).toEqual(['Wall build-ups run from 25 to 1000 mm']);
		expect(sent()).toBe(0);
		expect(thickness.querySelector('input')?.value).toBe('24');

		await typeFigure(thickness, '300');
		expect(editor.room?.walls[0].thickness_mm).toBe(300);
		expect(sent()).toBe(1);
		expect(thickness.querySelector('form')).toBeNull();
		done();
	});

	it('closes on the key again, on Escape, and when the selection, tool or room moves on', async () => {
		const { editor, target, done } = await sheetOf(WallSheet, { wallIdx: 0 }, [], (e) => e.selectWall(0));
		const thickness = under('Thickness · drawn to scale')(target);
		const key = thickness.querySelector(KEY) as HTMLButtonElement;
		const open = () => (key.click(), flushSync(), thickness.querySelector('input') as HTMLInputElement);
		const shown = () => (flushSync(), target.querySelector('form') !== null);

		open();
		key.click();
		expect(shown()).toBe(false);
		open().dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
		expect(shown()).toBe(false);
		const leavings: ((editor: PlanEditor) => unknown)[] = [(e) => e.selectWall(1), (e) => e.setTool('room'), (e) => e.startRoom()];
		const back = () => (editor.selectRoom('r'), editor.setTool('measure'), editor.selectWall(0));
		for (const leave of leavings) {
			open();
			expect(shown()).toBe(true);
			await leave(editor);
			expect([shown(), editor.openEntry]).toEqual([false, null]);
			// Gone, not waiting for a return.
			back();
			expect(shown()).toBe(false);
		}
		done();
	});

	const door = { op: 'add_opening', wall_idx: 0, kind: 'door', offset_mm: 500, width_mm: 838, sill_mm: 0, head_mm: 1980, style: 'single', opening_id: 'd' };
	const window = {
		op: 'add_opening',
		wall_idx: 0,
		kind: 'window',
		offset_mm: 2000,
		width_mm: 1200,
		sill_mm: 900,
		head_mm: 2100,
		style: 'casement',
		opening_id: 'w'
	};
	const radiator = { op: 'add_emitter', wall_idx: 1, offset_mm: 300, kind: 'panel_k2', width_mm: 1200, height_mm: 600, mount_mm: 150, emitter_id: 'e' };
	const sloping = { op: 'set_ceiling_shape', shape: { kind: 'sloping', eaves_height_mm: null, flat_width_mm: null, slope_wall_idxs: [] } };
	const roomTool = (e: PlanEditor) => e.setTool('room');
	const opening = (e: PlanEditor) => e.select({ kind: 'opening', roomId: 'r', openingId: 'w' });
	const emitter = (e: PlanEditor) => e.select({ kind: 'radiator', roomId: 'r', emitterId: 'e' });
	const ofWindow = (e: PlanEditor) => e.room?.openings.find((o) => o.id === 'w');
	const roof = (e: PlanEditor) => (e.view?.model.roofs as { insulation_mm: number | null }[])[0]?.insulation_mm;

	// Each place a figure is typed: its kind's unit word, a figure it refuses with
	// the kind's words, and a figure it sets. Metres are the editor's unit.
	const places: {
		place: string;
		sheet: Component<never>;
		props?: Record<string, unknown>;
		ops?: Record<string, unknown>[];
		prepare: (editor: PlanEditor) => void;
		where: (target: Element) => Element;
		unit: string;
		refused: [string, string];
		set: [string, (editor: PlanEditor) => unknown, unknown];
	}[] = [
		{
			place: 'the turn into a wall, keeping its side',
			sheet: WallSheet,
			props: { wallIdx: 1 },
			ops: [{ op: 'set_wall_turn', wall_idx: 1, turn_deg: -90 }],
			prepare: (e) => e.selectWall(1),
			where: under('Turn into this wall'),
			unit: 'degrees',
			refused: ['180', 'Enter an angle from 0 up to but not including 180'],
			set: ['22.5', (e) => e.room?.walls[1].turn_deg, -22.5]
		},
		{
			place: 'the heading of the next turn',
			sheet: TurnControls,
			props: { bearings: false },
			prepare: (e) => (e.capture.pickerOpen = true),
			where: (t) => t.querySelector('.typed')!,
			unit: 'degrees',
			refused: ['-5', 'Enter an angle from 0 up to but not including 180'],
			set: ['75', (e) => e.heading, 75]
		},
		{
			place: "the room's wall thickness",
			sheet: RoomSheet,
			prepare: roomTool,
			where: under('Walls · drawn to scale'),
			unit: 'mm',
			refused: ['1001', 'Wall build-ups run from 25 to 1000 mm'],
			set: ['262.4', (e) => e.room?.wall_thickness_mm, 262]
		},
		{
			place: 'the knee wall',
			sheet: RoomSheet,
			ops: [sloping],
			prepare: roomTool,
			where: under('Knee wall'),
			unit: 'mm',
			refused: ['299', 'Knee walls run from 300 to 2400 mm'],
			set: ['1500', (e) => (e.room as unknown as { ceiling_shape: { eaves_height_mm: number } }).ceiling_shape.eaves_height_mm, 1500]
		},
		{
			place: 'the depth of roof insulation',
			sheet: RoomSheet,
			prepare: roomTool,
			where: under('Depth'),
			unit: 'mm',
			refused: ['601', 'Insulation depths run from 10 to 600 mm — use None if there is none'],
			set: ['120', roof, 120]
		},
		{
			place: 'the width being placed',
			sheet: PlacingSheet,
			prepare: (e) => e.openings.arm({ kind: 'opening', openingKind: 'door', style: null, widthMm: 838 }),
			where: under('Width · leaf drawn to scale'),
			unit: 'm',
			refused: ['0', 'Enter a figure first'],
			set: ['0.95', (e) => e.mode.kind === 'placing' && e.mode.item.kind === 'opening' && e.mode.item.widthMm, 950]
		},
		{
			place: "a window's distance from corner B, where 0 is the corner",
			sheet: OpeningSheet,
			props: { openingId: 'w' },
			ops: [window],
			prepare: opening,
			where: row('B'),
			unit: 'm',
			refused: ['', 'Enter a figure first'],
			set: ['0', (e) => ofWindow(e)?.offset_mm, 2800]
		},
		{
			place: "a window's gap to the door beside it",
			sheet: OpeningSheet,
			props: { openingId: 'w' },
			ops: [door, window],
			prepare: opening,
			where: row('Door'),
			unit: 'm',
			refused: ['-1', 'Enter a figure first'],
			set: ['0.2', (e) => ofWindow(e)?.offset_mm, 1538]
		},
		{
			place: "a window's cill",
			sheet: OpeningSheet,
			props: { openingId: 'w' },
			ops: [window],
			prepare: opening,
			where: under('Cill out'),
			unit: 'mm',
			refused: ['20', 'Wall build-ups run from 25 to 1000 mm'],
			set: ['60', (e) => ofWindow(e)?.cill?.projection_mm, 60]
		},
		{
			place: "a window's frame setback",
			sheet: OpeningSheet,
			props: { openingId: 'w' },
			ops: [window],
			prepare: opening,
			where: under('Frame back'),
			unit: 'mm',
			refused: ['0.5', 'Wall build-ups run from 25 to 1000 mm'],
			set: ['60', (e) => ofWindow(e)?.frame_setback_mm, 60]
		},
		{
			place: "an opening's width",
			sheet: OpeningSheet,
			props: { openingId: 'w' },
			ops: [window],
			prepare: opening,
			where: under('Width · leaf drawn to scale'),
			unit: 'm',
			refused: ['0', 'Enter a figure first'],
			set: ['1.1', (e) => ofWindow(e)?.width_mm, 1100]
		},
		{
			place: 'a sill on the floor',
			sheet: OpeningSheet,
			props: { openingId: 'w' },
			ops: [window],
			prepare: opening,
			where: under('Sill at'),
			unit: 'm',
			refused: ['.', 'Enter a figure first'],
			set: ['0', (e) => ofWindow(e)?.sill_mm, 0]
		},
		{
			place: 'a head',
			sheet: OpeningSheet,
			props: { openingId: 'w' },
			ops: [window],
			prepare: opening,
			where: under('Head at'),
			unit: 'm',
			refused: ['0.9', 'The head has to be above the sill'],
			set: ['2.2', (e) => ofWindow(e)?.head_mm, 2200]
		},
		{
			place: "a radiator's distance from corner A",
			sheet: RadiatorSheet,
			props: { emitterId: 'e' },
			ops: [radiator],
			prepare: emitter,
			where: row('A'),
			unit: 'm',
			refused: ['1.81', 'That puts the radiator past the end of the wall'],
			set: ['0', (e) => e.room?.emitters[0].offset_mm, 0]
		},
		{
			place: "a radiator's height",
			sheet: RadiatorSheet,
			props: { emitterId: 'e' },
			ops: [radiator],
			prepare: emitter,
			where: under('Height'),
			unit: 'm',
			refused: ['0', 'Enter a figure first'],
			set: ['0.5', (e) => [e.room?.emitters[0].width_mm, e.room?.emitters[0].height_mm], [1200, 500]]
		}
	];
	it.each(places)('reads $place by its kind', async ({ sheet, props = {}, ops = [], prepare, where, unit, refused, set }) => {
		const { editor, target, notices, sent, typeFigure, done } = await sheetOf(sheet, props, ops, prepare);
		const place = where(target);
		await typeFigure(place, refused[0]);
		expect(place.querySelector('input')?.getAttribute('aria-label')).toBe(`Type a figure in ${unit}`);
		expect([notices, sent()]).toEqual([[refused[1]], 0]);
		await typeFigure(place, set[0]);
		expect(set[1](editor)).toEqual(set[2]);
		expect(place.querySelector('form')).toBeNull();
		done();
	});
});
