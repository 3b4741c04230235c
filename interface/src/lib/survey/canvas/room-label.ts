// A room's name on the whole plan and in the exported drawing sits inside the
// room's outline: a name wider than the room is drawn smaller, and below half
// the plan's label size it is cut short with an ellipsis instead, so a long
// name in a cupboard stays legible.

import type { PlanPoint } from '../types';

/** Width of a character as a share of the font size; a touch wider than an average sans-serif letter. */
const EM_PER_CHAR = 0.62;
/** Share of the room's span the name may take, leaving a gap to the walls. */
const SPAN_USED = 0.9;
/** The smallest name, as a share of the plan's label size. */
const SMALLEST = 0.5;
/** Height of capitals above the baseline, and the area line's reach below it, as shares of the font size. */
const ASCENT = 0.75;
const AREA_REACH = 1.25;
const DESCENT = 0.25;
/** The area line's size as a share of the name's. */
export const AREA_SHARE = 0.72;

export interface RoomLabel {
	text: string;
	size: number;
}

/** Where a line along one axis at `at` enters and leaves the polygon, around `centre` on the other axis. */
function span(points: readonly PlanPoint[], axis: 0 | 1, at: number, centre: number): [number, number] | null {
	const other = axis === 0 ? 1 : 0;
	const crossings: number[] = [];
	points.forEach((a, i) => {
		const b = points[(i + 1) % points.length];
		// Half-open test so a line through a corner counts it once.
		if (a[axis] <= at === b[axis] <= at) return;
		crossings.push(a[other] + ((at - a[axis]) / (b[axis] - a[axis])) * (b[other] - a[other]));
	});
	crossings.sort((x, y) => x - y);
	for (let i = 0; i + 1 < crossings.length; i += 2) {
		if (crossings[i] <= centre && centre <= crossings[i + 1]) return [crossings[i], crossings[i + 1]];
	}
	return crossings.length >= 2 ? [crossings[0], crossings[crossings.length - 1]] : null;
}

/** How large a line of `text` may be drawn in `width`. */
const sizeFor = (text: string, width: number) => width / (EM_PER_CHAR * Math.max([...text].length, 1));

/**
 * The name as drawn at `centre` (drawn coordinates, y down) inside the drawn
 * outline `points`, at most `size`; `area`, when shown, is the line drawn one
 * size below the name at 0.72 of its size, and is never cut.
 */
export function fitRoomLabel(name: string, points: readonly PlanPoint[], centre: PlanPoint, size: number, area: string | null): RoomLabel {
	const across = points.length >= 3 ? span(points, 1, centre[1], centre[0]) : null;
	const down = points.length >= 3 ? span(points, 0, centre[0], centre[1]) : null;
	if (!across || !down) return { text: name, size };
	const [cx, cy] = centre;
	const width = 2 * SPAN_USED * Math.min(cx - across[0], across[1] - cx);
	const tallest = SPAN_USED * Math.min((cy - down[0]) / ASCENT, (down[1] - cy) / (area === null ? DESCENT : AREA_REACH));
	// A centre outside its own outline (a U-shaped room) has nothing to fit into.
	if (!(width > 0 && tallest > 0)) return { text: name, size };
	const forArea = area === null ? Infinity : sizeFor(area, width) / AREA_SHARE;
	const forName = sizeFor(name, width);
	if (Math.min(forName, forArea) >= SMALLEST * size) return { text: name, size: Math.min(size, forName, forArea, tallest) };
	const drawnSize = Math.min(SMALLEST * size, forArea, tallest);
	if (forName >= drawnSize) return { text: name, size: drawnSize };
	const kept = Math.max(1, Math.floor(width / (EM_PER_CHAR * drawnSize)) - 1);
	return { text: [...name].slice(0, kept).join('').trimEnd() + '…', size: drawnSize };
}

/** How a wall's length beside it is anchored: away from a side wall, centred on one that runs across. */
export function wallLabelAnchor([ox]: PlanPoint): 'start' | 'end' | 'middle' {
	return ox > 0.6 ? 'start' : ox < -0.6 ? 'end' : 'middle';
}
