import { describe, expect, it } from 'vitest';
import { mediaWall } from '../capture/wall-features';
import { IDLE_GESTURE, pointerCancel, pointerDown, pointerMove, pointerUp, type GrabTarget } from './gestures';
import { pickFromHit } from './plan-taps';
import { pointsText, roomViewBox, tapToleranceM, unitK, wholePlanFrame } from './scale';

describe('the canvas frame', () => {
	it('keeps a margin of 0.8 m round a room of one point, and a box round none', () => {
		expect(roomViewBox([[2, 3]])).toEqual({ x: 1.2, y: -3.8, width: 1.6, height: 1.6 });
		expect(roomViewBox([])).toEqual({ x: -1, y: -1, width: 2, height: 2 });
	});

	it('grows a large room by 15 % of its larger side and sizes K and the tap tolerance from it', () => {
		const box = roomViewBox([
			[0, 0],
			[10, 0],
			[10, 4],
			[0, 4]
		]);
		expect(box).toEqual({ x: -1.5, y: -5.5, width: 13, height: 7 });
		expect(unitK(box)).toBeCloseTo(0.13);
		expect(tapToleranceM(box)).toBeCloseTo(0.91);
	});

	it('leaves points that are not finite out of the drawing and the box', () => {
		expect(
			pointsText([
				[0, 0],
				[Number.NaN, 1],
				[1, Infinity],
				[2, 1]
			])
		).toBe('0,0 2,-1');
		expect(roomViewBox([[Number.NaN, 0]])).toEqual({ x: -1, y: -1, width: 2, height: 2 });
	});

	it('frames the whole plan with labels kept between 0.24 and 0.5', () => {
		expect(
			wholePlanFrame([
				[0, 0],
				[20, 10]
			])
		).toEqual({ box: { x: -2, y: -12, width: 24, height: 14 }, label: 0.5 });
		expect(
			wholePlanFrame([
				[0, 0],
				[2, 1]
			]).label
		).toBe(0.24);
		expect(wholePlanFrame([]).box).toEqual({ x: 0, y: 0, width: 1, height: 1 });
	});
});

describe('canvas gestures', () => {
	const opening: GrabTarget = { kind: 'opening', item: 'opening', itemId: 'door-1' };
	const wall: GrabTarget = { kind: 'wall', wallIdx: 2 };

	it('selects an opening that comes up within 6 px, moving nothing', () => {
		const down = pointerDown(opening, { x: 100, y: 100 }, [1, 1]);
		expect(down.effects).toEqual([{ kind: 'grab', item: 'opening', itemId: 'door-1' }]);
		const moved = pointerMove(down.state, { x: 104, y: 104 }, [1.01, 1.01]);
		expect(moved.effects).toEqual([]);
		expect(pointerUp(moved.state, [1.01, 1.01]).effects).toEqual([]);
	});

	it('drags an opening once it moved more than 6 px, and drops it', () => {
		let step = pointerDown(opening, { x: 0, y: 0 }, [0, 0]);
		step = pointerMove(step.state, { x: 7, y: 0 }, [0.1, 0]);
		expect(step.effects).toEqual([{ kind: 'planDrag', point: [0.1, 0] }]);
		// Once moved, it stays a drag even back near where it started.
		step = pointerMove(step.state, { x: 1, y: 0 }, [0.01, 0]);
		expect(step.effects).toEqual([{ kind: 'planDrag', point: [0.01, 0] }]);
		expect(pointerUp(step.state, [0.01, 0]).effects).toEqual([{ kind: 'planDrop', point: [0.01, 0] }]);
	});

	it('makes no tap of an unmoved wall drag, and slides a moved one', () => {
		const down = pointerDown(wall, { x: 0, y: 0 }, [1, 1]);
		expect(pointerUp(down.state, [1, 1]).effects).toEqual([]);
		const moved = pointerMove(down.state, { x: 0, y: 9 }, [1, 0.8]);
		expect(moved.effects).toEqual([{ kind: 'wallDrag', wallIdx: 2, from: [1, 1], to: [1, 0.8] }]);
		expect(pointerUp(moved.state, [1, 0.7]).effects).toEqual([{ kind: 'wallDrop', wallIdx: 2, from: [1, 1], to: [1, 0.7] }]);
		expect(pointerUp(moved.state, null).effects).toEqual([{ kind: 'wallDragCancel' }]);
		expect(pointerCancel(moved.state).effects).toEqual([{ kind: 'wallDragCancel' }]);
	});

	it('moves a unit by its offset and drops it', () => {
		let step = pointerDown({ kind: 'fixture', fixtureId: 'u1' }, { x: 0, y: 0 }, [1, 1]);
		step = pointerMove(step.state, { x: 10, y: 0 }, [1.5, 1]);
		expect(step.effects).toEqual([{ kind: 'fixtureOffset', dx: 0.5, dy: 0 }]);
		expect(pointerUp(step.state, [1.5, 1]).effects).toEqual([{ kind: 'fixtureMove', fixtureId: 'u1', from: [1, 1], to: [1.5, 1] }]);
	});

	it('taps where nothing was grabbed', () => {
		const down = pointerDown(null, { x: 0, y: 0 }, [3, 4]);
		expect(pointerUp(down.state, [3, 4]).effects).toEqual([{ kind: 'planTap', point: [3, 4] }]);
		expect(pointerUp(IDLE_GESTURE, [3, 4]).effects).toEqual([]);
	});
});

describe('plan taps', () => {
	const hit = (parts: object) => ({ opening: null, emitter: null, fixture: null, wall: null, place: null, ...parts });
	it.each([
		[{ opening: { id: 'o', off_mm: 40 }, emitter: { id: 'e', off_mm: 30 } }, false, { kind: 'radiator', id: 'e' }],
		[{ opening: { id: 'o', off_mm: 30 }, emitter: { id: 'e', off_mm: 30 } }, false, { kind: 'opening', id: 'o' }],
		[{ opening: { id: 'o', off_mm: 90 }, wall: { wall_idx: 1 } }, false, { kind: 'opening', id: 'o' }],
		[{ fixture: { fixture_id: 'f' }, wall: { wall_idx: 1 } }, false, { kind: 'fixture', id: 'f' }],
		[{ fixture: { fixture_id: 'f' }, wall: { wall_idx: 1 } }, true, { kind: 'wall', wallIdx: 1 }],
		[{}, false, { kind: 'none' }]
	])('%j picks %s', (parts, measuringOpenRing, pick) => {
		expect(pickFromHit(hit(parts), measuringOpenRing as boolean)).toEqual(pick);
	});
});

describe('media wall', () => {
	it('lays a lining, a centred niche and two side niches on 3000 mm', () => {
		expect(mediaWall(3000)).toEqual([
			{ kind: 'lining', offset_mm: 0, width_mm: 3000, depth_mm: 300 },
			{ kind: 'niche', offset_mm: null, width_mm: 1200, depth_mm: 120 },
			{ kind: 'niche', offset_mm: 150, width_mm: 700, depth_mm: 180 },
			{ kind: 'niche', offset_mm: 2150, width_mm: 700, depth_mm: 180 }
		]);
	});
	it('lays only the lining and a centred niche on 1000 mm', () => {
		expect(mediaWall(1000)).toEqual([
			{ kind: 'lining', offset_mm: 0, width_mm: 1000, depth_mm: 300 },
			{ kind: 'niche', offset_mm: null, width_mm: 400, depth_mm: 120 }
		]);
	});
});
