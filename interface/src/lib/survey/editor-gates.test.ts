import { describe, expect, it } from 'vitest';
import { canFlipCorners, canGrabItems, canMoveFixture, canSlide, tapRoute, type GateState } from './editor-gates';
import type { PlacementMode } from './sheet-rules';
import type { ModelRoom } from './types';

const room = (closed: boolean, walls = 3) => ({ closed: closed ? { method: 'snap' } : null, walls: Array(walls).fill({}) }) as unknown as ModelRoom;
const placingRoom: PlacementMode = { kind: 'placingRoom', roomId: 'r', join: null, answer: { kind: 'asking' } };
const placingDoor: PlacementMode = { kind: 'placing', roomId: 'r', item: { kind: 'opening', openingKind: 'door', style: null, widthMm: 826 }, streak: 0 };
const placingUnit: PlacementMode = { kind: 'placing', roomId: 'r', item: { kind: 'fixture', fixtureKind: 'baseunit' }, streak: 0 };
const flipping: PlacementMode = { kind: 'flippingCorners', roomId: 'r' };
const base: GateState = { editable: true, room: room(true), mode: { kind: 'idle' }, sheetMode: 'wallEdit', tool: 'measure' };

describe('what the plan allows', () => {
	it.each([
		['a closed ring, idle', {}, { slide: true, grab: true, move: false, flip: false }],
		['read-only', { editable: false, sheetMode: 'fixture' }, { slide: false, grab: false, move: false, flip: false }],
		['an open ring', { room: room(false) }, { slide: false, grab: true, move: false, flip: true }],
		['an open ring of one wall', { room: room(false, 1) }, { slide: false, grab: true, move: false, flip: false }],
		['an open ring in another tool', { room: room(false), tool: 'room' }, { slide: false, grab: true, move: false, flip: false }],
		['flipping corners', { room: room(false), mode: flipping }, { slide: false, grab: false, move: false, flip: true }],
		['no room', { room: undefined }, { slide: false, grab: true, move: false, flip: false }],
		['placing a room', { mode: placingRoom }, { slide: false, grab: false, move: false, flip: false }],
		['placing a door', { mode: placingDoor }, { slide: true, grab: false, move: false, flip: false }],
		["a unit's sheet", { sheetMode: 'fixture' }, { slide: true, grab: true, move: true, flip: false }]
	] as [string, Partial<GateState>, Record<string, boolean>][])('%s', (_, change, allowed) => {
		const s = { ...base, ...change };
		expect({ slide: canSlide(s), grab: canGrabItems(s), move: canMoveFixture(s), flip: canFlipCorners(s) }).toEqual(allowed);
	});

	it.each([
		[true, { kind: 'idle' }, 'hitTest'],
		[false, { kind: 'idle' }, 'ignore'],
		[true, flipping, 'ignore'],
		[true, placingRoom, 'placeRoom'],
		[true, placingDoor, 'placeOpening'],
		[true, placingUnit, 'placeUnit']
	] as [boolean, PlacementMode, string][])('a tap with a room %s while %j goes to %s', (hasRoom, mode, route) => {
		expect(tapRoute(hasRoom, mode)).toBe(route);
	});
});
