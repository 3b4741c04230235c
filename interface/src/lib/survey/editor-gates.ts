// What the plan lets the user do in the editor's present state: slide a
// wall, grab an item, move a unit, flip corners, and where a tap goes.

import type { PlacementMode, SheetMode } from './sheet-rules';
import type { ModelRoom } from './types';
import type { Tool } from './vocabulary';

export interface GateState {
	editable: boolean;
	room: ModelRoom | undefined;
	mode: PlacementMode;
	sheetMode: SheetMode;
	tool: Tool;
}

/** A wall slides only in an editable survey, on a closed ring, while no room is being placed. */
export const canSlide = (s: GateState): boolean => s.editable && s.room?.closed != null && s.mode.kind !== 'placingRoom';

/** Openings and emitters are grabbed only in an editable survey while nothing is being placed. */
export const canGrabItems = (s: GateState): boolean => s.editable && s.mode.kind === 'idle';

/** A unit moves on the plan only from its own sheet in an editable survey. */
export const canMoveFixture = (s: GateState): boolean => s.editable && s.sheetMode === 'fixture';

/** Corners flip while Measure draws an open ring of two walls or more, with nothing else going on. */
export const canFlipCorners = (s: GateState): boolean =>
	s.editable &&
	!!s.room &&
	s.room.closed === null &&
	s.room.walls.length >= 2 &&
	s.tool === 'measure' &&
	(s.mode.kind === 'idle' || s.mode.kind === 'flippingCorners');

export type TapRoute = 'ignore' | 'placeRoom' | 'placeUnit' | 'placeOpening' | 'hitTest';

/** Where a tap on the plan goes: the placement under way, else the native hit test. */
export function tapRoute(hasRoom: boolean, mode: PlacementMode): TapRoute {
	if (!hasRoom || mode.kind === 'flippingCorners') return 'ignore';
	if (mode.kind === 'placingRoom') return 'placeRoom';
	if (mode.kind === 'placing') return mode.item.kind === 'fixture' ? 'placeUnit' : 'placeOpening';
	return 'hitTest';
}
