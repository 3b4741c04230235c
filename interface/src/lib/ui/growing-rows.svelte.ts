// A long list builds its first rows at once and the rest a batch per frame:
// the screen paints its first rows without waiting for a thousand to be built.
// Each batch is built just after a frame is painted (a task queued from the
// frame's callback), never inside the callback, where it would hold that
// frame back.

/** Rows built before the first paint: more than any screen shows. */
export const FIRST_ROWS = 40;
/** Rows added each frame after that. */
export const ROWS_PER_FRAME = 200;

/**
 * How many of `length()` rows to build now; it grows a batch after each
 * painted frame until every row is built, and never shrinks, so a list read again
 * keeps the rows it showed. Call it during a component's set-up.
 */
export function growingRows(length: () => number, { first = FIRST_ROWS, perFrame = ROWS_PER_FRAME } = {}) {
	let count = $state(first);
	$effect(() => {
		const total = length();
		if (count >= total) return;
		let task: ReturnType<typeof setTimeout> | undefined;
		const frame = requestAnimationFrame(() => {
			task = setTimeout(() => (count = Math.min(total, count + perFrame)));
		});
		return () => {
			cancelAnimationFrame(frame);
			clearTimeout(task);
		};
	});
	return {
		get count() {
			return count;
		}
	};
}
