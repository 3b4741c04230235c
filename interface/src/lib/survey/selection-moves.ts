// How the editor's selection moves: a wall chosen, a run started on it, its
// length refreshed, typing ended, and what undo and redo leave selected.

import { formatLength, type LengthUnit } from './lengths';
import { NO_SELECTION, type DetailField, type Selection } from './sheet-rules';
import type { ModelRoom } from './types';
import type { TapPick } from './canvas/plan-taps';

/** A wall of the room selected, its length shown in the unit. */
export function wallSelection(roomId: string, wallIdx: number, lengthMm: number | undefined, unit: LengthUnit): Selection {
	return {
		kind: 'wall',
		roomId,
		wallIdx,
		lengthText: lengthMm === undefined ? '' : formatLength(lengthMm, unit),
		detailField: 'width',
		typing: false,
		run: null
	};
}

/** A unit of the room selected, width first, its name ready to edit. */
export function fixtureSelection(room: ModelRoom | undefined, roomId: string, fixtureId: string): Selection {
	const name = room?.fixtures.find((f) => f.fixture_id === fixtureId)?.name ?? '';
	return { kind: 'fixture', roomId, fixtureId, nextFigure: 'width', entry: null, nameText: name };
}

/** What a tap's pick selects directly; a wall or unit goes through its own move. */
export function pickedItem(pick: TapPick, roomId: string): Selection | null {
	if (pick.kind === 'opening') return { kind: 'opening', roomId, openingId: pick.id };
	if (pick.kind === 'radiator') return { kind: 'radiator', roomId, emitterId: pick.id };
	if (pick.kind === 'none') return NO_SELECTION;
	return null;
}

/** A new run of units on the selected wall, one unit 600 mm wide, measured from the wall's start. */
export function withNewRun(selection: Selection, id: string, kind: string, unit: LengthUnit): Selection {
	if (selection.kind !== 'wall') return selection;
	return {
		...selection,
		run: {
			id,
			kind,
			lengthText: selection.lengthText,
			unitWidthText: formatLength(600, unit),
			fromEnd: false,
			figure: 'length',
			typing: false,
			previewCount: null
		}
	};
}

/** Undo and redo clear the selection; a selected unit stays selected with its entry closed. */
export function afterHistory(selection: Selection): Selection {
	return selection.kind === 'fixture' ? { ...selection, entry: null } : NO_SELECTION;
}

/** Typing into the wall and its run ends (a tool change). */
export function typingEnded(selection: Selection): Selection {
	if (selection.kind !== 'wall') return selection;
	return { ...selection, typing: false, run: selection.run && { ...selection.run, typing: false } };
}

/** The selected wall shows its new length once it changed elsewhere; any other selection is kept. */
export function wallLengthRefreshed(selection: Selection, wallIdx: number, lengthMm: number | undefined, unit: LengthUnit): Selection {
	if (selection.kind !== 'wall' || selection.wallIdx !== wallIdx || lengthMm === undefined) return selection;
	return { ...selection, lengthText: formatLength(lengthMm, unit), typing: false };
}

/** The wall detail's field chosen, typing into it or not. */
export function detailFieldChosen(selection: Selection, field: DetailField, typing: boolean): Selection {
	return selection.kind === 'wall' ? { ...selection, detailField: field, typing } : selection;
}

/** A figure filled into a detail field from elsewhere: typing into that field ends. */
export function detailFieldFilled(selection: Selection, field: string): Selection {
	return selection.kind === 'wall' && selection.detailField === field ? { ...selection, typing: false } : selection;
}

/** The wall of the selected opening or emitter, whose ends read A and B. */
export function itemWall(room: ModelRoom | undefined, selection: Selection): number | null {
	if (selection.kind === 'opening') return room?.openings.find((o) => o.id === selection.openingId)?.wall_idx ?? null;
	if (selection.kind === 'radiator') return room?.emitters.find((e) => e.id === selection.emitterId)?.wall_idx ?? null;
	return null;
}

const DESELECT_LABELS: Record<Selection['kind'], string> = {
	fixture: 'Deselect unit',
	radiator: 'Deselect radiator',
	wall: 'Deselect wall',
	opening: 'Deselect wall',
	none: ''
};

/** The sheet's deselect button label, empty when nothing is selected. */
export const deselectLabel = (selection: Selection): string => DESELECT_LABELS[selection.kind];
