import { describe, expect, it } from 'vitest';
import type { MeasuredRoof, RoofFace } from './estimate';
import { byFace, faceAt, layoutRequest, nearEdge, OVERLAPS, overlaps, panelOutline, tapAt, thinFace, TOO_MANY, type HandPanel } from './hand-placement';

const rect = (x: number, y: number, w: number, h: number) => [
	{ x, y },
	{ x: x + w, y },
	{ x: x + w, y: y + h },
	{ x, y: y + h }
];
const face = (outline = rect(0, 0, 10, 6), extra: Partial<RoofFace> = {}): RoofFace => ({
	outline,
	compass: 'South',
	azimuthDeg: 180,
	pitchDeg: 0,
	used: true,
	...extra
});
const roof = (faces: RoofFace[]): MeasuredRoof => ({
	photo: { png: '', widthM: 40, heightM: 40 },
	panel: { lengthM: 1.7, widthM: 1.1 },
	faces,
	panels: [],
	walls: null,
	beyond: null
});
/** Width and depth of an outline on the photo, rounded to the millimetre. */
const extent = (corners: { x: number; y: number }[]) => {
	const xs = corners.map((c) => c.x);
	const ys = corners.map((c) => c.y);
	return [Math.max(...xs) - Math.min(...xs), Math.max(...ys) - Math.min(...ys)].map((v) => Math.round(v * 1000) / 1000);
};

describe('where a panel goes', () => {
	it('belongs to the smallest face holding the point', () => {
		const faces = [face(rect(0, 0, 20, 20)), face(rect(5, 5, 4, 4)), face(rect(30, 30, 2, 2))];
		expect([faceAt(faces, { x: 6, y: 6 }), faceAt(faces, { x: 15, y: 15 }), faceAt(faces, { x: 25, y: 25 })]).toEqual([1, 0, null]);
	});

	it.each([
		// azimuth, pitch, orientation → across x, across y on the photo
		[180, 0, 'portrait', [1.1, 1.7]],
		[180, 60, 'portrait', [1.1, 0.85]],
		[180, 60, 'landscape', [1.7, 0.55]],
		[90, 0, 'portrait', [1.7, 1.1]],
		[180, 89, 'portrait', [1.1, 0.295]]
	] as const)('faces azimuth %i at %i° %s: %o on the photo', (azimuth, pitch, orientation, size) => {
		const corners = panelOutline({ x: 5, y: 5 }, { lengthM: 1.7, widthM: 1.1 }, orientation, azimuth, pitch);
		expect(extent(corners)).toEqual(size);
	});

	it.each([
		['side by side', rect(1, 0, 1, 1), false],
		['by less than a centimetre', rect(0.995, 0, 1, 1), false],
		['by two centimetres', rect(0.98, 0, 1, 1), true],
		[
			'turned, clear of the corner',
			[
				{ x: 1.6, y: 0.5 },
				{ x: 2.1, y: 1 },
				{ x: 1.6, y: 1.5 },
				{ x: 1.1, y: 1 }
			],
			false
		],
		[
			'turned, over the corner',
			[
				{ x: 1.3, y: 0.5 },
				{ x: 1.8, y: 1 },
				{ x: 1.3, y: 1.5 },
				{ x: 0.8, y: 1 }
			],
			true
		]
	])('a square and another %s overlap: %s', (_, other, expected) => {
		expect(overlaps(rect(0, 0, 1, 1), other)).toBe(expected);
	});
});

describe('tapping the plan', () => {
	const south = face(rect(0, 0, 10, 6), { pitchDeg: 35 });
	const west = face(rect(20, 0, 5, 5), { azimuthDeg: 270, pitchDeg: 30, compass: 'West' });
	const placing = { roof: roof([south, west]), orientation: 'portrait' as const, direction: 'East' as const };

	it('adds a panel on the face tapped, at its slope, or off the faces facing the chosen way', () => {
		const on = tapAt([], { x: 3, y: 3 }, placing);
		expect('panels' in on && on.panels[0].face).toBe(0);
		expect('panels' in on && extent(on.panels[0].corners)).toEqual([1.1, Math.round(1.7 * Math.cos((35 * Math.PI) / 180) * 1000) / 1000]);
		const onWest = tapAt([], { x: 22, y: 2 }, placing);
		expect('panels' in onWest && extent(onWest.panels[0].corners)).toEqual([Math.round(1.7 * Math.cos(Math.PI / 6) * 1000) / 1000, 1.1]);
		// Off the faces: East (across the slope runs north-south) at 35°.
		const off = tapAt([], { x: 15, y: 15 }, placing);
		expect('panels' in off && off.panels[0].face).toBeNull();
		expect('panels' in off && extent(off.panels[0].corners)).toEqual([Math.round(1.7 * Math.cos((35 * Math.PI) / 180) * 1000) / 1000, 1.1]);
	});

	it('removes the panel tapped, and refuses an overlap or a 25th panel', () => {
		const one = tapAt([], { x: 3, y: 3 }, placing);
		if (!('panels' in one)) throw new Error('refused');
		expect(tapAt(one.panels, { x: 3.2, y: 3.1 }, placing)).toEqual({ panels: [] });
		expect(tapAt(one.panels, { x: 4, y: 3 }, placing)).toEqual({ refused: OVERLAPS });
		expect('panels' in tapAt(one.panels, { x: 4.2, y: 3 }, placing)).toBe(true);

		const full: HandPanel[] = Array.from({ length: 24 }, (_, i) => ({ corners: rect(30 + i * 2, 30, 1, 1), face: null }));
		expect(tapAt(full, { x: 3, y: 3 }, placing)).toEqual({ refused: TOO_MANY });
		expect(tapAt(full, { x: 30.5, y: 30.5 }, placing)).toEqual({ panels: full.slice(1) });
	});
});

describe('warnings while placing', () => {
	it.each([
		['0.5 m in on a flat face', face(), rect(0.5, 0.5, 1, 1), false],
		['0.3 m in on a flat face', face(), rect(0.3, 0.5, 1, 1), true],
		['0.397 m in, within the layout’s slack', face(), rect(0.397, 0.5, 1, 1), false],
		['0.3 m in on a 60° slope (0.2 m needed)', face(undefined, { pitchDeg: 60 }), rect(0.3, 0.5, 1, 1), false],
		['hanging over the edge', face(), rect(9.5, 2, 1, 1), true]
	])('a panel %s is near the edge: %s', (_, f, corners, near) => {
		expect(nearEdge([{ corners, face: 0 }], [f]).has(0)).toBe(near);
	});

	it('does not measure panels off the faces against an edge', () => {
		expect(nearEdge([{ corners: rect(50, 50, 1, 1), face: null }], [face()]).size).toBe(0);
	});

	it('notes a face with fewer than three panels, not panels off the faces', () => {
		const on = (f: number | null, n: number): HandPanel[] => Array.from({ length: n }, () => ({ corners: rect(0, 0, 1, 1), face: f }));
		expect(thinFace([...on(0, 3), ...on(1, 2)])).toBe(true);
		expect(thinFace([...on(0, 3), ...on(null, 1)])).toBe(false);
	});

	it('orders the panels by face as they first appear and names the direction only for panels off the faces', () => {
		const p = (face: number | null, x: number): HandPanel => ({ corners: rect(x, 0, 1, 1), face });
		const panels = [p(1, 0), p(0, 1), p(null, 2), p(1, 3), p(0, 4)];
		expect(byFace(panels).map((q) => q.corners[0].x)).toEqual([0, 3, 1, 4, 2]);
		expect(layoutRequest('t', panels, 'West')).toEqual({ token: 't', panels: [1, 0, null, 1, 0].map((face) => ({ face })), offFace: 'West' });
		expect(layoutRequest('t', [p(0, 0)], 'West').offFace).toBeNull();
	});
});
