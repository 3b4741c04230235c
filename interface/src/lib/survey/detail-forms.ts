// The wall-detail forms: the opening's and the emitter's figures as typed,
// which one a tool fills, and carrying them into another unit.

import { formatLength, type LengthUnit } from './lengths';
import type { ModelRoom } from './types';
import type { Tool } from './vocabulary';

export type DetailForm = Record<string, string>;

export const OPENING_FORM = { offset: '', width: '0.826', sill: '0', head: '1.98' };
export const EMITTER_FORM = { offset: '0.2', width: '1.2', height: '0.6', mount: '0.15' };

/** The emitter form belongs to the fittings tool; every other tool fills the opening form. */
export const formsEmitter = (tool: Tool): boolean => tool === 'fittings';

/** Every figure of a form carried into another unit. */
export const carryForm = <F extends DetailForm>(form: F, carry: (text: string) => string): F =>
	Object.fromEntries(Object.entries(form).map(([field, text]) => [field, carry(text)])) as F;

/** The room's ceiling as the room tool's keypad starts it, empty when not set. */
export const ceilingStartText = (room: ModelRoom | undefined, unit: LengthUnit): string =>
	room?.ceiling_mm === null || room?.ceiling_mm === undefined ? '' : formatLength(room.ceiling_mm, unit);
