// Detection boxes: the analysis gives [ymin, xmin, ymax, xmax] in units of
// 0–1000 of the image's height and width; the editor works with corners
// [x1, y1, x2, y2] in the same units. A box that is not four finite numbers
// is never drawn and never edited.

import type { DetectedObject } from './records';

export type Corners = [x1: number, y1: number, x2: number, y2: number];
export type Corner = 'top-left' | 'top-right' | 'bottom-left' | 'bottom-right';
export interface Point {
	x: number;
	y: number;
}

export const UNITS = 1000;
/** Opposite edges never come closer than this, and a drawn box must exceed it. */
export const MIN_SIZE = 20;
export const NEW_LABEL = 'New Object';

export const VIEWER_COLOURS = ['rgb(34, 197, 94)', 'rgb(59, 130, 246)', 'rgb(249, 115, 22)', 'rgb(168, 85, 247)', 'rgb(236, 72, 153)'];
export const EDITOR_COLOURS = [...VIEWER_COLOURS, 'rgb(20, 184, 166)', 'rgb(245, 158, 11)', 'rgb(239, 68, 68)'];
export const colourOf = (colours: readonly string[], index: number) => colours[index % colours.length];

const clamp = (value: number, low = 0, high = UNITS) => Math.min(high, Math.max(low, value));

/** The corners of an analysis box, or null when it is not four finite numbers. */
export function toCorners(box2d: unknown): Corners | null {
	if (!Array.isArray(box2d) || box2d.length !== 4 || !box2d.every((n) => typeof n === 'number' && Number.isFinite(n))) return null;
	const [ymin, xmin, ymax, xmax] = box2d as number[];
	return [xmin, ymin, xmax, ymax];
}

export const toBox2d = ([x1, y1, x2, y2]: Corners): number[] => [y1, x1, y2, x2];

/** Where a box sits over the fitted photo, in percent; null for a box that cannot be drawn. */
export function overlayPlace(box2d: unknown): { left: number; top: number; width: number; height: number } | null {
	const corners = toCorners(box2d);
	if (!corners) return null;
	const [x1, y1, x2, y2] = corners;
	return { left: x1 / 10, top: y1 / 10, width: (x2 - x1) / 10, height: (y2 - y1) / 10 };
}

/** "95%", or "?" when the confidence is missing or 0. */
export const confidenceText = (confidence: number | null | undefined) => (confidence && Number.isFinite(confidence) ? `${Math.round(confidence * 100)}%` : '?');

/** The size at which a photo of `natural` size fits into `view`, keeping its aspect ratio. */
export function fittedSize(natural: { width: number; height: number }, view: { width: number; height: number }) {
	if (natural.width <= 0 || natural.height <= 0) return { width: 0, height: 0 };
	const scale = Math.min(view.width / natural.width, view.height / natural.height);
	return { width: natural.width * scale, height: natural.height * scale };
}

/** A pointer position over the displayed image, in units, clamped to the image. */
export function toUnits(clientX: number, clientY: number, image: { left: number; top: number; width: number; height: number }): Point {
	if (image.width <= 0 || image.height <= 0) return { x: 0, y: 0 };
	return {
		x: clamp(((clientX - image.left) / image.width) * UNITS),
		y: clamp(((clientY - image.top) / image.height) * UNITS)
	};
}

export type Grab = { kind: 'resize'; index: number; corner: Corner } | { kind: 'move'; index: number } | { kind: 'draw' };

/** Corner tolerance by pointer: a finger is coarser than a mouse. */
export const cornerTolerance = (pointerType: string) => (pointerType === 'touch' ? 60 : 30);

function cornersOf([x1, y1, x2, y2]: Corners): [Corner, Point][] {
	return [
		['top-left', { x: x1, y: y1 }],
		['top-right', { x: x2, y: y1 }],
		['bottom-left', { x: x1, y: y2 }],
		['bottom-right', { x: x2, y: y2 }]
	];
}

/** What a press at `point` takes hold of: the last box first, corners before insides. */
export function grabAt(boxes: readonly Corners[], point: Point, tolerance: number): Grab {
	for (let index = boxes.length - 1; index >= 0; index--) {
		for (const [corner, at] of cornersOf(boxes[index])) {
			if (Math.abs(point.x - at.x) <= tolerance && Math.abs(point.y - at.y) <= tolerance) return { kind: 'resize', index, corner };
		}
		const [x1, y1, x2, y2] = boxes[index];
		if (point.x >= x1 && point.x <= x2 && point.y >= y1 && point.y <= y2) return { kind: 'move', index };
	}
	return { kind: 'draw' };
}

/** The box moved by (dx, dy), its size kept and the whole of it inside the image. */
export function moveBox([x1, y1, x2, y2]: Corners, dx: number, dy: number): Corners {
	const width = x2 - x1;
	const height = y2 - y1;
	const left = clamp(x1 + dx, 0, UNITS - width);
	const top = clamp(y1 + dy, 0, UNITS - height);
	return [left, top, left + width, top + height];
}

/** The box with one corner dragged to `point`, opposite edges kept MIN_SIZE apart. */
export function resizeBox([x1, y1, x2, y2]: Corners, corner: Corner, point: Point): Corners {
	const x = clamp(point.x);
	const y = clamp(point.y);
	const left = corner.endsWith('left');
	const top = corner.startsWith('top');
	return [
		left ? Math.min(x, x2 - MIN_SIZE) : x1,
		top ? Math.min(y, y2 - MIN_SIZE) : y1,
		left ? x2 : Math.max(x, x1 + MIN_SIZE),
		top ? y2 : Math.max(y, y1 + MIN_SIZE)
	];
}

/** The box spanned by a drag, whichever way it went. */
export function spanned(from: Point, to: Point): Corners {
	return [Math.min(from.x, to.x), Math.min(from.y, to.y), Math.max(from.x, to.x), Math.max(from.y, to.y)];
}

/** A drawn box, kept only when wider and higher than MIN_SIZE. */
export function drawnBox(from: Point, to: Point): Corners | null {
	const box = spanned(from, to);
	return box[2] - box[0] > MIN_SIZE && box[3] - box[1] > MIN_SIZE ? box : null;
}

/** The editor's boxes: the analysis's drawable ones with their corners. */
export interface EditedBox {
	label: string;
	confidence: number | null;
	corners: Corners;
}

export function toEdited(objects: readonly DetectedObject[] | null | undefined): EditedBox[] {
	return (objects ?? []).flatMap((object) => {
		const corners = toCorners(object.box_2d);
		return corners ? [{ label: object.label, confidence: object.confidence ?? null, corners }] : [];
	});
}

export const toObjects = (boxes: readonly EditedBox[]): DetectedObject[] =>
	boxes.map((box) => ({ label: box.label, confidence: box.confidence, box_2d: toBox2d(box.corners) }));

/** A committed label: trimmed, and refused (null) when empty. */
export function committedLabel(text: string): string | null {
	const label = text.trim();
	return label ? label : null;
}
