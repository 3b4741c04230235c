// What the plan editor shows, as pure functions of the survey view and the
// editor's state: which selection and placement still hold, the sheet's mode,
// title and hint, the main action, the strips and chips, figure entry and the
// history keys. The page keeps the state and draws what these decide.

import { FIXTURE_FIGURES, fixtureFigureAccepts, type FixtureFigure, type OpeningKind, type Tool } from './vocabulary';
import { formatLength, parseLength, type LengthUnit } from './lengths';
import type { DisplayRoom, ModelRoom, PlacementSuggestion, SurveyView } from './types';
import type { Join } from './room/room-rules';
import { parseDistance } from './openings/positions';
import type { ShotContextInput } from '$lib/native';

/** The wall-detail figure the presets, the keypad and the laser fill. */
export type DetailField = ShotContextInput['active_field'];

/** Where a room being placed would sit: still asking, seated by the native suggestion, or refused. */
export type JoinAnswer = { kind: 'asking' } | { kind: 'seated'; suggestion: PlacementSuggestion } | { kind: 'refused'; reason: string };

export type Selection =
	| { kind: 'none' }
	| {
			kind: 'wall';
			roomId: string;
			wallIdx: number;
			lengthText: string;
			detailField: DetailField;
			typing: boolean;
			run: RunSetup | null;
	  }
	| { kind: 'opening'; roomId: string; openingId: string }
	| { kind: 'radiator'; roomId: string; emitterId: string }
	| {
			kind: 'fixture';
			roomId: string;
			fixtureId: string;
			nextFigure: FixtureFigure;
			entry: { field: FixtureFigure; text: string } | null;
			nameText: string;
	  };

/** A run of units being set up along the selected wall. */
export interface RunSetup {
	/** The laid units' ids begin with it and a hyphen. */
	id: string;
	kind: string;
	lengthText: string;
	unitWidthText: string;
	fromEnd: boolean;
	figure: 'length' | 'unit';
	typing: boolean;
	/** How many units the latest preview lays, null before one. */
	previewCount: number | null;
}

export const NO_SELECTION: Selection = { kind: 'none' };

export type PlacedItem =
	| { kind: 'opening'; openingKind: OpeningKind; style: string | null; widthMm: number }
	| { kind: 'radiator'; emitterKind: string; widthMm: number }
	| { kind: 'fixture'; fixtureKind: string };

export type PlacementMode =
	| { kind: 'idle' }
	| { kind: 'placing'; roomId: string; item: PlacedItem; streak: number }
	| { kind: 'placingRoom'; roomId: string; join: Join | null; answer: JoinAnswer }
	| { kind: 'flippingCorners'; roomId: string };

export const IDLE: PlacementMode = { kind: 'idle' };

export type SheetMode =
	'empty' | 'wall' | 'wallEdit' | 'ceiling' | 'detail' | 'library' | 'arm' | 'opening' | 'radiator' | 'place' | 'heat' | 'fixture' | 'furnish' | 'run';

/** What the rules read of the editor's state. */
export interface SheetState {
	currentRoomId: string | null;
	tool: Tool;
	selection: Selection;
	mode: PlacementMode;
	busy: boolean;
	unit: LengthUnit;
	/** The keypad text of the next wall. */
	keypad: string;
	ceilingText: string;
	/** The opening kind of the opening form (the `openings` tool adds it). */
	openingKind: OpeningKind;
	/** The width text of the opening or emitter form, by tool. */
	detailWidthText: string;
}

export function modelRoom(view: SurveyView | null, roomId: string | null): ModelRoom | undefined {
	return view?.model.rooms.find((room) => room.id === roomId);
}

export function displayRoom(view: SurveyView | null, roomId: string | null): DisplayRoom | undefined {
	return view?.display.rooms.find((room) => room.room_id === roomId);
}

/** A selection holds only while what it names is still in the current room. */
export function validSelection(view: SurveyView | null, roomId: string | null, selection: Selection): Selection {
	if (selection.kind === 'none') return selection;
	const room = modelRoom(view, roomId);
	if (!room || selection.roomId !== roomId) return NO_SELECTION;
	const holds =
		selection.kind === 'wall'
			? selection.wallIdx >= 0 && selection.wallIdx < room.walls.length
			: selection.kind === 'opening'
				? room.openings.some((o) => o.id === selection.openingId)
				: selection.kind === 'radiator'
					? room.emitters.some((e) => e.id === selection.emitterId)
					: room.fixtures.some((f) => f.fixture_id === selection.fixtureId);
	return holds ? selection : NO_SELECTION;
}

export function selectionKey(selection: Selection): string {
	switch (selection.kind) {
		case 'none':
			return 'none';
		case 'wall':
			return `wall:${selection.roomId}:${selection.wallIdx}`;
		case 'opening':
			return `opening:${selection.roomId}:${selection.openingId}`;
		case 'radiator':
			return `radiator:${selection.roomId}:${selection.emitterId}`;
		case 'fixture':
			return `fixture:${selection.roomId}:${selection.fixtureId}`;
	}
}

/** A placement holds only while the survey is editable, its room is current and the room still suits it. */
export function validMode(view: SurveyView | null, state: Pick<SheetState, 'currentRoomId' | 'tool' | 'mode'>): PlacementMode {
	const { mode } = state;
	if (mode.kind === 'idle') return mode;
	const room = modelRoom(view, state.currentRoomId);
	if (!view?.editable || !room || mode.roomId !== state.currentRoomId) return IDLE;
	const walls = room.walls.length;
	const closed = room.closed !== null;
	const holds =
		mode.kind === 'placing'
			? walls >= 1 && (mode.item.kind !== 'fixture' || state.tool === 'furniture')
			: mode.kind === 'placingRoom'
				? closed && walls >= 3
				: !closed && walls >= 2 && state.tool === 'measure';
	return holds ? mode : IDLE;
}

export function sheetMode(view: SurveyView | null, state: SheetState): SheetMode {
	const room = displayRoom(view, state.currentRoomId);
	if (!room) return 'empty';
	const { mode, selection, tool } = state;
	if (mode.kind === 'placingRoom') return 'place';
	if (mode.kind === 'placing' && mode.item.kind !== 'fixture') return 'arm';
	if (tool === 'heat') return 'heat';
	if (selection.kind === 'opening') return 'opening';
	if (selection.kind === 'radiator') return 'radiator';
	if (selection.kind === 'fixture' && !(tool === 'measure' && !room.closed)) return 'fixture';
	const wall = selection.kind === 'wall';
	switch (tool) {
		case 'measure':
			return wall ? 'wallEdit' : 'wall';
		case 'openings':
		case 'fittings':
			return wall ? 'detail' : 'library';
		case 'furniture':
			return wall ? 'run' : 'furnish';
		case 'room':
			return 'ceiling';
	}
}

const SHEET_TEXTS: Record<SheetMode, [string, string]> = {
	empty: ['Room', 'The room these walls will make'],
	wall: ['New wall', 'Length, and which way it turns off the last'],
	wallEdit: ['Edit wall', 'Correct what was shot'],
	ceiling: ['Room', 'What it is, how thick, how tall'],
	detail: ['Wall', 'Doors, windows and emitters on this wall'],
	library: ['Add an opening', 'Pick one, then tap the wall it goes in'],
	arm: ['Placing', 'Tap the plan where it goes'],
	opening: ['Opening', 'Drag it on the plan to move it'],
	radiator: ['Radiator', 'Drag it along the wall, or set its figures'],
	place: ['On the plan', 'Which wall this room comes off'],
	heat: ['Heat loss', 'What this room loses, and what it still needs'],
	fixture: ['Unit', 'Tap a figure, then type it or shoot it'],
	furnish: ['Furniture', 'Pick one, then tap the plan where it goes'],
	run: ['Units along wall', 'Laid edge to edge from a corner']
};

// The Fittings tool's shelf holds emitters, not openings, and says so.
const EMITTER_SHELF: [string, string] = ['Add an emitter', 'Pick one, then tap the wall it goes on'];

export function sheetHint(mode: SheetMode, tool: Tool): string {
	if (mode === 'library' && tool === 'fittings') return EMITTER_SHELF[1];
	return SHEET_TEXTS[mode][1];
}

export function sheetTitle(mode: SheetMode, view: SurveyView | null, state: SheetState): string {
	const { selection } = state;
	if (selection.kind === 'wall' && (mode === 'detail' || mode === 'wallEdit')) return `Wall ${selection.wallIdx + 1}`;
	if (selection.kind === 'wall' && mode === 'run') return `Units · wall ${selection.wallIdx + 1}`;
	if (selection.kind === 'fixture' && mode === 'fixture') {
		const fixture = displayRoom(view, state.currentRoomId)?.fixtures.find((f) => f.fixture_id === selection.fixtureId);
		if (fixture) return fixture.title;
	}
	if (mode === 'library' && state.tool === 'fittings') return EMITTER_SHELF[0];
	return SHEET_TEXTS[mode][0];
}

export type MainActionKind = 'startRoom' | 'addWall' | 'saveLength' | 'setCeiling' | 'addOnWall' | 'setFigure' | 'layRun';

export interface MainAction {
	action: MainActionKind;
	label: string;
	disabled: boolean;
}

/** The one large button at the foot of the sheet, or null when the mode has none. */
export function mainAction(view: SurveyView | null, state: SheetState, mode: SheetMode): MainAction | null {
	if (!view?.editable) return null;
	const room = modelRoom(view, state.currentRoomId);
	const shown = (action: MainActionKind, label: string, disabled = false): MainAction => ({
		action,
		label,
		disabled: disabled || state.busy
	});
	const { selection } = state;
	switch (mode) {
		case 'empty':
			return shown('startRoom', view.model.rooms.length === 0 ? 'Start first room' : 'Start a room');
		case 'wall': {
			if (!room || room.closed) return null;
			const label = room.walls.length === 0 ? 'Add first wall' : `Add wall ${room.walls.length + 1}`;
			return shown('addWall', label, parseLength(state.keypad, state.unit) === null);
		}
		case 'wallEdit':
			return shown('saveLength', 'Save length');
		case 'ceiling':
			return parseLength(state.ceilingText, state.unit) === null ? null : shown('setCeiling', 'Set ceiling height');
		case 'detail': {
			const label = state.tool === 'fittings' ? 'Add emitter' : `Add ${state.openingKind}`;
			return shown('addOnWall', label, parseLength(state.detailWidthText, state.unit) === null);
		}
		case 'library':
			return shown('startRoom', 'Next room');
		case 'fixture': {
			if (selection.kind !== 'fixture' || !selection.entry) return null;
			const { field, text } = selection.entry;
			const mm = parseLength(text, state.unit);
			const label = `Set ${FIXTURE_FIGURES[field].label.toLowerCase()}`;
			return shown('setFigure', label, mm === null || !fixtureFigureAccepts(field, mm));
		}
		case 'run': {
			const count = selection.kind === 'wall' ? (selection.run?.previewCount ?? null) : null;
			if (count === null) return shown('layRun', 'Lay units', true);
			return shown('layRun', `Lay ${count} unit${count === 1 ? '' : 's'}`, count === 0);
		}
		default:
			return null;
	}
}

/** The sheet shows its keypad while a figure, a detail field or a run figure is being typed. */
export function typingStyle(state: Pick<SheetState, 'selection'>): boolean {
	const { selection } = state;
	if (selection.kind === 'fixture') return selection.entry !== null;
	if (selection.kind === 'wall') return selection.typing || (selection.run?.typing ?? false);
	return false;
}

/** The strip under the header, the first that applies; null for none (the not-saved strip is the queue's). */
export function headerStrip(view: SurveyView): string | null {
	const n = view.skipped_unknown;
	if (n > 0) return `${n} step${n === 1 ? '' : 's'} need a newer app — viewing only`;
	if (view.meta.status === 'complete') return 'Signed off. Reopen to make changes.';
	return null;
}

/** A count and its noun, agreeing in number: "1 opening", "2 openings". */
export const counted = (n: number, noun: string) => `${n} ${noun}${n === 1 ? '' : 's'}`;
export const roomCountText = (n: number) => counted(n, 'room');

/** The floor-area chip: the closed area, else the area as drawn with " as drawn" on an open ring. */
export function areaChip(room: DisplayRoom): string | null {
	const area = room.area_m2 ?? room.as_drawn_area_m2;
	if (area === null || area === undefined || !Number.isFinite(area)) return null;
	return `${area.toFixed(2)} m²${room.closed ? '' : ' as drawn'}`;
}

export function ceilingChip(room: ModelRoom | undefined, unit: LengthUnit): string | null {
	if (!room || room.ceiling_mm === null || room.ceiling_mm === undefined) return null;
	return `Ceiling ${formatLength(room.ceiling_mm, unit)} ${unit}`;
}

export function clashChips(room: DisplayRoom): { openingId: string; text: string }[] {
	return room.opening_clashes.map((clash) => ({
		openingId: clash.opening_id,
		text: `Openings overlap on wall ${clash.wall_idx + 1} by ${clash.overlap_mm} mm`
	}));
}

/** A ring that meets its start: open, three walls or more, its gap within tolerance. */
export function ringMeetsStart(view: SurveyView, roomId: string): boolean {
	const room = view.model.rooms.find((r) => r.id === roomId);
	if (!room || room.closed !== null || room.walls.length < 3) return false;
	return displayRoom(view, roomId)?.misclose?.within_tolerance === true;
}

/** The rooms Complete snaps shut first. */
export function ringsToClose(view: SurveyView): string[] {
	return view.model.rooms.filter((room) => ringMeetsStart(view, room.id)).map((room) => room.id);
}

/** `distance` is a length in the editor's unit that may be 0, as a distance from a corner or a sill. */
export type FigureKind = 'length' | 'distance' | 'mm' | 'eaves' | 'insulation' | 'deg';

export const FIGURE_REFUSALS: Record<FigureKind, string> = {
	deg: 'Enter an angle from 0 up to but not including 180',
	mm: 'Wall build-ups run from 25 to 1000 mm',
	eaves: 'Knee walls run from 300 to 2400 mm',
	insulation: 'Insulation depths run from 10 to 600 mm — use None if there is none',
	length: 'Enter a figure first',
	distance: 'Enter a figure first'
};

const FIGURE_RANGES: Partial<Record<FigureKind, [number, number]>> = {
	mm: [25, 1000],
	eaves: [300, 2400],
	insulation: [10, 600]
};

const PLAIN_NUMBER = /^(\d+\.?\d*|\.\d+)$/;

/** A typed figure by its kind, or null when it does not read (empty text never does). */
export function readFigure(kind: FigureKind, text: string, unit: LengthUnit): number | null {
	if (kind === 'length') return parseLength(text, unit);
	if (kind === 'distance') return parseDistance(text, unit);
	const trimmed = text.trim();
	if (!PLAIN_NUMBER.test(trimmed)) return null;
	const value = Number(trimmed);
	if (kind === 'deg') return value < 180 ? value : null;
	const [low, high] = FIGURE_RANGES[kind]!;
	const rounded = Math.round(value);
	return rounded >= low && rounded <= high ? rounded : null;
}

export type HistoryKey = 'undo' | 'redo' | null;

/** Ctrl or Cmd with Z undoes, with Shift redoes; never while typing or when the survey is read-only. */
export function historyKey(event: Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'shiftKey'>, editable: boolean, target: EventTarget | null): HistoryKey {
	if (!editable || !(event.ctrlKey || event.metaKey) || event.key.toLowerCase() !== 'z') return null;
	if (isTextEntry(target)) return null;
	return event.shiftKey ? 'redo' : 'undo';
}

function isTextEntry(target: EventTarget | null): boolean {
	if (!target || typeof (target as HTMLElement).tagName !== 'string') return false;
	const element = target as HTMLElement;
	return element.tagName === 'INPUT' || element.tagName === 'TEXTAREA' || element.isContentEditable;
}
