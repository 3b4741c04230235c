import { describe, expect, it } from 'vitest';
import { direction, refusalText, turnWords, unusedReason } from './shot-words';

describe('laser shot words', () => {
	const reasons: [string, object, string, string][] = [
		['no_reading', {}, 'The laser sent a reading of nothing — shoot again', 'The laser sent a reading of nothing — shoot again'],
		['read_only', {}, 'Laser 0.03 m — this survey is read-only', 'Laser 30 mm — this survey is read-only'],
		['busy', {}, 'Laser 0.03 m — still saving the last step, shoot again', 'Laser 30 mm — still saving the last step, shoot again'],
		['covered', {}, 'Laser 0.03 m — open a room to use it', 'Laser 30 mm — open a room to use it'],
		[
			'ceiling_before_room',
			{},
			'Laser 0.03 m pointed up — start the room with a wall, then shoot the ceiling',
			'Laser 30 mm pointed up — start the room with a wall, then shoot the ceiling'
		],
		['not_a_ceiling_height', {}, 'Laser 0.03 m is not a ceiling height', 'Laser 30 mm is not a ceiling height'],
		['ring_closed', {}, 'Laser 0.03 m — this ring is closed. Tap a wall to correct it', 'Laser 30 mm — this ring is closed. Tap a wall to correct it'],
		['too_short_for_wall', {}, 'Laser 0.03 m is too short for a wall', 'Laser 30 mm is too short for a wall'],
		['too_long_for_wall', {}, 'Laser 0.03 m is longer than a wall can be', 'Laser 30 mm is longer than a wall can be'],
		['already_reads', { wall_idx: 2 }, 'Laser 0.03 m — wall 3 already reads that', 'Laser 30 mm — wall 3 already reads that'],
		[
			'not_a_reveal_thickness',
			{},
			"Laser 0.03 m is not a wall's thickness — shoot across the door reveal",
			"Laser 30 mm is not a wall's thickness — shoot across the door reveal"
		],
		[
			'pick_a_wall_first',
			{},
			'Laser 0.03 m — tap a wall first, then shoot the door or emitter on it',
			'Laser 30 mm — tap a wall first, then shoot the door or emitter on it'
		],
		[
			'not_a_fixture_figure',
			{ field: 'elevation' },
			'Laser 0.03 m is not a off the floor a unit can have',
			'Laser 30 mm is not a off the floor a unit can have'
		],
		[
			'pick_a_unit_first',
			{},
			'Laser 0.03 m — tap a unit on the plan first, then shoot its width',
			'Laser 30 mm — tap a unit on the plan first, then shoot its width'
		],
		['too_short_for_run', {}, 'Laser 0.03 m is too short for a run of units', 'Laser 30 mm is too short for a run of units'],
		[
			'elsewhere',
			{},
			'Laser 0.03 m — shoot from Measure for walls, or Room for the ceiling',
			'Laser 30 mm — shoot from Measure for walls, or Room for the ceiling'
		]
	];
	it.each(reasons)('refuses %s in m and mm', (why, extra, metres, millimetres) => {
		expect(refusalText(30, { why, ...extra }, 'm')).toBe(metres);
		expect(refusalText(30, { why, ...extra }, 'mm')).toBe(millimetres);
	});

	it('strips the leading "Laser {d} — " only where the text starts with it', () => {
		expect(unusedReason('Laser 30 mm — open a room to use it', 30, 'mm')).toBe('open a room to use it');
		expect(unusedReason('Laser 30 mm is too short for a wall', 30, 'mm')).toBe('Laser 30 mm is too short for a wall');
	});

	it('words turns and the notes of laser walls', () => {
		expect([0, 90, -90, 45, -30].map(direction)).toEqual(['straight on', 'left', 'right', 'left 45°', 'right 30°']);
		expect(turnWords({ decision: 'from_laser', deg: -90, shot_backwards: true }, 3)).toEqual({
			text: 'right (laser, shot backwards)',
			toast: 'Wall 3: right, from the laser (shot backwards)'
		});
		expect(turnWords({ decision: 'picked_over_laser', deg: 90, laser_deg: 45 }, 2)).toEqual({
			text: 'left (picked; the laser read left 45°)',
			toast: 'Wall 2: left, as you picked (the laser read left 45°)'
		});
		expect(turnWords({ decision: 'from_sheet', deg: 90, laser_could_not: 'shot_had_none' }, 4).toast).toBe(
			'Wall 4 turned left as the sheet shows: the laser had lost its direction. Check that corner; the next turns come from the laser.'
		);
		expect(turnWords({ decision: 'from_sheet', deg: 90, laser_could_not: null }, 4)).toEqual({ text: null, toast: null });
	});
});
