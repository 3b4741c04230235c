// Which rows of a long list to build: the arithmetic of a windowed list.
// Rows sit one under another with a fixed gap; the rows not built are stood
// in for by space above and below the built ones, so the scroll bar and the
// built rows sit where they would if every row were there.

/**
 * The top of each row, and after them the height of the whole list:
 * `tops[i]` for row i, `tops[sizes.length]` the list's height (no gap after
 * the last row).
 */
export function rowTops(sizes: ArrayLike<number>, gap: number): Float64Array {
	const tops = new Float64Array(sizes.length + 1);
	let y = 0;
	for (let i = 0; i < sizes.length; i++) {
		tops[i] = y;
		y += sizes[i] + gap;
	}
	tops[sizes.length] = sizes.length === 0 ? 0 : y - gap;
	return tops;
}

/** The first index in [0, n] whose value passes `test`, for a test false then true along the tops. */
function firstWhere(n: number, test: (i: number) => boolean): number {
	let low = 0;
	let high = n;
	while (low < high) {
		const middle = (low + high) >> 1;
		if (test(middle)) high = middle;
		else low = middle + 1;
	}
	return low;
}

export interface RowWindow {
	/** Rows start..end-1 are built. */
	start: number;
	end: number;
	/** A row outside start..end-1 built as well (the one holding the focus), or null. */
	kept: number | null;
	/** The space standing in for the rows not built, above and below the built ones. */
	before: number;
	after: number;
}

export interface WindowQuery {
	tops: Float64Array;
	gap: number;
	/** The part of the list in view, from the list's top (may reach past either end). */
	top: number;
	bottom: number;
	/** Extra height built beyond each edge of the view. */
	overscan: number;
	/** A row to keep built wherever the view is. */
	keep?: number | null;
}

/**
 * The rows to build for a view of the list. A view past the list's end (the
 * list just grew shorter, and the scroll has not caught up) shows its last
 * rows rather than nothing.
 */
export function rowWindow({ tops, gap, top, bottom, overscan, keep = null }: WindowQuery): RowWindow {
	const count = tops.length - 1;
	const height = tops[count];
	const span = Math.max(0, bottom - top);
	if (top > height - span) {
		top = Math.max(0, height - span);
		bottom = top + span;
	}
	const from = top - overscan;
	const to = bottom + overscan;
	// The first row ending below `from`, then the first row starting at or after `to`.
	const start = Math.min(
		count,
		firstWhere(count, (i) => tops[i + 1] > from)
	);
	const end = Math.max(
		start,
		firstWhere(count, (i) => tops[i] >= to)
	);
	let before = tops[start];
	let after = end < count ? height - tops[end] + gap : 0;
	const kept = keep !== null && keep >= 0 && keep < count && (keep < start || keep >= end) ? keep : null;
	if (kept !== null) {
		const size = tops[kept + 1] - tops[kept];
		if (kept < start) before -= size;
		// The last row has no gap of its own below it, but one now stands between it and the built rows.
		else after -= kept === count - 1 ? size + gap : size;
	}
	return { start, end, kept, before, after };
}
