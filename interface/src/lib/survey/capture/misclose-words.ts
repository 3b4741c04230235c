// The gap an open ring leaves: its chip, the stage's advice on it and the
// "Join to start" offer.

import type { DisplayRoom, Misclose, ModelRoom } from '../types';

export type GapBand = 'green' | 'amber' | 'red' | 'open';

/**
 * Whether the walk looks finished: its gap is shorter than every wall walked, so
 * no further wall of this room's size is still to come. Until then a gap is
 * just the part of the room not yet drawn, not a fault to grade.
 */
export function walkLooksFinished(misclose: Misclose | null, room: ModelRoom | undefined): boolean {
	if (!misclose || !room || room.walls.length < 3) return false;
	return room.walls.every((wall) => misclose.gap_mm < wall.length_mm);
}

export function gapChip(misclose: Misclose | null, closed: boolean, finished = true): { text: string; band: GapBand } | null {
	if (closed || !misclose || !(misclose.gap_mm > 0)) return null;
	const ratio = misclose.ratio_denominator ? ` · 1:${misclose.ratio_denominator}` : '';
	return { text: `Gap ${Math.round(misclose.gap_mm)} mm${ratio}`, band: finished ? misclose.band : 'open' };
}

export function gapAdvice(misclose: Misclose | null, closed: boolean, finished = true): string | null {
	if (closed || !finished || !misclose?.remedy_is_turns) return null;
	return misclose.band === 'red'
		? 'Check your turns — a gap this size is usually a wrong turn, not a wrong length.'
		: 'Outside the 20 mm band. Worth checking your turns, then the lengths.';
}

/**
 * The gap "Join to start" would close, in whole mm: offered on an open ring of
 * two walls or more whose end lies visibly off its start (a millimetre or more).
 */
export function joinGapMm(room: ModelRoom | undefined, shown: DisplayRoom | undefined): number | null {
	if (!room || !shown || room.closed != null || room.walls.length < 2) return null;
	const line = shown.gap_line;
	const gap = shown.misclose?.gap_mm ?? (line ? Math.round(Math.hypot(line[1][0] - line[0][0], line[1][1] - line[0][1]) * 1000) : 0);
	return gap >= 1 ? gap : null;
}
