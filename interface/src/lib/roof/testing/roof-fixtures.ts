// Small roofs for the rule tests: a flat 10 m × 6 m face with a row of
// 1 m × 1.7 m panels along its bottom edge and a chimney near its top.

import type { Point } from '../geometry';
import type { Face, LayoutPanel } from '../rules';

export const rect = (x0: number, y0: number, x1: number, y1: number): Point[] => [
	{ x: x0, y: y0 },
	{ x: x1, y: y0 },
	{ x: x1, y: y1 },
	{ x: x0, y: y1 }
];

/** A panel with corner 1 at (x, bottom), running along +x and up the slope towards −y. */
export function panelAt(x: number, bottom: number, kwhYear = 400, size = { along: 1, up: 1.7 }): LayoutPanel {
	return {
		corners: [
			{ x, y: bottom },
			{ x: x + size.along, y: bottom },
			{ x: x + size.along, y: bottom - size.up },
			{ x, y: bottom - size.up }
		],
		kwhYear
	};
}

export function flatFace(overrides: Partial<Face> = {}, firstX = 0.4, kwh: number[] = [400, 300]): Face {
	return {
		id: 'south',
		compass: 'South',
		azimuthDeg: 180,
		pitchDeg: 0,
		outline: rect(0, 0, 10, 6),
		obstacles: [rect(6, 1, 6.6, 1.6)],
		layouts: {
			portrait: kwh.map((k, i) => panelAt(firstX + i * 1.02, 5.6, k)),
			landscape: [panelAt(0.4, 5.6, 380, { along: 1.7, up: 1 })]
		},
		preferred: 'portrait',
		defaultOn: true,
		usable: true,
		note: '',
		roofAreaM2: 60,
		...overrides
	};
}
