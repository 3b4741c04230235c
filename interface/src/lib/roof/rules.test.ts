import { describe, expect, it } from 'vitest';
import {
	arrowStep,
	everyPanelBack,
	faceGrid,
	fillToUsage,
	keptPanels,
	layoutProblem,
	movePanels,
	problemMessage,
	repairMoves,
	snap,
	type FaceChoice,
	type Guard
} from './rules';
import { flatFace, panelAt } from './testing/roof-fixtures';

const portrait = (extra: Partial<FaceChoice> = {}): FaceChoice => ({ on: true, orientation: 'portrait', removed: [], ...extra });
/** A wall at x = 3, the customer on its left, 500 mm gap. */
const guard: Guard = {
	walls: [
		[
			{ x: 3, y: 0 },
			{ x: 3, y: 6 }
		]
	],
	pin: { x: 1, y: 3 },
	setbackM: 0.5
};

describe('layout checks', () => {
	it.each([
		[0.394, 'edge'],
		[0.396, null],
		[-0.2, 'edge']
	] as const)('a panel %f m from the roof edge gives %s', (x, problem) => {
		expect(layoutProblem(flatFace({}, x, [400]), portrait(), 'all', null)).toBe(problem);
	});

	it('measures clearances on the slope, so a pitched roof needs more room on the photo', () => {
		// 60° pitch: 0.25 m on the photo is 0.5 m on the slope from the bottom edge.
		const face = flatFace({ pitchDeg: 60, obstacles: [], layouts: { portrait: [panelAt(0.4, 5.75, 400, { along: 1, up: 0.85 })], landscape: [] } });
		expect(layoutProblem(face, portrait(), 'all', null)).toBeNull();
		const close = flatFace({ pitchDeg: 60, obstacles: [], layouts: { portrait: [panelAt(0.4, 5.85, 400, { along: 1, up: 0.85 })], landscape: [] } });
		expect(layoutProblem(close, portrait(), 'all', null)).toBe('edge');
	});

	it('names each problem, with the guard gap in whole millimetres', () => {
		expect(problemMessage('edge', null)).toBe('Panels stay 400 mm inside the roof edge (MCS)');
		expect(problemMessage('obstacle', null)).toBe('Panels stay 300 mm clear of chimneys and vents');
		expect(problemMessage('party-wall', { ...guard, setbackM: 0.4504 })).toBe('Panels stay 450 mm from the party wall');
		expect(problemMessage('party-wall', null)).toBe('Panels stay clear of the party wall');
		expect(problemMessage('overlap', null)).toBe('That spot is taken by another panel');
	});

	it('has no grid for a layout whose first panel has no proper shape', () => {
		const face = flatFace({
			layouts: {
				portrait: [
					{
						corners: [
							{ x: 1, y: 1 },
							{ x: 1, y: 1 },
							{ x: 1, y: 0 },
							{ x: 1, y: 0 }
						],
						kwhYear: 1
					}
				],
				landscape: []
			}
		});
		expect(faceGrid(face, 'portrait')).toBeNull();
		expect(layoutProblem(face, portrait(), 'all', null)).toBeNull();
		expect(movePanels(face, portrait(), 'all', { x: 5, y: 0 }, null).choice).toEqual(portrait());
	});
});

describe('moving panels', () => {
	const face = flatFace();

	it.each([
		['less than half a step changes nothing', { x: 0.5, y: 0 }, undefined],
		['just over half a step moves one column', { x: 0.52, y: 0 }, [{ index: 1, col: 1, row: 0 }]],
		['up the slope moves one row', { x: 0, y: -1.2 }, [{ index: 1, col: 0, row: 1 }]]
	])('one panel: %s', (_, d, moves) => {
		const { choice, problem } = movePanels(face, portrait(), 1, d, null);
		expect(problem).toBeNull();
		expect(choice.moves).toEqual(moves);
	});

	it('refuses a panel dropped onto another and keeps the old choice', () => {
		const before = portrait();
		const { choice, problem } = movePanels(face, before, 0, { x: 1.02, y: 0 }, null);
		expect(problem).toBe('overlap');
		expect(choice).toBe(before);
	});

	it('takes a move back to where it started off the list', () => {
		const moved = movePanels(face, portrait(), 1, { x: 1.02, y: 0 }, null).choice;
		expect(movePanels(face, moved, 1, { x: -1.02, y: 0 }, null).choice.moves).toBeUndefined();
	});

	it('keeps the party-wall gap on the customer side only', () => {
		expect(movePanels(face, portrait(), 1, { x: 1.02, y: 0 }, guard).problem).toBe('party-wall');
		const farSide: Guard = { ...guard, pin: { x: 8, y: 3 } };
		expect(layoutProblem(face, portrait(), 'all', farSide)).toBe('party-wall');
		expect(layoutProblem(face, portrait(), 'all', guard)).toBeNull();
	});

	it('shifts the whole face to the millimetre and checks every panel against chimneys', () => {
		const shifted = movePanels(face, portrait(), 'all', { x: 4.00001, y: 0 }, null);
		expect(shifted).toEqual({ choice: portrait({ shift: { x: 4, y: 0 } }), problem: null });
		expect(movePanels(face, portrait(), 'all', { x: 4.4, y: -3.2 }, null).problem).toBe('obstacle');
		expect(movePanels(face, shifted.choice, 'all', { x: -4, y: 0 }, null).choice.shift).toBeUndefined();
	});

	it('a moved panel earns what the nearest layout panel earns', () => {
		const { choice } = movePanels(face, portrait({ removed: [1] }), 0, { x: 1.02, y: 0 }, null);
		expect(keptPanels(face, choice).map((p) => p.kwhYear)).toEqual([300]);
	});

	it('an arrow key takes the grid step most along its direction', () => {
		const grid = faceGrid(face, 'portrait')!;
		expect(arrowStep(grid, { x: 0, y: -1 })).toEqual({ col: 0, row: 1 });
		expect(arrowStep(grid, { x: -1, y: 0 })).toEqual({ col: -1, row: 0 });
		expect(snap(grid, { x: 2.04, y: -1.72 })).toEqual({ col: 2, row: 1 });
	});

	it('changes nothing on a face that is off', () => {
		const off = { ...portrait(), on: false };
		expect(movePanels(face, off, 'all', { x: 1, y: 0 }, null).choice).toBe(off);
	});
});

describe('filling to a usage', () => {
	const south = flatFace({}, 0.4, [400, 300]);
	const east = flatFace({ id: 'east' }, 0.4, [350]);
	const west = flatFace({ id: 'west' }, 0.4, [999]);
	const faces = [south, east, west];
	const choices = { south: portrait(), east: portrait(), west: { ...portrait(), on: false, removed: [0] } };

	it('keeps the best panels of faces in use until the target is reached', () => {
		const filled = fillToUsage(faces, choices, 700, null);
		expect(filled.south.removed).toEqual([1]);
		expect(filled.east.removed).toEqual([]);
		expect(filled.west).toBe(choices.west);
	});

	it('drops the moves of a face whose moved panels now break a rule, keeping its other choices', () => {
		const broken = { ...choices, south: portrait({ shift: { x: 9, y: 0 }, removed: [] }) };
		const filled = fillToUsage(faces, broken, 100000, null);
		expect(filled.south).toEqual(portrait());
		expect(repairMoves(faces, { ...choices, south: portrait({ shift: { x: 1, y: 0 } }) }, null).south.shift).toEqual({ x: 1, y: 0 });
	});

	it('putting every panel back drops removals, shifts and moves', () => {
		const moved = { south: portrait({ removed: [0], shift: { x: 1, y: 0 }, moves: [{ index: 1, col: 1, row: 0 }] }) };
		expect(everyPanelBack(moved)).toEqual({ south: portrait() });
	});
});
