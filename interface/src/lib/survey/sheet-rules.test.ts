import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { InvokeSession } from './testing/solvaro-invoke';
import {
	FIGURE_REFUSALS,
	IDLE,
	NO_SELECTION,
	areaChip,
	headerStrip,
	historyKey,
	mainAction,
	readFigure,
	ringsToClose,
	sheetHint,
	sheetMode,
	sheetTitle,
	typingStyle,
	validMode,
	validSelection,
	type FigureKind,
	type PlacementMode,
	type RunSetup,
	type Selection,
	type SheetState
} from './sheet-rules';
import type { SurveyView } from './types';

// Views made by the real program: a blank survey, a stamped 4 × 3 m room with
// an opening, an emitter and a unit in it, and an open ring of three walls.
let session: InvokeSession;
let blank: SurveyView;
let closed: SurveyView;
let open: SurveyView;
const CLOSED = 'closed-room';
const OPEN = 'open-room';

beforeAll(() => {
	session = new InvokeSession();
	const a = session.create();
	blank = session.ok('get_survey_display', { surveyId: a });
	session.ok('survey_stamp_room', { surveyId: a, roomId: CLOSED, name: 'Lounge', widthMm: 4000, depthMm: 3000 });
	const op = (o: Record<string, unknown>) => session.ok('append_survey_op', { surveyId: a, op: o });
	op({
		op: 'add_opening',
		room_id: CLOSED,
		wall_idx: 0,
		kind: 'door',
		offset_mm: 500,
		width_mm: 838,
		sill_mm: 0,
		head_mm: 1980,
		style: 'single',
		opening_id: 'door-1'
	});
	op({ op: 'add_emitter', room_id: CLOSED, wall_idx: 1, offset_mm: 200, kind: 'panel_k2', width_mm: 1200, height_mm: 600, mount_mm: 150, emitter_id: 'rad-1' });
	closed = session.ok('survey_add_fixture', { surveyId: a, roomId: CLOSED, fixtureId: 'unit-1', kind: 'wardrobe', x: 1, y: 1 });

	const b = session.create();
	session.ok('append_survey_op', { surveyId: b, op: { op: 'start_room', room_id: OPEN, name: 'Hall' } });
	for (const [length_mm, turn_deg] of [
		[3000, 0],
		[2000, 90],
		[3000, 90]
	]) {
		open = session.ok('append_survey_op', { surveyId: b, op: { op: 'add_wall', room_id: OPEN, length_mm, turn_deg, source: 'keypad' } });
	}
}, 120_000);
afterAll(() => session.close());

function state(change: Partial<SheetState> = {}): SheetState {
	return {
		currentRoomId: CLOSED,
		tool: 'measure',
		selection: NO_SELECTION,
		mode: IDLE,
		busy: false,
		unit: 'm',
		keypad: '',
		ceilingText: '',
		openingKind: 'door',
		detailWidthText: '0.826',
		...change
	};
}

const wall = (roomId: string, wallIdx: number, extra: Partial<Extract<Selection, { kind: 'wall' }>> = {}): Selection => ({
	kind: 'wall',
	roomId,
	wallIdx,
	lengthText: '',
	detailField: 'width',
	typing: false,
	run: null,
	...extra
});
const run = (lengthText: string, previewCount: number): RunSetup => ({
	id: 'run-1',
	kind: 'baseunit',
	lengthText,
	unitWidthText: '0.6',
	fromEnd: false,
	figure: 'length',
	typing: false,
	previewCount
});
const unit = (entry: { field: 'width' | 'elevation'; text: string } | null = null): Selection => ({
	kind: 'fixture',
	roomId: CLOSED,
	fixtureId: 'unit-1',
	nextFigure: 'width',
	entry,
	nameText: ''
});
const placingOpening: PlacementMode = {
	kind: 'placing',
	roomId: CLOSED,
	item: { kind: 'opening', openingKind: 'door', style: 'single', widthMm: 838 },
	streak: 0
};
const placingUnit: PlacementMode = { kind: 'placing', roomId: CLOSED, item: { kind: 'fixture', fixtureKind: 'wardrobe' }, streak: 0 };

describe('sheet rules', { timeout: 60_000 }, () => {
	it('reads the recorded views as the page expects them', () => {
		expect(closed.display.rooms[0]).toMatchObject({ room_id: CLOSED, closed: true });
		expect(open.display.rooms[0]).toMatchObject({ room_id: OPEN, closed: false });
		expect(open.model.rooms[0].walls).toHaveLength(3);
	});

	const modes: [string, () => SurveyView, Partial<SheetState>, string, string][] = [
		['no room', () => blank, { currentRoomId: null }, 'empty', 'Room'],
		['placing a room', () => closed, { mode: { kind: 'placingRoom', roomId: CLOSED, join: null, answer: { kind: 'asking' } } }, 'place', 'On the plan'],
		['placing an opening', () => closed, { mode: placingOpening, tool: 'heat' }, 'arm', 'Placing'],
		['placing a unit', () => closed, { mode: placingUnit, tool: 'furniture' }, 'furnish', 'Furniture'],
		['the heat tool', () => closed, { tool: 'heat', selection: wall(CLOSED, 0) }, 'heat', 'Heat loss'],
		['an opening', () => closed, { selection: { kind: 'opening', roomId: CLOSED, openingId: 'door-1' } }, 'opening', 'Opening'],
		['a radiator', () => closed, { selection: { kind: 'radiator', roomId: CLOSED, emitterId: 'rad-1' } }, 'radiator', 'Radiator'],
		['a unit', () => closed, { selection: unit() }, 'fixture', 'Wardrobe'],
		['measure', () => closed, {}, 'wall', 'New wall'],
		['measure, a wall', () => closed, { selection: wall(CLOSED, 2) }, 'wallEdit', 'Wall 3'],
		['openings', () => closed, { tool: 'openings' }, 'library', 'Add an opening'],
		['fittings, a wall', () => closed, { tool: 'fittings', selection: wall(CLOSED, 0) }, 'detail', 'Wall 1'],
		['furniture, a wall', () => closed, { tool: 'furniture', selection: wall(CLOSED, 1) }, 'run', 'Units · wall 2'],
		['room', () => closed, { tool: 'room' }, 'ceiling', 'Room'],
		['openings, no wall', () => closed, { tool: 'openings' }, 'library', 'Add an opening'],
		['fittings, no wall', () => closed, { tool: 'fittings' }, 'library', 'Add an emitter']
	];
	it.each(modes)('with %s the sheet is %s', (_, view, change, mode, title) => {
		const s = state(change);
		expect(sheetMode(view(), s)).toBe(mode);
		expect(sheetTitle(sheetMode(view(), s), view(), s)).toBe(title);
	});

	it('shows a unit on an open ring in Measure as the wall sheet', () => {
		const selection: Selection = { kind: 'fixture', roomId: OPEN, fixtureId: 'u', nextFigure: 'width', entry: null, nameText: '' };
		expect(sheetMode(open, state({ currentRoomId: OPEN, selection }))).toBe('wall');
		expect(sheetMode(open, state({ currentRoomId: OPEN, selection, tool: 'furniture' }))).toBe('fixture');
	});

	it('gives every mode its hint', () => {
		expect(sheetHint('wall', 'measure')).toBe('Length, and which way it turns off the last');
		expect(sheetHint('run', 'furniture')).toBe('Laid edge to edge from a corner');
		expect(sheetHint('empty', 'measure')).toBe('The room these walls will make');
		expect(sheetHint('library', 'openings')).toBe('Pick one, then tap the wall it goes in');
		expect(sheetHint('library', 'fittings')).toBe('Pick one, then tap the wall it goes on');
	});

	const actions: [string, () => SurveyView, Partial<SheetState>, string | null, boolean?][] = [
		['a blank survey', () => blank, { currentRoomId: null }, 'Start first room'],
		['a survey with rooms', () => closed, { currentRoomId: null }, 'Start a room'],
		['a closed ring', () => closed, { keypad: '2.4' }, null],
		['an open ring, no length', () => open, { currentRoomId: OPEN }, 'Add wall 4', true],
		['an open ring, 2.4', () => open, { currentRoomId: OPEN, keypad: '2.4' }, 'Add wall 4', false],
		['an open ring, busy', () => open, { currentRoomId: OPEN, keypad: '2.4', busy: true }, 'Add wall 4', true],
		['a wall', () => closed, { selection: wall(CLOSED, 0) }, 'Save length', false],
		['the room, no ceiling text', () => closed, { tool: 'room' }, null],
		['the room, 2.4', () => closed, { tool: 'room', ceilingText: '2.4' }, 'Set ceiling height', false],
		['openings, a wall', () => closed, { tool: 'openings', selection: wall(CLOSED, 0), openingKind: 'window' }, 'Add window', false],
		['openings, no width', () => closed, { tool: 'openings', selection: wall(CLOSED, 0), detailWidthText: '' }, 'Add door', true],
		['fittings, a wall', () => closed, { tool: 'fittings', selection: wall(CLOSED, 0) }, 'Add emitter', false],
		['the library', () => closed, { tool: 'openings' }, 'Next room', false],
		['a unit, no entry', () => closed, { tool: 'furniture', selection: unit() }, null],
		['a unit, elevation 0.9', () => closed, { tool: 'furniture', selection: unit({ field: 'elevation', text: '0.9' }) }, 'Set off the floor', false],
		['a unit, width 0.01', () => closed, { tool: 'furniture', selection: unit({ field: 'width', text: '0.01' }) }, 'Set width', true],
		['a run before a preview', () => closed, { tool: 'furniture', selection: wall(CLOSED, 0) }, 'Lay units', true],
		['a run of one', () => closed, { tool: 'furniture', selection: wall(CLOSED, 0, { run: run('0.6', 1) }) }, 'Lay 1 unit', false],
		['a run of three', () => closed, { tool: 'furniture', selection: wall(CLOSED, 0, { run: run('1.8', 3) }) }, 'Lay 3 units', false],
		['an empty run', () => closed, { tool: 'furniture', selection: wall(CLOSED, 0, { run: run('0.1', 0) }) }, 'Lay 0 units', true],
		['an opening', () => closed, { selection: { kind: 'opening', roomId: CLOSED, openingId: 'door-1' } }, null]
	];
	it.each(actions)('the main action for %s reads %s', (_, view, change, label, disabled) => {
		const s = state(change);
		const action = mainAction(view(), s, sheetMode(view(), s));
		expect(action?.label ?? null).toBe(label);
		if (disabled !== undefined) expect(action?.disabled).toBe(disabled);
	});

	it('offers no main action on a survey that is not editable', () => {
		expect(mainAction({ ...blank, editable: false }, state({ currentRoomId: null }), 'empty')).toBeNull();
	});

	it('adds the first wall of an empty room', () => {
		const s = session.create();
		const view = session.ok<SurveyView>('append_survey_op', { surveyId: s, op: { op: 'start_room', room_id: 'x', name: 'Room 1' } });
		expect(mainAction(view, state({ currentRoomId: 'x', keypad: '3' }), 'wall')?.label).toBe('Add first wall');
	});

	it('keeps a selection only while it is still in the current room', () => {
		const keeps = (selection: Selection, roomId = CLOSED) => validSelection(closed, roomId, selection) === selection;
		expect(keeps(wall(CLOSED, 3))).toBe(true);
		expect(keeps(wall(CLOSED, 4))).toBe(false);
		expect(keeps({ kind: 'opening', roomId: CLOSED, openingId: 'door-1' })).toBe(true);
		expect(keeps({ kind: 'opening', roomId: CLOSED, openingId: 'gone' })).toBe(false);
		expect(keeps({ kind: 'radiator', roomId: CLOSED, emitterId: 'rad-1' })).toBe(true);
		expect(keeps(unit())).toBe(true);
		expect(keeps(wall(CLOSED, 0), OPEN)).toBe(false);
	});

	it('keeps a placement only while its room suits it', () => {
		const holds = (view: SurveyView, mode: PlacementMode, change: Partial<SheetState> = {}) => {
			const s = state({ mode, ...change });
			return validMode(view, s) === mode;
		};
		expect(holds(closed, placingOpening, { tool: 'heat' })).toBe(true);
		expect(holds(closed, placingUnit, { tool: 'furniture' })).toBe(true);
		// Leaving the furniture tool ends placing a unit, not placing an opening.
		expect(holds(closed, placingUnit, { tool: 'measure' })).toBe(false);
		expect(holds(closed, placingOpening, { tool: 'measure' })).toBe(true);
		expect(holds({ ...closed, editable: false }, placingOpening)).toBe(false);
		expect(holds(closed, placingOpening, { currentRoomId: OPEN })).toBe(false);
		expect(holds(closed, { kind: 'placingRoom', roomId: CLOSED, join: null, answer: { kind: 'asking' } })).toBe(true);
		expect(holds(open, { kind: 'placingRoom', roomId: OPEN, join: null, answer: { kind: 'asking' } }, { currentRoomId: OPEN })).toBe(false);
		expect(holds(open, { kind: 'flippingCorners', roomId: OPEN }, { currentRoomId: OPEN })).toBe(true);
		expect(holds(open, { kind: 'flippingCorners', roomId: OPEN }, { currentRoomId: OPEN, tool: 'room' })).toBe(false);
		expect(holds(closed, { kind: 'flippingCorners', roomId: CLOSED })).toBe(false);
	});

	it('types on the keypad while a figure, a detail field or a run figure is open', () => {
		expect(typingStyle({ selection: unit({ field: 'width', text: '' }) })).toBe(true);
		expect(typingStyle({ selection: unit() })).toBe(false);
		expect(typingStyle({ selection: wall(CLOSED, 0, { typing: true }) })).toBe(true);
		expect(typingStyle({ selection: wall(CLOSED, 0, { run: { ...run('', 0), typing: true } }) })).toBe(true);
		expect(typingStyle({ selection: wall(CLOSED, 0) })).toBe(false);
	});

	it('chips the area, and the area as drawn on an open ring', () => {
		expect(areaChip(closed.display.rooms[0])).toBe('12.00 m²');
		expect(areaChip(open.display.rooms[0])).toMatch(/^\d+\.\d\d m² as drawn$/);
	});

	it('closes on Complete only the open rings of three walls within tolerance', () => {
		expect(ringsToClose(closed)).toEqual([]);
		const within = open.display.rooms[0].misclose?.within_tolerance;
		expect(ringsToClose(open)).toEqual(within ? [OPEN] : []);
	});

	it('strips a survey with unknown steps, then a signed-off one', () => {
		const id = session.create('Newer');
		session.addUnknownStep(id);
		const newer: SurveyView = session.ok('get_survey_display', { surveyId: id });
		expect(newer.skipped_unknown).toBe(1);
		expect(newer.editable).toBe(false);
		expect(headerStrip(newer)).toBe('1 step need a newer app — viewing only');
		session.addUnknownStep(id);
		expect(headerStrip(session.ok('get_survey_display', { surveyId: id }))).toBe('2 steps need a newer app — viewing only');

		const done = session.create('Done');
		session.ok('set_survey_status', { surveyId: done, status: 'complete' });
		expect(headerStrip(session.ok('get_survey_display', { surveyId: done }))).toBe('Signed off. Reopen to make changes.');
		expect(headerStrip(blank)).toBeNull();
	});

	const figures: [FigureKind, string, number | null][] = [
		['length', '2.4', 2400],
		['length', '', null],
		['length', '0', null],
		['distance', '0', 0],
		['distance', '0.5', 500],
		['distance', '', null],
		['mm', '25', 25],
		['mm', '24.4', null],
		['mm', '999.6', 1000],
		['mm', '1001', null],
		['eaves', '300', 300],
		['eaves', '2401', null],
		['insulation', '10', 10],
		['insulation', '601', null],
		['deg', '0', 0],
		['deg', '179.5', 179.5],
		['deg', '180', null],
		['deg', '-5', null],
		['deg', '1e2', null],
		['deg', '', null]
	];
	it.each(figures)('a %s figure typed "%s" reads %s', (kind, text, value) => {
		expect(readFigure(kind, text, 'm')).toBe(value);
	});

	it('words each figure refusal', () => {
		expect(FIGURE_REFUSALS).toEqual({
			deg: 'Enter an angle from 0 up to but not including 180',
			mm: 'Wall build-ups run from 25 to 1000 mm',
			eaves: 'Knee walls run from 300 to 2400 mm',
			insulation: 'Insulation depths run from 10 to 600 mm — use None if there is none',
			length: 'Enter a figure first',
			distance: 'Enter a figure first'
		});
	});

	it.each([
		[{ key: 'z', ctrlKey: true, metaKey: false, shiftKey: false }, true, null, 'undo'],
		[{ key: 'Z', ctrlKey: false, metaKey: true, shiftKey: true }, true, null, 'redo'],
		[{ key: 'z', ctrlKey: true, metaKey: false, shiftKey: false }, false, null, null],
		[{ key: 'z', ctrlKey: false, metaKey: false, shiftKey: false }, true, null, null],
		[{ key: 'z', ctrlKey: true, metaKey: false, shiftKey: false }, true, 'input', null],
		[{ key: 'z', ctrlKey: true, metaKey: false, shiftKey: false }, true, 'textarea', null],
		[{ key: 'y', ctrlKey: true, metaKey: false, shiftKey: false }, true, null, null]
	])('history key %o (editable %s, in %s) is %s', (event, editable, tag, key) => {
		const target = tag ? document.createElement(tag) : document.body;
		expect(historyKey(event, editable, target)).toBe(key);
	});
});
