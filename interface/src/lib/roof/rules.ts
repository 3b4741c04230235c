// The roof layout rules the page applies before it accepts a change: panels
// keep 400 mm inside the roof edge, 300 mm clear of chimneys and vents, the
// party-wall gap on the customer's side, and never overlap. Checks run in
// each face's surface coordinates (distances on the slope); the tolerances
// keep a layout the web service laid out exactly on a limit acceptable.

import { add, area, centroid, cross, dot, inside, length, outlineDistance, scale, sub, type Point } from './geometry';

export type Orientation = 'portrait' | 'landscape';

export interface LayoutPanel {
	corners: Point[];
	kwhYear: number;
}

export interface Face {
	id: string;
	compass: string;
	azimuthDeg: number;
	pitchDeg: number;
	outline: Point[];
	obstacles: Point[][];
	layouts: Record<Orientation, LayoutPanel[]>;
	preferred: Orientation;
	defaultOn: boolean;
	usable: boolean;
	note: string;
	roofAreaM2: number;
}

export interface Move {
	index: number;
	col: number;
	row: number;
}

export interface FaceChoice {
	on: boolean;
	orientation: Orientation;
	removed: number[];
	shift?: Point;
	moves?: Move[];
}

export interface Guard {
	walls: [Point, Point][];
	pin: Point;
	setbackM: number;
}

export type Problem = 'edge' | 'obstacle' | 'party-wall' | 'overlap';

const EDGE_CLEARANCE_M = 0.395;
const OBSTACLE_CLEARANCE_M = 0.295;
const TOLERANCE_M = 0.005;
/** The gap between neighbouring panels, on the slope. */
const PANEL_GAP_M = 0.02;

export function problemMessage(problem: Problem, guard: Guard | null): string {
	switch (problem) {
		case 'edge':
			return 'Panels stay 400 mm inside the roof edge (MCS)';
		case 'obstacle':
			return 'Panels stay 300 mm clear of chimneys and vents';
		case 'party-wall':
			return guard ? `Panels stay ${Math.round(guard.setbackM * 1000)} mm from the party wall` : 'Panels stay clear of the party wall';
		case 'overlap':
			return 'That spot is taken by another panel';
	}
}

export interface Grid {
	origin: Point;
	alongUnit: Point;
	upUnit: Point;
	cosP: number;
	colStep: Point;
	rowStep: Point;
}

/** The face's panel grid in an orientation; null when its first panel has no proper shape. */
export function faceGrid(face: Face, orientation: Orientation): Grid | null {
	const first = face.layouts[orientation][0];
	if (!first || first.corners.length < 4) return null;
	const origin = first.corners[0];
	const along = sub(first.corners[1], origin);
	const up = sub(first.corners[3], origin);
	const a = length(along);
	const b = length(up);
	if (a === 0 || b === 0) return null;
	const cosP = Math.max(0.05, Math.cos((face.pitchDeg * Math.PI) / 180));
	return {
		origin,
		alongUnit: scale(along, 1 / a),
		upUnit: scale(up, 1 / b),
		cosP,
		colStep: scale(along, (a + PANEL_GAP_M) / a),
		rowStep: scale(up, (b + PANEL_GAP_M * cosP) / b)
	};
}

/** A photo point in the face's surface coordinates (metres on the slope). */
export function surface(grid: Grid, p: Point): Point {
	const d = sub(p, grid.origin);
	return { x: dot(d, grid.alongUnit), y: dot(d, grid.upUnit) / grid.cosP };
}

/** The whole grid steps nearest a displacement; (0, 0) when the steps are parallel. */
export function snap(grid: Grid, d: Point): { col: number; row: number } {
	const det = cross(grid.colStep, grid.rowStep);
	if (Math.abs(det) < 1e-12) return { col: 0, row: 0 };
	const col = Math.round(cross(d, grid.rowStep) / det);
	const row = Math.round(cross(grid.colStep, d) / det);
	return { col: col || 0, row: row || 0 };
}

export const stepOf = (grid: Grid, { col, row }: { col: number; row: number }) => add(scale(grid.colStep, col), scale(grid.rowStep, row));

/** The grid step an arrow key moves one panel by: the one most aligned with the key. */
export function arrowStep(grid: Grid, direction: Point): { col: number; row: number } {
	const options = [
		{ col: 1, row: 0 },
		{ col: -1, row: 0 },
		{ col: 0, row: 1 },
		{ col: 0, row: -1 }
	];
	const aligned = (o: { col: number; row: number }) => {
		const step = stepOf(grid, o);
		return dot(step, direction) / length(step);
	};
	return options.reduce((best, o) => (aligned(o) > aligned(best) ? o : best));
}

export interface PlacedPanel {
	index: number;
	corners: Point[];
	kwhYear: number;
}

const centreOf = (corners: Point[]) => centroid(corners.slice(0, 4));

/** One layout panel where the choice puts it. */
export function placePanel(face: Face, choice: FaceChoice, index: number, grid: Grid | null): PlacedPanel {
	const panel = face.layouts[choice.orientation][index];
	const move = choice.moves?.find((m) => m.index === index);
	let offset = choice.shift ?? { x: 0, y: 0 };
	if (move && grid) offset = add(offset, stepOf(grid, move));
	const corners = panel.corners.map((c) => add(c, offset));
	let kwhYear = panel.kwhYear;
	if (move) {
		// A moved panel earns what the layout panel nearest its new place earns.
		const centre = centreOf(corners);
		let nearest = Infinity;
		for (const candidate of [...face.layouts.portrait, ...face.layouts.landscape]) {
			const distance = length(sub(centreOf(candidate.corners), centre));
			if (distance < nearest) {
				nearest = distance;
				kwhYear = candidate.kwhYear;
			}
		}
	}
	return { index, corners, kwhYear };
}

/** The kept panels of a face, where its choice puts them; none when it is off. */
export function keptPanels(face: Face, choice: FaceChoice): PlacedPanel[] {
	if (!choice.on) return [];
	const grid = faceGrid(face, choice.orientation);
	const removed = new Set(choice.removed);
	return face.layouts[choice.orientation].flatMap((_, index) => (removed.has(index) ? [] : [placePanel(face, choice, index, grid)]));
}

interface Box {
	minX: number;
	minY: number;
	maxX: number;
	maxY: number;
}

function boxOf(grid: Grid, corners: Point[]): Box {
	const points = corners.map((c) => surface(grid, c));
	const xs = points.map((p) => p.x);
	const ys = points.map((p) => p.y);
	return { minX: Math.min(...xs), minY: Math.min(...ys), maxX: Math.max(...xs), maxY: Math.max(...ys) };
}

const boxCorners = (b: Box): Point[] => [
	{ x: b.minX, y: b.minY },
	{ x: b.maxX, y: b.minY },
	{ x: b.maxX, y: b.maxY },
	{ x: b.minX, y: b.maxY }
];

const withinShrunk = (p: Point, b: Box) => p.x > b.minX + TOLERANCE_M && p.x < b.maxX - TOLERANCE_M && p.y > b.minY + TOLERANCE_M && p.y < b.maxY - TOLERANCE_M;

/** Whether a box keeps its clearance from an outline it must lie inside (or outside). */
function keepsClear(box: Box, outline: Point[], clearance: number, mustBeInside: boolean): boolean {
	const corners = boxCorners(box);
	if (corners.some((c) => inside(c, outline) !== mustBeInside)) return false;
	if (outline.some((p) => withinShrunk(p, box))) return false;
	return outlineDistance(corners, outline) >= clearance;
}

function panelProblem(face: Face, grid: Grid, panel: PlacedPanel, guard: Guard | null): Problem | null {
	const box = boxOf(grid, panel.corners);
	if (
		!keepsClear(
			box,
			face.outline.map((p) => surface(grid, p)),
			EDGE_CLEARANCE_M,
			true
		)
	)
		return 'edge';
	for (const obstacle of face.obstacles) {
		if (
			!keepsClear(
				box,
				obstacle.map((p) => surface(grid, p)),
				OBSTACLE_CLEARANCE_M,
				false
			)
		)
			return 'obstacle';
	}
	if (guard) {
		for (const [a, b] of guard.walls) {
			const wall = sub(b, a);
			const wallLength = length(wall);
			if (wallLength === 0) continue;
			const side = Math.sign(cross(wall, sub(guard.pin, a)));
			const tooClose = panel.corners.some((c) => (side * cross(wall, sub(c, a))) / wallLength < guard.setbackM - TOLERANCE_M);
			if (tooClose) return 'party-wall';
		}
	}
	return null;
}

const overlapping = (one: Box, two: Box) =>
	Math.min(one.maxX, two.maxX) - Math.max(one.minX, two.minX) > TOLERANCE_M && Math.min(one.maxY, two.maxY) - Math.max(one.minY, two.minY) > TOLERANCE_M;

/** The first problem among the kept panels whose index is to be checked. */
export function layoutProblem(face: Face, choice: FaceChoice, check: 'all' | number[], guard: Guard | null): Problem | null {
	const grid = faceGrid(face, choice.orientation);
	if (!grid) return null;
	const kept = keptPanels(face, choice);
	const boxes = kept.map((p) => boxOf(grid, p.corners));
	for (let i = 0; i < kept.length; i++) {
		if (check !== 'all' && !check.includes(kept[i].index)) continue;
		const own = panelProblem(face, grid, kept[i], guard);
		if (own) return own;
		if (boxes.some((other, j) => j !== i && overlapping(boxes[i], other))) return 'overlap';
	}
	return null;
}

const millimetre = (n: number) => Math.round(n * 1000) / 1000 || 0;

export interface MoveResult {
	choice: FaceChoice;
	problem: Problem | null;
}

/** Moves a face's whole layout, or one panel by whole grid steps; a refused move keeps the old choice. */
export function movePanels(face: Face, choice: FaceChoice, target: 'all' | number, d: Point, guard: Guard | null): MoveResult {
	const grid = faceGrid(face, choice.orientation);
	if (!choice.on || !grid) return { choice, problem: null };
	let next: FaceChoice;
	if (target === 'all') {
		const old = choice.shift ?? { x: 0, y: 0 };
		const shift = { x: millimetre(old.x + d.x), y: millimetre(old.y + d.y) };
		next = { ...choice };
		if (shift.x === 0 && shift.y === 0) delete next.shift;
		else next.shift = shift;
	} else {
		const step = snap(grid, d);
		if (step.col === 0 && step.row === 0) return { choice, problem: null };
		const moves = (choice.moves ?? []).filter((m) => m.index !== target);
		const old = choice.moves?.find((m) => m.index === target) ?? { index: target, col: 0, row: 0 };
		const moved = { index: target, col: old.col + step.col, row: old.row + step.row };
		if (moved.col !== 0 || moved.row !== 0) moves.push(moved);
		moves.sort((a, b) => a.index - b.index);
		next = { ...choice };
		if (moves.length) next.moves = moves;
		else delete next.moves;
	}
	const problem = layoutProblem(face, next, target === 'all' ? 'all' : [target], guard);
	return problem ? { choice, problem } : { choice: next, problem: null };
}

export type FaceChoices = Record<string, FaceChoice>;

/** Drops the shift and moves of any face whose moved panels break a rule. */
export function repairMoves(faces: Face[], choices: FaceChoices, guard: Guard | null): FaceChoices {
	const repaired = { ...choices };
	for (const face of faces) {
		const choice = choices[face.id];
		if (!choice?.on || (!choice.shift && !choice.moves)) continue;
		if (layoutProblem(face, choice, 'all', guard)) {
			const { shift: _shift, moves: _moves, ...kept } = choice;
			repaired[face.id] = kept;
		}
	}
	return repaired;
}

/** Keeps the best panels of the faces in use until they make about `targetKwh` a year. */
export function fillToUsage(faces: Face[], choices: FaceChoices, targetKwh: number, guard: Guard | null): FaceChoices {
	const candidates = faces.flatMap((face) => {
		const choice = choices[face.id];
		if (!choice?.on) return [];
		return face.layouts[choice.orientation].map((panel, index) => ({ face: face.id, index, kwhYear: panel.kwhYear }));
	});
	candidates.sort((a, b) => b.kwhYear - a.kwhYear);
	const taken = new Set<string>();
	let total = 0;
	for (const c of candidates) {
		if (total >= targetKwh) break;
		taken.add(`${c.face}#${c.index}`);
		total += c.kwhYear;
	}
	const filled: FaceChoices = { ...choices };
	for (const face of faces) {
		const choice = choices[face.id];
		if (!choice?.on) continue;
		const removed = face.layouts[choice.orientation].flatMap((_, index) => (taken.has(`${face.id}#${index}`) ? [] : [index]));
		filled[face.id] = { ...choice, removed };
	}
	return repairMoves(faces, filled, guard);
}

/** Every panel back where the layout put it. */
export function everyPanelBack(choices: FaceChoices): FaceChoices {
	return Object.fromEntries(Object.entries(choices).map(([id, { on, orientation }]) => [id, { on, orientation, removed: [] }]));
}

export function initialFaceChoice(face: Face): FaceChoice {
	return { on: face.defaultOn, orientation: face.preferred, removed: [] };
}

/** The smallest face whose outline holds the point. */
export function faceAt<T extends { outline: Point[] }>(faces: T[], p: Point): T | null {
	let best: T | null = null;
	let bestArea = Infinity;
	for (const face of faces) {
		if (face.outline.length < 3 || !inside(p, face.outline)) continue;
		const a = area(face.outline);
		if (a < bestArea) {
			best = face;
			bestArea = a;
		}
	}
	return best;
}
