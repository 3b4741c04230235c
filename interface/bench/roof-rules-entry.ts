// The benchmark's entry: made-up roof faces of many panels, and the layout
// rules and sunlight readout run over them.

import type { Point } from '$lib/roof/geometry';
import { fillToUsage, keptPanels, movePanels, type Face, type FaceChoice } from '$lib/roof/rules';
import { readout, type SunlightGrid } from '$lib/roof/sunlight';

const rect = (x0: number, y0: number, x1: number, y1: number): Point[] => [
	{ x: x0, y: y0 },
	{ x: x1, y: y0 },
	{ x: x1, y: y1 },
	{ x: x0, y: y1 }
];

/** A flat face of `cols` × `rows` portrait panels laid out 0.4 m inside its edges, with a chimney above them. */
export function makeFace(id: string, cols: number, rows: number, top = 0): Face {
	const width = 0.8 + cols * 1.02;
	const depth = 0.8 + rows * 1.72 + 1;
	const portrait = Array.from({ length: cols * rows }, (_, i) => {
		const x = 0.4 + (i % cols) * 1.02;
		const bottom = top + depth - 0.4 - Math.floor(i / cols) * 1.72;
		return {
			corners: [
				{ x, y: bottom },
				{ x: x + 1, y: bottom },
				{ x: x + 1, y: bottom - 1.7 },
				{ x, y: bottom - 1.7 }
			],
			kwhYear: 300 + ((i * 37) % 150)
		};
	});
	return {
		id,
		compass: id,
		azimuthDeg: 180,
		pitchDeg: 0,
		outline: rect(0, top, width, top + depth),
		obstacles: [rect(width / 2, top + 0.05, width / 2 + 0.3, top + 0.3)],
		layouts: { portrait, landscape: [] },
		preferred: 'portrait',
		defaultOn: true,
		usable: true,
		note: '',
		roofAreaM2: width * depth
	};
}

const on: FaceChoice = { on: true, orientation: 'portrait', removed: [] };

/** One panel dragged one column along and checked against the face and the others. */
export function dragOne(face: Face): boolean {
	return movePanels(face, { ...on, removed: [1] }, 0, { x: 1.02, y: 0 }, null).problem === null;
}

export function fill(faces: Face[], kwh: number): number {
	const choices = Object.fromEntries(faces.map((f) => [f.id, on]));
	const filled = fillToUsage(faces, choices, kwh, null);
	return faces.reduce((n, f) => n + keptPanels(f, filled[f.id]).length, 0);
}

export function makeGrid(cols: number, rows: number): SunlightGrid {
	return { cols, rows, cellM: 0.1, values: Array.from({ length: cols * rows }, (_, i) => 600 + ((i * 13) % 500)) };
}

/** The readout of the first `panels` panels of a face on the grid. */
export function readPanels(face: Face, grid: SunlightGrid, panels: number): number | null {
	const kept = keptPanels(face, on).slice(0, panels);
	return readout(grid, [{ name: face.compass, outline: face.outline, fits: face.layouts.portrait.length }], kept).sunniestShare;
}
