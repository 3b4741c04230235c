// What the estimate's roof plan draws, in photo metres (x east, y south): the
// faces in use (every face while placing panels by hand), the panels with the
// priced number lit and the rest faint, and next door's side of each party
// wall shaded.

import { sub, type Point } from './geometry';
import type { MeasuredRoof } from './estimate';

export type Wall = [Point, Point];

const isPoint = (p: unknown): p is Point => typeof p === 'object' && p !== null && Number.isFinite((p as Point).x) && Number.isFinite((p as Point).y);
const isWall = (w: unknown): w is Wall => Array.isArray(w) && w.length === 2 && w.every(isPoint);
const isOutline = (o: unknown): o is Point[] => Array.isArray(o) && o.length >= 3 && o.every(isPoint);

/** The roof's party walls, each [a, b]; anything else draws nothing. */
export function partyWalls(roof: Pick<MeasuredRoof, 'walls'>): Wall[] {
	return Array.isArray(roof.walls) && roof.walls.every(isWall) ? roof.walls : [];
}

/**
 * Next door's side of a wall: a band reaching `far` beyond the wall's ends and
 * `far` across it, on the side away from `home`.
 */
export function beyondWall([a, b]: Wall, home: Point, far: number): Point[] {
	const along = sub(b, a);
	const length = Math.hypot(along.x, along.y) || 1;
	const u = { x: along.x / length, y: along.y / length };
	let n = { x: -u.y, y: u.x };
	if (n.x * (home.x - a.x) + n.y * (home.y - a.y) > 0) n = { x: -n.x, y: -n.y };
	const p1 = { x: a.x - u.x * far, y: a.y - u.y * far };
	const p2 = { x: b.x + u.x * far, y: b.y + u.y * far };
	return [p1, p2, { x: p2.x + n.x * far, y: p2.y + n.y * far }, { x: p1.x + n.x * far, y: p1.y + n.y * far }];
}

/**
 * The shaded areas: the roof's own `beyond` outlines when it sends them, else a
 * band behind each party wall, away from the photo's centre (the pin).
 */
export function nextDoor(roof: Pick<MeasuredRoof, 'walls' | 'beyond' | 'photo'>): Point[][] {
	if (Array.isArray(roof.beyond) && roof.beyond.length && roof.beyond.every(isOutline)) return roof.beyond;
	const { widthM, heightM } = roof.photo;
	const centre = { x: widthM / 2, y: heightM / 2 };
	return partyWalls(roof).map((wall) => beyondWall(wall, centre, 3 * (widthM + heightM)));
}

export interface PlanFace {
	index: number;
	outline: Point[];
	used: boolean;
}

export interface PlanPanel {
	index: number;
	corners: Point[];
	lit: boolean;
}

export interface Plan {
	width: number;
	height: number;
	/** The square of the photo the picture shows: the roof with a margin. */
	view: { x: number; y: number; size: number };
	faces: PlanFace[];
	panels: PlanPanel[];
	nextDoor: Point[][];
	walls: Wall[];
}

const MARGIN_M = 4;

/**
 * A square around every face and panel with a margin, inside the photo; the
 * whole photo when there is nothing to frame.
 */
export function roofView(roof: Pick<MeasuredRoof, 'faces' | 'panels' | 'photo'>): Plan['view'] {
	const { widthM, heightM } = roof.photo;
	const all = [...roof.faces.flatMap((f) => f.outline), ...roof.panels.flatMap((p) => p.corners)];
	const whole = { x: 0, y: 0, size: Math.min(widthM, heightM) };
	if (!all.length) return whole;
	const xs = all.map((p) => p.x);
	const ys = all.map((p) => p.y);
	const [left, right, top, bottom] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
	const size = Math.min(Math.max(right - left, bottom - top) + 2 * MARGIN_M, widthM, heightM);
	const clamp = (start: number, extent: number) => Math.min(Math.max(0, start), extent - size);
	return { x: clamp((left + right) / 2 - size / 2, widthM), y: clamp((top + bottom) / 2 - size / 2, heightM), size };
}

/**
 * The picture of `roof` with the first `lit` of `panels` (the roof's own
 * unless given) lit. Faces the layout left out show only while placing panels
 * by hand.
 */
export function planOf(
	roof: MeasuredRoof,
	lit: number,
	{ everyFace = false, panels = roof.panels }: { everyFace?: boolean; panels?: { corners: Point[] }[] } = {}
): Plan {
	return {
		width: roof.photo.widthM,
		height: roof.photo.heightM,
		view: roofView(roof),
		faces: roof.faces.map((face, index) => ({ index, outline: face.outline, used: face.used })).filter((face) => everyFace || face.used),
		panels: panels.map((panel, index) => ({ index, corners: panel.corners, lit: index < lit })),
		nextDoor: nextDoor(roof),
		walls: partyWalls(roof)
	};
}
