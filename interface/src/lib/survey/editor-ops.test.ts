import { describe, expect, it } from 'vitest';
import { ceilingOp, keypadWallLength, nextRoomName, renameOp } from './editor-ops';
import type { ModelRoom, SurveyView } from './types';

const room = { id: 'r', name: 'Lounge', ceiling_mm: 2400 } as ModelRoom;

describe("the editor's own ops", () => {
	it.each([
		['  Kitchen ', { op: 'set_name', room_id: 'r', name: 'Kitchen' }],
		['Lounge', null],
		['   ', null]
	])('renaming to %j submits %j', (text, op) => {
		expect(renameOp(room, text)).toEqual(op);
		expect(renameOp(undefined, text)).toBeNull();
	});

	it.each([
		[room, '2.4', 'm', { ok: true, value: { op: 'set_ceiling_height', room_id: 'r', height_mm: 2400 } }],
		[room, '2450', 'mm', { ok: true, value: { op: 'set_ceiling_height', room_id: 'r', height_mm: 2450 } }],
		[room, '', 'm', { ok: false, refusal: 'Enter the ceiling height first' }],
		[undefined, '2.4', 'm', { ok: false, refusal: 'Enter the ceiling height first' }]
	] as const)('a ceiling on %j of %j %s', (r, text, unit, outcome) => {
		expect(ceilingOp(r, text, unit)).toEqual(outcome);
	});

	it.each([
		['3.2', 'm', { ok: true, value: 3200 }],
		['3200', 'mm', { ok: true, value: 3200 }],
		['', 'm', { ok: false, refusal: 'Enter the wall length first' }],
		['3.2', 'mm', { ok: false, refusal: 'Enter the wall length first' }]
	] as const)('a keypad wall of %j %s', (text, unit, outcome) => {
		expect(keypadWallLength(text, unit)).toEqual(outcome);
	});

	it('names a new room after the rooms already there', () => {
		expect(nextRoomName(null)).toBe('Room 1');
		expect(nextRoomName({ model: { rooms: [room, room] } } as unknown as SurveyView)).toBe('Room 3');
	});
});
