import { describe, expect, it } from 'vitest';
import type { ModelRoom } from '../types';
import { partTiles, roofWith, startingJoin, storeyTiles } from './room-rules';

describe('storeys and parts a room can move to', () => {
	it.each([
		[[0], 0, [-1, 0, 1]],
		[[0, 1], 1, [-1, 0, 1, 2]],
		[[-2, 0], -2, [-2, 0, 1]],
		[[0, 8], 8, [-1, 0, 8]],
		[[3], 3, [-1, 0, 3, 4]]
	])('rooms on %j, this one on %d, offer %j', (storeys, own, tiles) => {
		expect(
			storeyTiles(
				storeys.map((storey) => ({ storey })),
				own
			)
		).toEqual(tiles);
	});

	it.each([
		[[0], 0, { parts: [0], next: 1 }],
		[[0, 2], 0, { parts: [0, 2], next: 3 }],
		[[0, 4], 4, { parts: [0, 4], next: null }]
	])('parts %j, this one %d, offer %j', (parts, own, tiles) => {
		expect(
			partTiles(
				parts.map((building_part) => ({ building_part })),
				own
			)
		).toEqual(tiles);
	});
});

describe('the join a placement starts from', () => {
	const room = (id: string, openings: [string, string][], placed = true, storey = 0) =>
		({ id, storey, placement: placed ? {} : null, openings: openings.map(([oid, kind]) => ({ id: oid, kind })) }) as unknown as ModelRoom;

	it('is none for the first room of its storey', () => {
		const own = room('new', [['d', 'door']], false);
		expect(startingJoin(own, [own, room('up', [['u', 'door']], true, 1)])).toBeNull();
	});

	it('goes through the first doorways on both sides, windows not counting', () => {
		const own = room(
			'new',
			[
				['w', 'window'],
				['p', 'passage']
			],
			false
		);
		const rooms = [room('a', [['aw', 'window']]), room('b', [['bd', 'door']]), own];
		expect(startingJoin(own, rooms)).toEqual({ kind: 'door', openingId: 'p', hostRoomId: 'b', hostOpeningId: 'bd' });
	});

	it('runs along wall 0 of the first placed room when a side has no doorway', () => {
		const own = room('new', [['w', 'window']], false);
		expect(startingJoin(own, [room('a', [['ad', 'door']]), own])).toEqual({ kind: 'wall', wallIdx: 0, hostRoomId: 'a', hostWallIdx: 0 });
	});
});

describe('a roof chip', () => {
	it('changes one field of the present roof, from ten nulls when there is none', () => {
		expect(roofWith(null, 'pitch_deg', 35)).toEqual({
			structure: null,
			covering: null,
			underlay: null,
			shape: null,
			pitch_deg: 35,
			void: null,
			access: null,
			insulation_at: null,
			insulation_mm: null,
			note: null
		});
		expect(roofWith({ covering: 'slate', insulation_at: 'joists', insulation_mm: 100 }, 'insulation_at', 'none')).toMatchObject({
			covering: 'slate',
			insulation_at: 'none',
			insulation_mm: null
		});
	});
});
