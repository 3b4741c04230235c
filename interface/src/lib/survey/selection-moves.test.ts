import { describe, expect, it } from 'vitest';
import {
	afterHistory,
	deselectLabel,
	detailFieldChosen,
	detailFieldFilled,
	fixtureSelection,
	itemWall,
	pickedItem,
	typingEnded,
	wallLengthRefreshed,
	wallSelection,
	withNewRun
} from './selection-moves';
import { NO_SELECTION, type RunSetup, type Selection } from './sheet-rules';
import type { ModelRoom } from './types';

const room = {
	id: 'r',
	walls: [{ length_mm: 4000 }, { length_mm: 3000 }],
	openings: [{ id: 'door', wall_idx: 1 }],
	emitters: [{ id: 'rad', wall_idx: 2 }],
	fixtures: [
		{ fixture_id: 'sink', name: 'Sink' },
		{ fixture_id: 'plain', name: null }
	]
} as unknown as ModelRoom;

const run: RunSetup = { id: 'run', kind: 'baseunit', lengthText: '4', unitWidthText: '0.6', fromEnd: false, figure: 'length', typing: true, previewCount: 3 };
type WallSelection = Extract<Selection, { kind: 'wall' }>;
const wall = (more: Partial<WallSelection> = {}): Selection => ({ ...(wallSelection('r', 0, 4000, 'm') as WallSelection), ...more });
const fixture: Selection = { kind: 'fixture', roomId: 'r', fixtureId: 'sink', nextFigure: 'depth', entry: { field: 'depth', text: '5' }, nameText: 'Sink' };
const opening: Selection = { kind: 'opening', roomId: 'r', openingId: 'door' };
const radiator: Selection = { kind: 'radiator', roomId: 'r', emitterId: 'rad' };

describe('choosing', () => {
	it.each([
		[4000, 'm', '4'],
		[4000, 'mm', '4000'],
		[undefined, 'm', '']
	] as const)('a wall of %s mm shows %s as %j, its detail on the width', (mm, unit, text) => {
		expect(wallSelection('r', 1, mm, unit)).toEqual({
			kind: 'wall',
			roomId: 'r',
			wallIdx: 1,
			lengthText: text,
			detailField: 'width',
			typing: false,
			run: null
		});
	});

	it.each([
		['sink', 'Sink'],
		['plain', ''],
		['gone', '']
	])('a unit %s starts on its width with the name %j', (id, name) => {
		expect(fixtureSelection(room, 'r', id)).toEqual({ kind: 'fixture', roomId: 'r', fixtureId: id, nextFigure: 'width', entry: null, nameText: name });
	});

	it.each([
		[{ kind: 'opening', id: 'door' }, opening],
		[{ kind: 'radiator', id: 'rad' }, radiator],
		[{ kind: 'none' }, NO_SELECTION],
		[{ kind: 'fixture', id: 'sink' }, null],
		[{ kind: 'wall', wallIdx: 0 }, null]
	] as const)('a tap picking %j selects %j directly', (pick, selected) => {
		expect(pickedItem(pick, 'r')).toEqual(selected);
	});

	it('a new run starts on the wall’s length with one 600 mm unit in the unit, and needs a wall', () => {
		expect(withNewRun(wall(), 'id', 'tallunit', 'mm')).toMatchObject({
			run: { id: 'id', kind: 'tallunit', lengthText: '4', unitWidthText: '600', fromEnd: false, figure: 'length', typing: false, previewCount: null }
		});
		expect(withNewRun(opening, 'id', 'tallunit', 'm')).toBe(opening);
	});
});

describe('moving a selection on', () => {
	it.each([
		['a wall clears', wall({ run }), NO_SELECTION],
		['an opening clears', opening, NO_SELECTION],
		['a unit stays, its entry closed', fixture, { ...fixture, entry: null }]
	])('after undo or redo %s', (_, selection, after) => {
		expect(afterHistory(selection)).toEqual(after);
	});

	it('typing ends on the wall and its run alike, and nowhere else', () => {
		expect(typingEnded(wall({ typing: true, run }))).toEqual(wall({ typing: false, run: { ...run, typing: false } }));
		expect(typingEnded(wall({ typing: true }))).toEqual(wall());
		expect(typingEnded(fixture)).toBe(fixture);
	});

	it.each([
		['the selected wall', wall({ typing: true, lengthText: '4.1' }), 0, 4250, wall({ lengthText: '4.25' })],
		['another wall', wall({ typing: true }), 1, 3000, wall({ typing: true })],
		['a wall now gone', wall({ typing: true }), 0, undefined, wall({ typing: true })],
		['an opening', opening, 0, 4250, opening]
	] as const)('a length refreshed on %s', (_, selection, wallIdx, mm, after) => {
		expect(wallLengthRefreshed(selection, wallIdx, mm, 'm')).toEqual(after);
	});

	it('a detail field is chosen only on a wall, and filling it ends typing only in that field', () => {
		expect(detailFieldChosen(wall(), 'sill', true)).toEqual(wall({ detailField: 'sill', typing: true }));
		expect(detailFieldChosen(opening, 'sill', true)).toBe(opening);
		expect(detailFieldFilled(wall({ detailField: 'sill', typing: true }), 'sill')).toEqual(wall({ detailField: 'sill' }));
		expect(detailFieldFilled(wall({ detailField: 'sill', typing: true }), 'head')).toEqual(wall({ detailField: 'sill', typing: true }));
	});
});

describe('reading a selection', () => {
	it.each([
		[opening, 1, 'Deselect wall'],
		[radiator, 2, 'Deselect radiator'],
		[{ kind: 'opening', roomId: 'r', openingId: 'gone' }, null, 'Deselect wall'],
		[wall(), null, 'Deselect wall'],
		[fixture, null, 'Deselect unit'],
		[NO_SELECTION, null, '']
	] as [Selection, number | null, string][])('%j lies on wall %s and reads %j', (selection, wallIdx, label) => {
		expect(itemWall(room, selection)).toBe(wallIdx);
		expect(deselectLabel(selection)).toBe(label);
	});
});
