import { describe, expect, it } from 'vitest';
import { rowTops, rowWindow, type RowWindow } from './row-window';

/** The rows built, in the order they stand in the list. */
function built(shape: RowWindow): number[] {
	const range = Array.from({ length: shape.end - shape.start }, (_, i) => shape.start + i);
	if (shape.kept === null) return range;
	return shape.kept < shape.start ? [shape.kept, ...range] : [...range, shape.kept];
}

/** Where each built row lands once laid out under the padding, as the browser would place it. */
function laidOut(sizes: number[], gap: number, shape: RowWindow) {
	const rows = built(shape);
	let y = shape.before;
	const places = rows.map((row, i) => {
		const top = y + (i > 0 ? gap : 0);
		y = top + sizes[row];
		return { row, top };
	});
	return { places, height: y + shape.after };
}

describe('rowTops', () => {
	it.each([
		{ sizes: [], gap: 8, tops: [0] },
		{ sizes: [40], gap: 8, tops: [0, 40] },
		{ sizes: [10, 20, 30], gap: 5, tops: [0, 15, 40, 70] }
	])('$sizes with gap $gap', ({ sizes, gap, tops }) => {
		expect([...rowTops(sizes, gap)]).toEqual(tops);
	});
});

describe('rowWindow', () => {
	const even = Array.from({ length: 100 }, () => 50);

	it('builds the rows the view touches, plus the overscan, with the rest as padding', () => {
		const tops = rowTops(even, 10);
		// Rows are 60 px apart; the view 600..900 touches rows 10 to 14, the gap above row 10 excepted.
		expect(rowWindow({ tops, gap: 10, top: 600, bottom: 900, overscan: 0 })).toEqual({ start: 10, end: 15, kept: null, before: 600, after: 5100 });
		expect(rowWindow({ tops, gap: 10, top: 600, bottom: 900, overscan: 120 })).toMatchObject({ start: 8, end: 17 });
		expect(rowWindow({ tops, gap: 10, top: -300, bottom: 400, overscan: 0 })).toMatchObject({ start: 0, end: 7, before: 0 });
	});

	it('shows the last rows when the view is past the end, as after the list grew shorter', () => {
		const tops = rowTops(even.slice(0, 20), 10);
		const shape = rowWindow({ tops, gap: 10, top: 5000, bottom: 5300, overscan: 0 });
		expect(shape).toMatchObject({ end: 20, after: 0 });
		expect(shape.start).toBeGreaterThan(10);
	});

	it('gives nothing for an empty list', () => {
		expect(rowWindow({ tops: rowTops([], 10), gap: 10, top: 0, bottom: 700, overscan: 600 })).toEqual({ start: 0, end: 0, kept: null, before: 0, after: 0 });
	});

	// Uneven rows, a view anywhere, a focused row kept anywhere: the list keeps
	// its height, every row of the range lands where it would with every row
	// built, and a kept row stands next to the range, out of view.
	const uneven = Array.from({ length: 60 }, (_, i) => 30 + ((i * 37) % 90));
	it.each([
		{ top: 0, bottom: 500, keep: null },
		{ top: 1800, bottom: 2300, keep: null },
		{ top: 1800, bottom: 2300, keep: 0 },
		{ top: 1800, bottom: 2300, keep: 3 },
		{ top: 0, bottom: 400, keep: 59 },
		{ top: 0, bottom: 400, keep: 40 },
		{ top: 4000, bottom: 4400, keep: 2 },
		{ top: 1800, bottom: 2300, keep: 25 }
	])('places the rows of view $top to $bottom, keeping $keep', ({ top, bottom, keep }: { top: number; bottom: number; keep: number | null }) => {
		const gap = 12;
		const tops = rowTops(uneven, gap);
		const shape = rowWindow({ tops, gap, top, bottom, overscan: 100, keep });
		const { places, height } = laidOut(uneven, gap, shape);
		expect(height).toBeCloseTo(tops[uneven.length]);
		for (const { row, top: at } of places) {
			if (row !== shape.kept) expect(at).toBeCloseTo(tops[row]);
			else expect(at + uneven[row] <= top || at >= bottom).toBe(true);
		}
		if (keep !== null) expect(built(shape)).toContain(keep);
		// Every row the view touches is built.
		for (let row = 0; row < uneven.length; row++) {
			if (tops[row] < bottom && tops[row] + uneven[row] > top) expect(built(shape)).toContain(row);
		}
	});
});
