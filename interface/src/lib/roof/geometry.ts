// Plane geometry of the roof rules: points, polygons and distances, in metres.

export interface Point {
	x: number;
	y: number;
}

export const add = (a: Point, b: Point): Point => ({ x: a.x + b.x, y: a.y + b.y });
export const sub = (a: Point, b: Point): Point => ({ x: a.x - b.x, y: a.y - b.y });
export const scale = (a: Point, k: number): Point => ({ x: a.x * k, y: a.y * k });
export const dot = (a: Point, b: Point) => a.x * b.x + a.y * b.y;
export const cross = (a: Point, b: Point) => a.x * b.y - a.y * b.x;
export const length = (a: Point) => Math.hypot(a.x, a.y);

/** Even-odd point in polygon. */
export function inside(p: Point, polygon: Point[]): boolean {
	let within = false;
	for (let i = 0, j = polygon.length - 1; i < polygon.length; j = i++) {
		const a = polygon[i];
		const b = polygon[j];
		if (a.y > p.y !== b.y > p.y && p.x < ((b.x - a.x) * (p.y - a.y)) / (b.y - a.y) + a.x) within = !within;
	}
	return within;
}

export function area(polygon: Point[]): number {
	let twice = 0;
	for (let i = 0, j = polygon.length - 1; i < polygon.length; j = i++) twice += cross(polygon[j], polygon[i]);
	return Math.abs(twice) / 2;
}

export function centroid(points: Point[]): Point {
	const sum = points.reduce(add, { x: 0, y: 0 });
	return scale(sum, 1 / Math.max(1, points.length));
}

function pointToSegment(p: Point, a: Point, b: Point): number {
	const ab = sub(b, a);
	const lengthSquared = dot(ab, ab);
	const t = lengthSquared === 0 ? 0 : Math.max(0, Math.min(1, dot(sub(p, a), ab) / lengthSquared));
	return length(sub(p, add(a, scale(ab, t))));
}

function segmentsCross(a: Point, b: Point, c: Point, d: Point): boolean {
	const d1 = cross(sub(b, a), sub(c, a));
	const d2 = cross(sub(b, a), sub(d, a));
	const d3 = cross(sub(d, c), sub(a, c));
	const d4 = cross(sub(d, c), sub(b, c));
	return d1 * d2 <= 0 && d3 * d4 <= 0 && !(d1 === 0 && d2 === 0 && d3 === 0 && d4 === 0);
}

/** Least distance between two segments; 0 where they cross. */
export function segmentDistance(a: Point, b: Point, c: Point, d: Point): number {
	if (segmentsCross(a, b, c, d)) return 0;
	return Math.min(pointToSegment(a, c, d), pointToSegment(b, c, d), pointToSegment(c, a, b), pointToSegment(d, a, b));
}

export const edgesOf = (polygon: Point[]): [Point, Point][] => polygon.map((p, i) => [p, polygon[(i + 1) % polygon.length]]);

/** Least distance between the edges of two closed outlines. */
export function outlineDistance(one: Point[], two: Point[]): number {
	let least = Infinity;
	for (const [a, b] of edgesOf(one)) for (const [c, d] of edgesOf(two)) least = Math.min(least, segmentDistance(a, b, c, d));
	return least;
}
