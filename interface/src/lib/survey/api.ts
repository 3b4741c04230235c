// The only module that invokes the native survey commands. Queries invoke at
// once; edits only describe a command, and the editor's queue runs them one
// at a time so that every change answers with the whole survey view.

import { invoke, type CommandArgs, type CommandName, type LaserWalkSessionInput, type SheetTurnInput, type ShotRequestInput } from '$lib/native';
import type { Drag, FixtureRun, JournalEntry, SurveyOp, SurveyView, WallTemplate } from './types';

/** The commands that change a survey and answer with its whole view. */
export type EditName = Extract<
	CommandName,
	| 'append_survey_op'
	| 'append_survey_ops'
	| 'undo_survey_op'
	| 'redo_survey_ops'
	| `survey_${'set_wall_length' | 'slide_wall' | 'mirror_room' | 'join_to_start' | 'stamp_room' | 'stamp_house'}`
	| `survey_${'add_fixture' | 'set_fixture_size' | 'turn_fixture' | 'move_fixture' | 'add_fixture_run'}`
>;

export interface EditCommand {
	command: EditName;
	args: CommandArgs<EditName>;
	/** True only for undo and redo: their answers keep the redo stack. */
	history: boolean;
}

export interface EditResult {
	view: SurveyView;
	undone: JournalEntry[];
}

function canonical(value: unknown): unknown {
	if (Array.isArray(value)) return value.map(canonical);
	if (value !== null && typeof value === 'object') {
		const entries = Object.entries(value as Record<string, unknown>).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
		return Object.fromEntries(entries.map(([k, v]) => [k, canonical(v)]));
	}
	return value;
}

/** Two edits are the same edit when their keys are equal, whatever order their members were written in. */
export function editKey(edit: EditCommand): string {
	return JSON.stringify(canonical([edit.command, edit.args]));
}

const edit = <K extends EditName>(command: K, args: CommandArgs<K>, history = false): EditCommand => ({
	command,
	args,
	history
});

// Queries.

export const surveyHeatLibrary = () => invoke('survey_heat_library');
export const createSurvey = (name: string) => invoke('create_survey', { name });
export const listSurveys = () => invoke('list_surveys');
export const getSurveyDisplay = (surveyId: string): Promise<SurveyView> => invoke('get_survey_display', { surveyId });
export const laserShot = (request: ShotRequestInput) => invoke('survey_laser_shot', { request });
export const sheetTurn = (walk: LaserWalkSessionInput, wallTurnsDeg: number[], sheet: SheetTurnInput) =>
	invoke('survey_sheet_turn', { walk, wallTurnsDeg, sheet });
export const slideWallPreview = (surveyId: string, roomId: string, wallIdx: number, drag: Drag) =>
	invoke('survey_slide_wall_preview', { surveyId, roomId, wallIdx, drag });
export const nextWallPreview = (surveyId: string, roomId: string, turnDeg: number, lengthMm: number) =>
	invoke('survey_next_wall_preview', { surveyId, roomId, turnDeg, lengthMm });
export const surveyArchetypes = () => invoke('survey_archetypes');
export const hitTest = (surveyId: string, roomId: string, x: number, y: number, withinM: number, widthMm: number | null = null) =>
	invoke('survey_hit_test', { surveyId, roomId, x, y, withinM, widthMm });
export const hitWall = (surveyId: string, x: number, y: number, withinM: number, storey: number) =>
	invoke('survey_hit_wall', { surveyId, x, y, withinM, storey });
export const fixtureKinds = () => invoke('survey_fixture_kinds');
export const fixtureRunPreview = (surveyId: string, roomId: string, run: FixtureRun) => invoke('survey_fixture_run_preview', { surveyId, roomId, run });
export const doorJoin = (surveyId: string, roomId: string, openingId: string, hostRoomId: string, hostOpeningId: string) =>
	invoke('survey_door_join', { surveyId, roomId, openingId, hostRoomId, hostOpeningId });
export const anchorPlacement = (surveyId: string, roomId: string, wallIdx: number, hostRoomId: string, hostWallIdx: number) =>
	invoke('survey_anchor_placement', { surveyId, roomId, wallIdx, hostRoomId, hostWallIdx });
// Templates are read whole, though the page's type allows what the program never sends.
export const wallTemplates = (): Promise<WallTemplate[]> => invoke('survey_wall_templates');
export const roofTemplates = () => invoke('survey_roof_templates');
export const setSurveyStatus = (surveyId: string, status: 'draft' | 'complete') => invoke('set_survey_status', { surveyId, status });
export const deleteSurvey = (surveyId: string) => invoke('delete_survey', { surveyId });

// Edit descriptions.

export const appendOpEdit = (surveyId: string, op: SurveyOp) => edit('append_survey_op', { surveyId, op });
export const appendOpsEdit = (surveyId: string, ops: SurveyOp[]) => edit('append_survey_ops', { surveyId, ops });
export const undoEdit = (surveyId: string) => edit('undo_survey_op', { surveyId }, true);
export const redoEdit = (surveyId: string, entries: JournalEntry[]) => edit('redo_survey_ops', { surveyId, entries }, true);
export const setWallLengthEdit = (
	surveyId: string,
	roomId: string,
	wallIdx: number,
	lengthMm: number,
	source: 'keypad' | 'disto' | null = null,
	reading: string | null = null
) => edit('survey_set_wall_length', { surveyId, roomId, wallIdx, lengthMm, source, reading });
export const slideWallEdit = (surveyId: string, roomId: string, wallIdx: number, drag: Drag) => edit('survey_slide_wall', { surveyId, roomId, wallIdx, drag });
export const mirrorRoomEdit = (surveyId: string, roomId: string) => edit('survey_mirror_room', { surveyId, roomId });
export const joinToStartEdit = (surveyId: string, roomId: string) => edit('survey_join_to_start', { surveyId, roomId });
export const stampRoomEdit = (surveyId: string, roomId: string, name: string, widthMm: number, depthMm: number) =>
	edit('survey_stamp_room', { surveyId, roomId, name, widthMm, depthMm });
export const stampHouseEdit = (surveyId: string, archetypeId: string, hallSide: 'left' | 'right' = 'right') =>
	edit('survey_stamp_house', { surveyId, archetypeId, hallSide });
export const addFixtureEdit = (surveyId: string, roomId: string, fixtureId: string, kind: string, x: number, y: number) =>
	edit('survey_add_fixture', { surveyId, roomId, fixtureId, kind, x, y });
export const setFixtureSizeEdit = (surveyId: string, roomId: string, fixtureId: string, axis: 'width' | 'depth', sizeMm: number) =>
	edit('survey_set_fixture_size', { surveyId, roomId, fixtureId, axis, sizeMm });
export const turnFixtureEdit = (surveyId: string, roomId: string, fixtureId: string, across: boolean) =>
	edit('survey_turn_fixture', { surveyId, roomId, fixtureId, across });
export const moveFixtureEdit = (surveyId: string, roomId: string, fixtureId: string, drag: Drag) =>
	edit('survey_move_fixture', { surveyId, roomId, fixtureId, drag });
export const addFixtureRunEdit = (surveyId: string, roomId: string, run: FixtureRun) => edit('survey_add_fixture_run', { surveyId, roomId, run });

// Runner.

/** A view the editor can draw: an answer lacking its meta or display is refused whole, never half drawn. */
export function checkedView(answer: unknown): SurveyView {
	const view = answer as Partial<SurveyView> | null;
	if (!view || typeof view !== 'object' || !view.meta || !view.display || !Array.isArray(view.display.rooms)) {
		throw 'The survey could not be shown: its answer has no meta or display.';
	}
	return view as SurveyView;
}

/** Runs an edit; a rejection passes through unchanged. */
export async function runEdit(command: EditCommand): Promise<EditResult> {
	// The arguments were checked against their command when the edit was made.
	const answer: unknown = await invoke(command.command, command.args as never);
	if (answer !== null && typeof answer === 'object' && 'undone' in answer) {
		const { view, undone } = answer as { view: unknown; undone: JournalEntry[] };
		return { view: checkedView(view), undone };
	}
	return { view: checkedView(answer), undone: [] };
}

/** Lays a house template down outside any editor (the survey list's "Start from"). */
export async function stampHouse(surveyId: string, archetypeId: string, hallSide: 'left' | 'right' = 'right') {
	return (await runEdit(stampHouseEdit(surveyId, archetypeId, hallSide))).view;
}
