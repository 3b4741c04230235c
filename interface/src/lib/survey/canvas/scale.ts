// The drawing's frame: plan points (metres, y up) are drawn at (x, −y); the
// view box holds every point with a margin, and K, a hundredth of its larger
// side, is the unit of every stroke, dot, font and tap tolerance.

import type { PlanPoint } from '../types';

export interface ViewBox {
	x: number;
	y: number;
	width: number;
	height: number;
}

/** Points that can be drawn: a point with a coordinate that is not finite is left out. */
export function drawable(points: readonly PlanPoint[]): PlanPoint[] {
	return points.filter(([x, y]) => Number.isFinite(x) && Number.isFinite(y));
}

/** A plan point as drawn. */
export const drawn = ([x, y]: PlanPoint): PlanPoint => [x, -y];

/** A drawn point read back into the plan. */
export const planOf = (x: number, y: number): PlanPoint => [x, -y];

function bounds(points: readonly PlanPoint[]) {
	const shown = drawable(points).map(drawn);
	if (!shown.length) return null;
	const xs = shown.map(([x]) => x);
	const ys = shown.map(([, y]) => y);
	const minX = Math.min(...xs);
	const minY = Math.min(...ys);
	return { minX, minY, width: Math.max(...xs) - minX, height: Math.max(...ys) - minY };
}

const grown = (b: NonNullable<ReturnType<typeof bounds>>, margin: number): ViewBox => ({
	x: b.minX - margin,
	y: b.minY - margin,
	width: b.width + 2 * margin,
	height: b.height + 2 * margin
});

/** The room canvas: grown by the largest of 15 % of the width, 15 % of the height and 0.8 m. */
export function roomViewBox(points: readonly PlanPoint[]): ViewBox {
	const b = bounds(points);
	if (!b) return { x: -1, y: -1, width: 2, height: 2 };
	return grown(b, Math.max(0.15 * b.width, 0.15 * b.height, 0.8));
}

/** The drawing unit of a view box. */
export const unitK = (box: ViewBox) => Math.max(box.width, box.height) / 100;

/** The tolerance handed to hit tests: seven drawing units. */
export const tapToleranceM = (box: ViewBox) => 7 * unitK(box);

/** The whole plan: grown by 8 % of the larger side plus 0.4 m; labels 4.5 % of it, from 0.24 to 0.5. */
export function wholePlanFrame(points: readonly PlanPoint[]): { box: ViewBox; label: number } {
	const b = bounds(points);
	if (!b) return { box: { x: 0, y: 0, width: 1, height: 1 }, label: 0.24 };
	const larger = Math.max(b.width, b.height);
	return { box: grown(b, 0.08 * larger + 0.4), label: Math.min(0.5, Math.max(0.24, 0.045 * larger)) };
}

export const viewBoxText = (box: ViewBox) => `${box.x} ${box.y} ${box.width} ${box.height}`;

/** SVG points text of plan points, as drawn; points that are not finite are left out. */
export const pointsText = (points: readonly PlanPoint[]) =>
	drawable(points)
		.map(drawn)
		.map(([x, y]) => `${x},${y}`)
		.join(' ');
