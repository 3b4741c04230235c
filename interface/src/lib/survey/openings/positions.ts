// Where an opening or emitter sits along its wall, as the sheets type it:
// a distance from corner A or B, a gap to a neighbouring opening, or a nudge.
// Every offset is checked here before anything is sent: the native side keeps
// an opening past the wall's end and only clamps its drawing.

import { formatLength, parseLength, type LengthUnit } from '../lengths';
import type { OpeningTick } from '../types';

export type Placed = { offsetMm: number } | { refusal: string };

/** A typed distance in the unit: 0 reads as 0, anything else as a length. */
export function parseDistance(text: string, unit: LengthUnit): number | null {
	return /^(0+(\.0*)?|0*\.0+)$/.test(text.trim()) ? 0 : parseLength(text, unit);
}

/** An offset that keeps an item of `widthMm` on a wall of `wallMm`, or the refusal. */
function within(offsetMm: number, widthMm: number, wallMm: number, refusal: string): Placed {
	return offsetMm < 0 || offsetMm + widthMm > wallMm ? { refusal } : { offsetMm };
}

/** The offset that puts an item `distanceMm` from a corner to its nearer end. */
export function offsetFromCorner(corner: 'A' | 'B', distanceMm: number, item: { widthMm: number; wallMm: number; what: string }): Placed {
	const offset = corner === 'A' ? distanceMm : item.wallMm - item.widthMm - distanceMm;
	return within(offset, item.widthMm, item.wallMm, `That puts the ${item.what} past the end of the wall`);
}

/** A radiator moved 5 cm towards A (−1) or B (+1). */
export function nudged(offsetMm: number, towards: -1 | 1, item: { widthMm: number; wallMm: number }): Placed {
	return within(offsetMm + towards * 50, item.widthMm, item.wallMm, 'That puts the radiator past the end of the wall');
}

const OPENING_NAMES: Record<string, string> = { door: 'Door', window: 'Window' };
const openingName = (kind: string) => OPENING_NAMES[kind] ?? 'Opening';

export interface Neighbour {
	id: string;
	/** "Door", "Window" or "Opening", numbered when the wall has more than one of that name. */
	name: string;
	/** Whether it stands before the opening (nearer A). */
	before: boolean;
	/** The gap between the nearer jambs, or null when they overlap. */
	gapMm: number | null;
	startMm: number;
	widthMm: number;
}

/** The other openings on the wall of `openingId`, ordered along it from A. */
export function neighbours(ticks: readonly OpeningTick[], openingId: string): Neighbour[] {
	const own = ticks.find((tick) => tick.id === openingId);
	if (!own) return [];
	const onWall = ticks.filter((tick) => tick.wall_idx === own.wall_idx).sort((a, b) => a.before_mm - b.before_mm);
	const counts = new Map<string, number>();
	for (const tick of onWall) counts.set(openingName(tick.kind), (counts.get(openingName(tick.kind)) ?? 0) + 1);
	const seen = new Map<string, number>();
	const named = onWall.map((tick) => {
		const name = openingName(tick.kind);
		const n = (seen.get(name) ?? 0) + 1;
		seen.set(name, n);
		return { tick, name: counts.get(name)! > 1 ? `${name} ${n}` : name };
	});
	return named
		.filter(({ tick }) => tick.id !== openingId)
		.map(({ tick, name }) => {
			const before = tick.before_mm < own.before_mm || (tick.before_mm === own.before_mm && tick.width_mm < own.width_mm);
			const gap = before ? own.before_mm - (tick.before_mm + tick.width_mm) : tick.before_mm - (own.before_mm + own.width_mm);
			return { id: tick.id, name, before, gapMm: gap < 0 ? null : gap, startMm: tick.before_mm, widthMm: tick.width_mm };
		});
}

/** The offset that leaves `gapMm` between the opening and a neighbour. */
export function offsetFromNeighbour(neighbour: Neighbour, gapMm: number, item: { widthMm: number; wallMm: number }): Placed {
	const offset = neighbour.before ? neighbour.startMm + neighbour.widthMm + gapMm : neighbour.startMm - gapMm - item.widthMm;
	return within(offset, item.widthMm, item.wallMm, 'That puts it past the end of the wall');
}

/** A run's preview in words: "2 × 600 + 50 mm along wall 1 (1250 mm), fronts to the room." */
export function runLine(widthsMm: readonly number[], wallIdx: number, lengthMm: number, unit: LengthUnit): string {
	const first = widthsMm[0];
	let leading = 0;
	while (leading < widthsMm.length && widthsMm[leading] === first) leading += 1;
	const rest = widthsMm.slice(leading).map((w) => ` + ${formatLength(w, unit)}`);
	const along = ` ${unit} along wall ${wallIdx + 1} (${formatLength(lengthMm, unit)} ${unit}), fronts to the room.`;
	return `${leading} × ${formatLength(first ?? 0, unit)}${rest.join('')}${along}`;
}
