// The ops the editor's own actions submit, read from what was typed, or the
// refusal shown in their place.

import { parseLength, type LengthUnit } from './lengths';
import type { ModelRoom, SurveyOp, SurveyView } from './types';

export type Outcome<T> = { ok: true; value: T } | { ok: false; refusal: string };

const refused = (refusal: string): Outcome<never> => ({ ok: false, refusal });

export const TURN_UNKNOWN = 'The turn into that wall could not be worked out, so it was not added. Try again.';

/** A new room is named by its place in the survey. */
export const nextRoomName = (view: SurveyView | null): string => `Room ${(view?.model.rooms.length ?? 0) + 1}`;

/** A rename submits only a new, non-blank name. */
export function renameOp(room: ModelRoom | undefined, text: string): SurveyOp | null {
	const name = text.trim();
	if (!room || !name || name === room.name) return null;
	return { op: 'set_name', room_id: room.id, name };
}

export function ceilingOp(room: ModelRoom | undefined, text: string, unit: LengthUnit): Outcome<SurveyOp> {
	const mm = parseLength(text, unit);
	if (!room || mm === null) return refused('Enter the ceiling height first');
	return { ok: true, value: { op: 'set_ceiling_height', room_id: room.id, height_mm: mm } };
}

export function keypadWallLength(text: string, unit: LengthUnit): Outcome<number> {
	const mm = parseLength(text, unit);
	return mm === null ? refused('Enter the wall length first') : { ok: true, value: mm };
}
