import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { flushSync, mount, unmount } from 'svelte';
import RoomCanvas from './RoomCanvas.svelte';
import { InvokeSession } from '../testing/solvaro-invoke';
import type { DisplayRoom, SurveyView } from '../types';

let session: InvokeSession;
let open: DisplayRoom;
beforeAll(() => {
	session = new InvokeSession();
	const surveyId = session.create();
	const op = (o: Record<string, unknown>) => session.ok<SurveyView>('append_survey_op', { surveyId, op: o });
	op({ op: 'start_room', room_id: 'r', name: 'Hall' });
	let view!: SurveyView;
	for (const [length_mm, turn_deg] of [
		[4000, 0],
		[3000, 90],
		[4000, 90]
	]) {
		view = op({ op: 'add_wall', room_id: 'r', length_mm, turn_deg, source: 'keypad' });
	}
	view = op({ op: 'add_opening', room_id: 'r', wall_idx: 1, kind: 'door', offset_mm: null, width_mm: 826, sill_mm: 0, head_mm: 1980, opening_id: 'd1' });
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

const press = (element: Element | null) =>
	element?.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, isPrimary: true, pointerId: 1 }));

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
