import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { flushSync, mount, unmount } from 'svelte';
import RoomCanvas from './RoomCanvas.svelte';
import { InvokeSession } from '../testing/solvaro-invoke';
import { forward, gate } from '../testing/bridge';
import { PlanEditor } from '../editor.svelte';
import type { DisplayRoom, HitResult, PlanPoint, SurveyView } from '../types';

let session: InvokeSession;
let open: DisplayRoom;
beforeAll(() => {
	session = new InvokeSession();
	const surveyId = session.create();
	const op = (o: Record<string, unknown>) => session.ok<SurveyView>('append_survey_op', { surveyId, op: o });
	op({ op: 'start_room', room_id: 'r', name: 'Hall' });
	for (const [length_mm, turn_deg] of [
		[4000, 0],
		[3000, 90],
		[4000, 90]
	]) {
		op({ op: 'add_wall', room_id: 'r', length_mm, turn_deg, source: 'keypad' });
	}
	const view = op({ op: 'add_opening', room_id: 'r', wall_idx: 1, kind: 'door', offset_mm: null, width_mm: 826, sill_mm: 0, head_mm: 1980, opening_id: 'd1' });
	open = view.display.rooms[0];
});
afterAll(() => session.close());

function draw(props: Record<string, unknown>) {
	const target = document.createElement('div');
	document.body.append(target);
	const canvas = mount(RoomCanvas, { target, props: { room: open, unit: 'm', ...props } });
	flushSync();
	return { target, done: () => (unmount(canvas), target.remove()) };
}

const press = (element: Element | null) => element?.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, isPrimary: true, pointerId: 1 }));

describe('the room canvas taps', () => {
	it('hands a tapped interior corner the wall it starts, and none to the first or last point', () => {
		const oncornertap = vi.fn();
		const ontap = vi.fn();
		const { target, done } = draw({ oncornertap, ontap });
		const labels = [...target.querySelectorAll('[aria-label^="Flip the corner"]')].map((e) => e.getAttribute('aria-label'));
		expect(labels).toEqual(['Flip the corner at the start of wall 2', 'Flip the corner at the start of wall 3']);
		press(target.querySelector('[aria-label="Flip the corner at the start of wall 3"]'));
		expect(oncornertap).toHaveBeenCalledWith(2);
		expect(ontap).not.toHaveBeenCalled();
		done();
	});

	it('offers the next-wall arrow as a target only with its handler', () => {
		const nextWall = [
			[0, 3],
			[0, 1.5]
		];
		const plain = draw({ nextWall });
		expect(plain.target.querySelector('[aria-label="Flip the next corner"]')).toBeNull();
		plain.done();
		const onnextwalltap = vi.fn();
		const tappable = draw({ nextWall, onnextwalltap });
		const arrow = tappable.target.querySelector('[aria-label="Flip the next corner"]');
		arrow?.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
		expect(onnextwalltap).toHaveBeenCalledTimes(1);
		tappable.done();
	});

	it("draws every wall's dimension line with Dims on, and only the dimension wall's otherwise", () => {
		const spans = (target: HTMLElement) => target.querySelectorAll('polyline[fill="none"][stroke="currentColor"]').length;
		const all = draw({ allDimensions: true });
		expect(open.wall_dims.length).toBeGreaterThan(0);
		expect(spans(all.target)).toBe(open.wall_dims.length);
		expect(all.target.innerHTML).not.toContain('NaN');
		all.done();
		const one = draw({ dimensionWall: 1 });
		expect(spans(one.target)).toBe(1);
		expect([...one.target.querySelectorAll('text')].map((t) => t.textContent)).toEqual(expect.arrayContaining(['A', 'B']));
		one.done();
	});
});

describe('grabbing openings and emitters on the canvas', () => {
	it('offers opening targets named by kind and wall only with a grab handler, and a grab is no tap', () => {
		const plain = draw({});
		expect(plain.target.querySelector('[data-grab="opening"]')).toBeNull();
		plain.done();
		const onopeninggrab = vi.fn();
		const ontap = vi.fn();
		const { target, done } = draw({ onopeninggrab, ontap });
		const door = target.querySelector('[aria-label="Door on wall 2"]');
		press(door);
		door?.dispatchEvent(new PointerEvent('pointerup', { bubbles: true, isPrimary: true, pointerId: 1 }));
		expect(onopeninggrab).toHaveBeenCalledWith('d1');
		expect(ontap).not.toHaveBeenCalled();
		done();
	});

	it('marks the ends of the letter wall A and B', () => {
		const { target, done } = draw({ letterWall: 1 });
		const letters = [...target.querySelectorAll('g.letter')];
		expect(letters.map((g) => g.textContent)).toEqual(['A', 'B']);
		const centre = (g: Element) => [Number(g.querySelector('circle')?.getAttribute('cx')), Number(g.querySelector('circle')?.getAttribute('cy'))];
		// Wall 2 runs from (4, 0) to (4, 3), drawn with y flipped.
		expect(letters.map(centre)).toEqual([
			[4, 0],
			[4, -3]
		]);
		expect(open.outline.slice(1, 3)).toEqual([
			[4, 0],
			[4, 3]
		]);
		done();
	});
});

describe('dragging an opening along its wall', { timeout: 60_000 }, () => {
	/** A 4 × 3 m room with a door at 500 mm on wall 1, in an editor whose hit tests wait for `held`. */
	async function doorRoom() {
		const surveyId = session.create();
		session.ok('survey_stamp_room', { surveyId, roomId: 'r', name: 'Lounge', widthMm: 4000, depthMm: 3000 });
		const door = { op: 'add_opening', room_id: 'r', wall_idx: 0, kind: 'door', offset_mm: 500, width_mm: 838, sill_mm: 0, head_mm: 1980 };
		const view = session.ok<SurveyView>('append_survey_op', { surveyId, op: { ...door, opening_id: 'd1' } });
		const held = gate();
		const control = forward(session, ['get_survey_display', 'append_survey_op']);
		forward(session, ['survey_hit_test'], held.opened);
		const editor = new PlanEditor(surveyId, () => {});
		await editor.load();
		editor.selectRoom('r');
		const [a, b, c] = view.display.rooms[0].outline;
		const along = (from: PlanPoint, to: PlanPoint, t: number): PlanPoint => [from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t];
		const offsets = () => control.calls.filter((call) => (call.args as { op?: { op: string } })?.op?.op === 'set_opening_offset');
		const hits = () => control.calls.filter((call) => call.command === 'survey_hit_test');
		return { surveyId, editor, held, wall1: (t: number) => along(a, b, t), wall2: (t: number) => along(b, c, t), offsets, hits };
	}

	it('asks one hit test at a time while it moves, then sets the offset found at the drop point', async () => {
		const { surveyId, editor, held, wall1, offsets, hits } = await doorRoom();
		const before = hits().length;
		editor.itemDrag.grab({ kind: 'opening', id: 'd1' });
		expect(editor.selection).toMatchObject({ kind: 'opening', openingId: 'd1' });
		for (const t of [0.3, 0.4, 0.5]) editor.itemDrag.move(wall1(t), 0.5);
		expect(hits().length - before).toBe(1);
		const dropped = editor.itemDrag.drop(wall1(0.6), 0.5);
		held.open();
		await dropped;
		expect(hits().length - before).toBe(2);
		expect(editor.itemDrag.ghost).toBeNull();
		const [x, y] = wall1(0.6);
		const expected = session.ok<HitResult>('survey_hit_test', { surveyId, roomId: 'r', x, y, withinM: 0.5, widthMm: 838 }).place!.offset_mm;
		expect(expected).not.toBe(500);
		expect(offsets()).toHaveLength(1);
		expect(editor.room?.openings[0].offset_mm).toBe(expected);
	});

	it('moves nothing when dropped on another wall or cancelled', async () => {
		const { editor, held, wall1, wall2, offsets } = await doorRoom();
		held.open();
		editor.itemDrag.grab({ kind: 'opening', id: 'd1' });
		await editor.itemDrag.drop(wall2(0.5), 0.5);
		editor.itemDrag.grab({ kind: 'opening', id: 'd1' });
		editor.itemDrag.move(wall1(0.7), 0.5);
		editor.itemDrag.cancel();
		await editor.itemDrag.drop(wall1(0.7), 0.5);
		expect(offsets()).toEqual([]);
		expect(editor.room?.openings[0].offset_mm).toBe(500);
	});
});

describe('the room canvas labels', () => {
	it("sets a side wall's length off the wall and centres the others on theirs", () => {
		const { target, done } = draw({});
		const lengths = [...target.querySelectorAll('text')].filter((t) => t.textContent?.endsWith(' m'));
		expect(lengths.map((t) => [t.textContent, t.getAttribute('text-anchor')])).toEqual([
			['4 m', 'middle'],
			['3 m', 'start'],
			['4 m', 'middle']
		]);
		done();
	});
});
