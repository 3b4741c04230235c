// What a tap on the plan selects, from the native hit test's answer.

import type { HitResult } from '../types';

export type TapPick =
	{ kind: 'opening'; id: string } | { kind: 'radiator'; id: string } | { kind: 'fixture'; id: string } | { kind: 'wall'; wallIdx: number } | { kind: 'none' };

/**
 * First match: the opening when no emitter was hit or the opening is no
 * farther than it (a tie goes to the opening); else the emitter; else the
 * unit, unless Measure is drawing an open ring; else the wall.
 */
export function pickFromHit(hit: HitResult, measuringOpenRing: boolean): TapPick {
	const { opening, emitter, fixture, wall } = hit;
	if (opening && (!emitter || opening.off_mm <= emitter.off_mm)) return { kind: 'opening', id: opening.id };
	if (emitter) return { kind: 'radiator', id: emitter.id };
	if (fixture && !measuringOpenRing) return { kind: 'fixture', id: fixture.fixture_id };
	if (wall) return { kind: 'wall', wallIdx: wall.wall_idx };
	return { kind: 'none' };
}
