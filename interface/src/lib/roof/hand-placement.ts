// Panels placed by hand on the estimate's roof plan, in photo metres (x east,
// y south): which face a point lies on, a new panel's outline, the taps that
// add and remove panels, and the warnings shown while placing them.

import { add, area, centroid, dot, inside, outlineDistance, scale, sub, type Point } from './geometry';
import { DIRECTIONS, MOST_PRICED_PANELS, type Direction, type MeasuredRoof, type RoofFace } from './estimate';

export type Orientation = 'portrait' | 'landscape';

/** A panel and the face it sits on (null: off the outlined faces). */
export interface HandPanel {
	corners: Point[];
	face: number | null;
}

const DEFAULT_PITCH = 35;
const MOST_PITCH = 80;
const EDGE_GAP_M = 0.4;
/** The automatic layout's own slack on its edge gaps. */
const EDGE_SLACK_M = 0.005;
const OVERLAP_SLACK_M = 0.01;
const FEWEST_ON_A_FACE = 3;

export const TOO_MANY = `The estimate prices up to ${MOST_PRICED_PANELS} panels; a survey can quote for more.`;
export const OVERLAPS = 'That overlaps a panel already there. Remove it first, or place it beside it.';

/** The smallest face containing `p`, or null. */
export function faceAt(faces: RoofFace[], p: Point): number | null {
	let best: number | null = null;
	for (const [index, face] of faces.entries()) {
		if (inside(p, face.outline) && (best === null || area(face.outline) < area(faces[best].outline))) best = index;
	}
	return best;
}

/** The roof's panels as a hand list, each on the smallest face holding its centre. */
export const handList = (roof: MeasuredRoof): HandPanel[] =>
	roof.panels.map((panel) => ({ corners: panel.corners, face: faceAt(roof.faces, centroid(panel.corners)) }));

const radians = (degrees: number) => (degrees * Math.PI) / 180;

/**
 * A panel centred on `centre` facing `azimuthDeg` (down the slope), at
 * `pitchDeg`: across the slope its width (portrait) or length, up the slope its
 * length (portrait) or width, shortened on the photo by the pitch.
 */
export function panelOutline(centre: Point, size: MeasuredRoof['panel'], orientation: Orientation, azimuthDeg: number, pitchDeg: number): Point[] {
	const az = radians(azimuthDeg);
	const down = { x: Math.sin(az), y: -Math.cos(az) };
	const across = { x: Math.cos(az), y: Math.sin(az) };
	const pitch = radians(Math.min(MOST_PITCH, Math.max(0, pitchDeg)));
	const wide = orientation === 'portrait' ? size.widthM : size.lengthM;
	const deep = (orientation === 'portrait' ? size.lengthM : size.widthM) * Math.cos(pitch);
	const a = scale(across, wide / 2);
	const d = scale(down, deep / 2);
	return [sub(sub(centre, a), d), sub(add(centre, a), d), add(add(centre, a), d), add(sub(centre, a), d)];
}

function spread(outline: Point[], axis: Point): [number, number] {
	const values = outline.map((p) => dot(p, axis));
	return [Math.min(...values), Math.max(...values)];
}

/** Whether two convex outlines overlap by more than 1 cm (separating axes). */
export function overlaps(one: Point[], two: Point[]): boolean {
	for (const outline of [one, two]) {
		for (let i = 0; i < outline.length; i++) {
			const edge = sub(outline[(i + 1) % outline.length], outline[i]);
			const length = Math.hypot(edge.x, edge.y);
			if (!length) continue;
			const axis = { x: -edge.y / length, y: edge.x / length };
			const [minA, maxA] = spread(one, axis);
			const [minB, maxB] = spread(two, axis);
			if (Math.min(maxA, maxB) - Math.max(minA, minB) <= OVERLAP_SLACK_M) return false;
		}
	}
	return true;
}

export interface Placing {
	roof: MeasuredRoof;
	orientation: Orientation;
	/** Where the survey missed the roof, the way the panels face. */
	direction: Direction;
}

/** A tap on the plan: inside a panel removes it, elsewhere adds one unless refused. */
export function tapAt(panels: HandPanel[], at: Point, { roof, orientation, direction }: Placing): { panels: HandPanel[] } | { refused: string } {
	const hit = panels.findLastIndex((panel) => inside(at, panel.corners));
	if (hit >= 0) return { panels: panels.filter((_, i) => i !== hit) };
	if (panels.length >= MOST_PRICED_PANELS) return { refused: TOO_MANY };
	const face = faceAt(roof.faces, at);
	const onFace = face === null ? null : roof.faces[face];
	const azimuth = onFace?.azimuthDeg ?? DIRECTIONS.find((d) => d.direction === direction)?.azimuth ?? 180;
	const corners = panelOutline(at, roof.panel, orientation, azimuth, onFace?.pitchDeg ?? DEFAULT_PITCH);
	if (panels.some((panel) => overlaps(panel.corners, corners))) return { refused: OVERLAPS };
	return { panels: [...panels, { corners, face }] };
}

/** The panels closer to their face's edge than 40 cm on the slope (plus the layout's 5 mm slack). */
export function nearEdge(panels: HandPanel[], faces: RoofFace[]): Set<number> {
	const near = new Set<number>();
	for (const [index, panel] of panels.entries()) {
		if (panel.face === null) continue;
		const face = faces[panel.face];
		const gap = EDGE_GAP_M * Math.min(1, Math.cos(radians(face.pitchDeg)));
		const within = panel.corners.every((c) => inside(c, face.outline));
		if (!within || outlineDistance(panel.corners, face.outline) < gap - EDGE_SLACK_M) near.add(index);
	}
	return near;
}

/** Whether some face holds only one or two panels, too few for a string. */
export function thinFace(panels: HandPanel[]): boolean {
	const counts = new Map<number, number>();
	for (const panel of panels) if (panel.face !== null) counts.set(panel.face, (counts.get(panel.face) ?? 0) + 1);
	return [...counts.values()].some((n) => n < FEWEST_ON_A_FACE);
}

export const offFace = (panels: HandPanel[]) => panels.filter((panel) => panel.face === null).length;

/** The panels grouped by face, faces in the order they first appear. */
export function byFace(panels: HandPanel[]): HandPanel[] {
	const order: (number | null)[] = [];
	for (const panel of panels) if (!order.includes(panel.face)) order.push(panel.face);
	return order.flatMap((face) => panels.filter((panel) => panel.face === face));
}

/** The layout request for these panels. */
export const layoutRequest = (token: string, panels: HandPanel[], direction: Direction) => ({
	token,
	panels: panels.map((panel) => ({ face: panel.face })),
	offFace: offFace(panels) ? direction : null
});
