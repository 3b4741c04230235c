import { describe, expect, it } from 'vitest';
import { AREA_SHARE, fitRoomLabel } from './room-label';
import type { PlanPoint } from '../types';

const rect = (x: number, y: number, w: number, h: number): PlanPoint[] => [
	[x, y],
	[x + w, y],
	[x + w, y + h],
	[x, y + h]
];
const middle = (points: PlanPoint[]): PlanPoint => [points.reduce((s, [x]) => s + x, 0) / points.length, points.reduce((s, [, y]) => s + y, 0) / points.length];
// The same width estimate the drawing makes, with the letters of a wide face.
const estimate = (text: string, size: number) => [...text].length * 0.62 * size;

describe('a room name on the whole plan', () => {
	it.each([
		{ what: 'a roomy lounge keeps the plan size', room: rect(0, 0, 5, 4), name: 'Lounge', area: '20.0 m²', text: 'Lounge', size: 0.45 },
		{ what: 'a 1 m hall shrinks its name', room: rect(0, 0, 1, 4), name: 'Hall', area: null, text: 'Hall', size: 0.9 / (4 * 0.62) },
		{ what: 'the area line can be what shrinks it', room: rect(0, 0, 1, 4), name: 'WC', area: '4.0 m²', text: 'WC', size: 0.9 / (6 * 0.62 * AREA_SHARE) },
		{ what: 'a shallow room shrinks it for the two lines', room: rect(0, 0, 6, 0.6), name: 'Porch', area: '3.6 m²', text: 'Porch', size: (0.9 * 0.3) / 1.25 },
		{ what: 'a long name in a cupboard is cut at half the size', room: rect(0, 0, 0.8, 0.8), name: 'Airing cupboard', area: null, text: 'Airi…', size: 0.225 }
	])('$what', ({ room, name, area, text, size }) => {
		const label = fitRoomLabel(name, room, middle(room), 0.45, area);
		expect(label.text).toBe(text);
		expect(label.size).toBeCloseTo(size);
		const width = Math.max(estimate(label.text, label.size), area ? estimate(area, AREA_SHARE * label.size) : 0);
		const xs = room.map(([x]) => x);
		expect(width).toBeLessThanOrEqual(Math.max(...xs) - Math.min(...xs));
	});

	it('measures the span through the centre of an L-shaped room, not its bounding box', () => {
		// An L: 4 m wide along the bottom, the label's row crosses only its 1 m arm.
		const ell: PlanPoint[] = [
			[0, 0],
			[1, 0],
			[1, 3],
			[4, 3],
			[4, 4],
			[0, 4]
		];
		const label = fitRoomLabel('Hall', ell, [0.5, 1.5], 0.45, null);
		expect(estimate(label.text, label.size)).toBeLessThanOrEqual(0.9);
	});

	it('leaves the name alone where there is no outline to fit into', () => {
		expect(
			fitRoomLabel(
				'Half drawn',
				[
					[0, 0],
					[1, 0]
				],
				[0.5, 0],
				0.3,
				null
			)
		).toEqual({ text: 'Half drawn', size: 0.3 });
		const u = rect(0, 0, 3, 3);
		expect(fitRoomLabel('Yard', u, [5, 5], 0.3, null)).toEqual({ text: 'Yard', size: 0.3 });
	});
});
