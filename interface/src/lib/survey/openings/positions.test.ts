import { describe, expect, it } from 'vitest';
import type { OpeningTick } from '../types';
import { neighbours, nudged, offsetFromCorner, offsetFromNeighbour, parseDistance, runLine } from './positions';

const door = { widthMm: 838, wallMm: 4000, what: 'door' };

describe('an opening placed from a corner', () => {
	it.each([
		['A', 0, { offsetMm: 0 }],
		['B', 0, { offsetMm: 3162 }],
		['A', 3162, { offsetMm: 3162 }],
		['A', 3163, { refusal: 'That puts the door past the end of the wall' }],
		['B', 3163, { refusal: 'That puts the door past the end of the wall' }]
	] as const)('%s %d mm gives %j', (corner, distance, placed) => {
		expect(offsetFromCorner(corner, distance, door)).toEqual(placed);
	});

	it('reads a typed 0 as a distance, where a length would not', () => {
		expect([parseDistance('0', 'm'), parseDistance('0.000', 'm'), parseDistance('0', 'mm'), parseDistance('3.163', 'm')]).toEqual([0, 0, 0, 3163]);
		expect([parseDistance('', 'm'), parseDistance('-1', 'm'), parseDistance('.', 'm')]).toEqual([null, null, null]);
	});
});

describe('a radiator nudged 5 cm', () => {
	const radiator = { widthMm: 1200, wallMm: 3000 };
	it.each([
		[100, -1, { offsetMm: 50 }],
		[30, -1, { refusal: 'That puts the radiator past the end of the wall' }],
		[1750, 1, { offsetMm: 1800 }],
		[1760, 1, { refusal: 'That puts the radiator past the end of the wall' }]
	] as const)('from %d mm towards %d gives %j', (offset, towards, placed) => {
		expect(nudged(offset, towards, radiator)).toEqual(placed);
	});
});

describe('the openings beside an opening', () => {
	const tick = (id: string, kind: OpeningTick['kind'], before_mm: number, width_mm: number, wall_idx = 0): OpeningTick => ({
		idx: 0,
		id,
		wall_idx,
		kind,
		from: [0, 0],
		to: [0, 0],
		before_mm,
		after_mm: 4000 - before_mm - width_mm,
		centre_mm: before_mm + width_mm / 2,
		width_mm,
		outward: [0, -1]
	});
	const wall = [tick('w2', 'window', 2600, 900), tick('d1', 'door', 200, 838), tick('w1', 'window', 1000, 1200), tick('p', 'passage', 900, 900, 1)];

	it('names them along the wall, numbering a name the wall has twice, with the gap or an overlap', () => {
		expect(neighbours(wall, 'w1').map(({ name, before, gapMm }) => [name, before, gapMm])).toEqual([
			['Door', true, null],
			['Window 2', false, 400]
		]);
		expect(neighbours(wall, 'd1').map((n) => [n.name, n.gapMm])).toEqual([
			['Window 1', null],
			['Window 2', 1562]
		]);
		expect(neighbours(wall, 'p')).toEqual([]);
	});

	it('places the opening a typed gap beyond a neighbour, and refuses one that leaves the wall', () => {
		const [door, window2] = neighbours(wall, 'w1');
		const item = { widthMm: 1200, wallMm: 4000 };
		expect(offsetFromNeighbour(door, 100, item)).toEqual({ offsetMm: 1138 });
		expect(offsetFromNeighbour(window2, 100, item)).toEqual({ offsetMm: 1300 });
		expect(offsetFromNeighbour(window2, 1500, item)).toEqual({ refusal: 'That puts it past the end of the wall' });
	});
});

describe('a run of units in words', () => {
	it.each([
		[[600, 600, 50], 0, 1250, 'mm', '2 × 600 + 50 mm along wall 1 (1250 mm), fronts to the room.'],
		[[600, 600, 50], 0, 1250, 'm', '2 × 0.6 + 0.05 m along wall 1 (1.25 m), fronts to the room.'],
		[[500, 600, 600], 2, 1700, 'mm', '1 × 500 + 600 + 600 mm along wall 3 (1700 mm), fronts to the room.']
	] as const)('%j on wall %d of %d in %s', (widths, wall, length, unit, line) => {
		expect(runLine(widths, wall, length, unit)).toBe(line);
	});
});
