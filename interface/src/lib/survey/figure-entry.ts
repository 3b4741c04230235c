// A figure typed in place on a sheet: whom it belongs to, opening and
// closing it, and carrying its text into another unit.

import { selectionKey, type FigureKind, type Selection, type SheetMode } from './sheet-rules';
import type { Tool } from './vocabulary';

export interface FigureEntry {
	key: string;
	kind: FigureKind;
	text: string;
	/** The room, tool, mode and selection the entry was opened for; it shows only while they hold. */
	owner: string;
	apply: (value: number) => boolean | void | Promise<boolean | void>;
}

/** The owner of an entry opened now. */
export const entryOwner = (roomId: string | null, tool: Tool, mode: SheetMode, selection: Selection): string =>
	[roomId, tool, mode, selectionKey(selection)].join('|');

/** The entry a figure's key opens: a second tap on the open one closes it. */
export function toggledEntry(open: FigureEntry | null, key: string, kind: FigureKind, owner: string, apply: FigureEntry['apply']): FigureEntry | null {
	return open?.key === key ? null : { key, kind, text: '', owner, apply };
}

/** An entry whose owner changed is gone, so returning to that owner does not bring it back. */
export const heldEntry = (entry: FigureEntry | null, owner: string): FigureEntry | null => (entry && entry.owner !== owner ? null : entry);

/** Lengths and distances carry into the new unit; other figures have none. */
export function entryInUnit(entry: FigureEntry | null, carry: (text: string) => string): FigureEntry | null {
	return entry && (entry.kind === 'length' || entry.kind === 'distance') ? { ...entry, text: carry(entry.text) } : entry;
}
