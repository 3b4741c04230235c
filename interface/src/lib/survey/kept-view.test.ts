import { describe, expect, it } from 'vitest';
import { keptView } from './kept-view';

const room = (id: string, name: string) => ({ room_id: id, name, outline: [[0, 0], [4, 0], [4, 3]], fixtures: [{ id: 'f1', w: 600 }] });

describe('keptView', () => {
	it('keeps the rooms an edit did not touch and the unchanged parts of the one it did', () => {
		const before = { meta: { id: 's1', op_count: 4 }, rooms: [room('a', 'Hall'), room('b', 'Snug')] };
		const after = JSON.parse(JSON.stringify({ ...before, meta: { id: 's1', op_count: 5 }, rooms: [room('a', 'Kitchen'), room('b', 'Snug')] }));
		const kept = keptView(before, after);
		expect(kept).toEqual(after);
		expect(kept).not.toBe(before);
		expect(kept.rooms[1]).toBe(before.rooms[1]);
		expect(kept.rooms[0]).not.toBe(before.rooms[0]);
		expect(kept.rooms[0].outline).toBe(before.rooms[0].outline);
		expect(kept.rooms[0].fixtures).toBe(before.rooms[0].fixtures);
		expect(kept.meta).not.toBe(before.meta);
	});

	it('answers the view before when nothing changed, and the new one when there was none', () => {
		const before = { rooms: [room('a', 'Hall')] };
		expect(keptView(before, JSON.parse(JSON.stringify(before)))).toBe(before);
		const first = { rooms: [] };
		expect(keptView(null, first)).toBe(first);
	});

	it.each([
		['a member gone', { a: 1, b: 2 }, { a: 1 }],
		['a member added', { a: 1 }, { a: 1, b: 2 }],
		['a member now null', { a: { x: 1 } }, { a: null }],
		['a member once null', { a: null }, { a: { x: 1 } }],
		['an array shorter', { a: [1, 2] }, { a: [1] }],
		['an array now an object', { a: [1] }, { a: { 0: 1 } }],
		['an object now an array', { a: { 0: 1 } }, { a: [1] }],
		['a number now text', { a: 1 }, { a: '1' }]
	])('takes the new view where %s', (_, before: object, after: object) => {
		const kept = keptView(before, after);
		expect(kept).toEqual(after);
		expect(kept).not.toBe(before);
	});
});
