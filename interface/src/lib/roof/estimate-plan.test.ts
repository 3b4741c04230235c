import { describe, expect, it } from 'vitest';
import type { MeasuredRoof } from './estimate';
import { nextDoor, planOf, roofView } from './estimate-plan';
import { inside } from './geometry';

const square = (x: number, y: number, size: number) => [
	{ x, y },
	{ x: x + size, y },
	{ x: x + size, y: y + size },
	{ x, y: y + size }
];

const roof = (extra: Partial<MeasuredRoof> = {}): MeasuredRoof => ({
	photo: { png: '', widthM: 40, heightM: 40 },
	panel: { lengthM: 1.72, widthM: 1.13 },
	faces: [
		{ outline: square(15, 15, 8), compass: 'South', azimuthDeg: 180, pitchDeg: 35, used: true },
		{ outline: square(5, 15, 5), compass: 'West', azimuthDeg: 270, pitchDeg: 30, used: false }
	],
	panels: [0, 1, 2].map((i) => ({ corners: square(16 + i * 2, 16, 1) })),
	walls: null,
	beyond: null,
	...extra
});

describe('next door on the roof plan', () => {
	it('shades the side of each party wall away from the pin at the photo centre', () => {
		// Walls east and west of the centre: next door is further east and further west.
		const [east, west] = nextDoor(
			roof({
				walls: [
					[
						{ x: 25, y: 10 },
						{ x: 25, y: 30 }
					],
					[
						{ x: 12, y: 30 },
						{ x: 12, y: 10 }
					]
				]
			})
		);
		expect(inside({ x: 30, y: 20 }, east)).toBe(true);
		expect(inside({ x: 20, y: 20 }, east)).toBe(false);
		expect(inside({ x: 5, y: 20 }, west)).toBe(true);
		expect(inside({ x: 20, y: 20 }, west)).toBe(false);
		// The band runs past the wall's ends, so the whole neighbour is covered.
		expect(inside({ x: 30, y: 2 }, east)).toBe(true);
	});

	it('uses the areas the roof sends when it sends them', () => {
		const area = square(30, 0, 10);
		expect(
			nextDoor(
				roof({
					walls: [
						[
							{ x: 25, y: 10 },
							{ x: 25, y: 30 }
						]
					],
					beyond: [area]
				})
			)
		).toEqual([area]);
	});

	it.each([
		['no walls', null],
		['a wall with one end', [[{ x: 25, y: 10 }]]],
		[
			'a wall end that is not a point',
			[
				[
					{ x: 25, y: 10 },
					{ x: 'east', y: 30 }
				]
			]
		],
		['walls that are not a list', { x: 25 }]
	])('shades nothing for %s', (_, walls) => {
		expect(nextDoor(roof({ walls }))).toEqual([]);
	});
});

describe('the roof plan', () => {
	it('lights the priced number of panels and leaves the rest faint', () => {
		expect(planOf(roof(), 2).panels.map((p) => p.lit)).toEqual([true, true, false]);
		expect(planOf(roof(), 0).panels.every((p) => !p.lit)).toBe(true);
	});

	it('shows the faces left out of the layout only while panels are placed by hand', () => {
		expect(planOf(roof(), 3).faces.map((f) => f.index)).toEqual([0]);
		expect(planOf(roof(), 3, { everyFace: true }).faces.map((f) => [f.index, f.used])).toEqual([
			[0, true],
			[1, false]
		]);
	});
});

describe('the part of the photo the plan shows', () => {
	it('frames every face, left out or not, with a margin, as a square', () => {
		// Faces span x 5–23, y 15–23: 18 m wide, so 26 m with the margins, centred on (14, 19).
		expect(roofView(roof())).toEqual({ x: 1, y: 6, size: 26 });
	});

	it('stays inside the photo, and shows all of it with nothing to frame', () => {
		const corner = roof({ faces: [{ outline: square(0, 0, 3), compass: 'South', azimuthDeg: 180, pitchDeg: 35, used: true }], panels: [] });
		expect(roofView(corner)).toEqual({ x: 0, y: 0, size: 11 });
		expect(roofView(roof({ faces: [], panels: [] }))).toEqual({ x: 0, y: 0, size: 40 });
	});
});
