import { describe, expect, it } from 'vitest';
import { keptView } from './kept-view';

const room = (id: string, name: string) => ({
	room_id: id,
	name,
	outline: [
		[0, 0],
		[4, 0],
		[4, 3]
	],
	fixtures: [{ id: 'f1', w: 600 }]
});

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

	it('keeps the rooms before one that was added or after one that was removed', () => {
		const before = { rooms: [room('a', 'Hall'), room('b', 'Snug')] };
		const grown = keptView(before, JSON.parse(JSON.stringify({ rooms: [room('a', 'Hall'), room('b', 'Snug'), room('c', 'Den')] })) as typeof before);
		expect(grown.rooms.map((r) => r.name)).toEqual(['Hall', 'Snug', 'Den']);
		expect(grown.rooms[0]).toBe(before.rooms[0]);
		expect(grown.rooms[1]).toBe(before.rooms[1]);
		const shrunk = keptView(before, JSON.parse(JSON.stringify({ rooms: [room('b', 'Snug')] })) as typeof before);
		expect(shrunk.rooms).toEqual([room('b', 'Snug')]);
		expect(shrunk.rooms[0]).not.toBe(before.rooms[1]);
		expect(shrunk.rooms[0].outline).toBe(before.rooms[0].outline);
	});

	it('reads members by name, whatever their order', () => {
		const before = { meta: { id: 's1', name: 'Flat' }, rooms: [room('a', 'Hall')] };
		expect(keptView(before, { rooms: [room('a', 'Hall')], meta: { name: 'Flat', id: 's1' } })).toBe(before);
		const renamed = keptView(before, { rooms: [room('a', 'Hall')], meta: { name: 'House', id: 's1' } });
		expect(renamed).toEqual({ rooms: [room('a', 'Hall')], meta: { name: 'House', id: 's1' } });
		expect(Object.keys(renamed.meta)).toEqual(['name', 'id']);
		expect(renamed.rooms).toBe(before.rooms);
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
		['a member renamed', { a: 1, b: 2 }, { a: 1, c: 2 }],
		['a member now undefined', { a: 1, b: 2 }, { a: 1, c: undefined }],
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
