import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { InvokeSession } from '../testing/solvaro-invoke';
import type { DisplayRoom, ModelRoom, SurveyView } from '../types';
import { checkCount, checksChip, checksList, footprintsLine } from './checks';
import { houseHeat, type Findings, type HeatLine, type HouseHeat, type RoomHeat } from './model';
import { ageBandOps, everyOutsideWallOps, farSideOps, readDecimal, readUValue, regionOps, roomHeatOps } from './ops';
import { roofWording } from './roof-words';
import {
	airChangesLine,
	designTempLine,
	houseFoot,
	houseLine,
	lineDetail,
	lineKey,
	lineName,
	lineRight,
	missingItems,
	roomBadge,
	roomFigures,
	watts
} from './words';

const line = (target: HeatLine['target'], more: Partial<HeatLine> = {}): HeatLine => ({
	target,
	faces: null,
	area_m2: 4,
	u_value: null,
	watts: null,
	status: 'counted',
	...more
});

const roomHeat = (lines: HeatLine[], more: Partial<RoomHeat> = {}): RoomHeat => ({
	room_id: 'r1',
	total_w: 0,
	fabric_w: 0,
	ventilation_w: 0,
	w_per_m2: 0,
	complete: false,
	design_temp_c: { value: 21, basis: 'default' },
	air_changes: { value: 0.5, basis: 'default' },
	lines,
	notes: [],
	...more
});

const house = (more: Partial<HouseHeat> = {}): HouseHeat => ({
	external_temp_c: { value: -3, basis: 'default' },
	external_source: null,
	age_band: null,
	total_w: 0,
	complete: false,
	rooms: [],
	...more
});

const modelRoom = {
	openings: [
		{ id: 'o1', wall_idx: 1 },
		{ id: 'o2', wall_idx: 3 }
	]
} as unknown as ModelRoom;

describe('heat panel words', () => {
	it.each([
		[{ element: 'wall', wall_idx: 0 }, null, 'Wall 1', 'w0'],
		[{ element: 'opening', opening_id: 'o1', opening_idx: 0 }, 'window', 'Window in wall 2', 'oo1'],
		[{ element: 'opening', opening_idx: 1 }, 'door', 'Door in wall 4', 'o1'],
		[{ element: 'opening', opening_id: 'gone', opening_idx: 7 }, 'door', 'Door', 'ogone'],
		[{ element: 'ceiling' }, null, 'Ceiling', 'ceiling'],
		[{ element: 'floor' }, null, 'Floor', 'floor']
	] as const)('names %j (%s) "%s", keyed %s', (target, kind, name, key) => {
		const l = line(target as HeatLine['target'], { opening_kind: kind });
		expect(lineName(l, modelRoom)).toBe(name);
		expect(lineKey(l)).toBe(key);
	});

	it('counts the left-out lines in the badge', () => {
		const counted = line({ element: 'floor' });
		const noLoss = line({ element: 'ceiling' }, { status: 'no_loss' });
		const needs = (status: string) => line({ element: 'wall', wall_idx: 0 }, { status });
		expect(roomBadge(roomHeat([counted, noLoss]))).toBe('Complete');
		expect(roomBadge(roomHeat([counted, needs('needs_u_value')]))).toBe('Leaves out 1 item');
		expect(roomBadge(roomHeat([needs('needs_far_side'), needs('needs_figures'), needs('some_new_status')]))).toBe('Leaves out 3 items');
	});

	it('names what the room still needs, each with the line that sets it', () => {
		const wall = (i: number, status: string) => line({ element: 'wall', wall_idx: i }, { status });
		const door = line({ element: 'opening', opening_id: 'd1', opening_idx: 0 }, { status: 'needs_u_value' });
		expect(missingItems(roomHeat([line({ element: 'floor' })]))).toEqual([]);
		expect(missingItems(roomHeat([wall(0, 'needs_figures'), wall(1, 'needs_figures'), line({ element: 'floor' }, { status: 'needs_far_side' })]))).toEqual([
			{ text: 'Ceiling height', lineKey: null },
			{ text: 'What 1 surface faces', lineKey: 'floor' }
		]);
		expect(missingItems(roomHeat([wall(0, 'needs_far_side'), wall(2, 'needs_far_side'), door, wall(1, 'needs_u_value')]))).toEqual([
			{ text: 'What 2 surfaces face', lineKey: 'w0' },
			{ text: 'U-values for 2 items', lineKey: 'od1' }
		]);
	});

	it('writes watts whole with British thousands, never "-0"', () => {
		expect(watts(1234.4)).toBe('1,234 W');
		expect(watts(1234567)).toBe('1,234,567 W');
		expect(watts(999.5)).toBe('1,000 W');
		expect(watts(-0.2)).toBe('0 W');
	});

	it('reads a line: area, far side, U-value marked indicative for a preset, and its right side', () => {
		const wall = line(
			{ element: 'wall', wall_idx: 0 },
			{ area_m2: 9.6, faces: 'external', u_value: { w_m2k: 2.1, preset: 'wall-solid-brick' }, watts: 423.36 }
		);
		expect(lineDetail(wall)).toBe('9.60 m² · Outside · U 2.10 (indicative)');
		expect(lineRight(wall)).toEqual({ text: '423 W', warn: false });
		const typed = line({ element: 'floor' }, { faces: 'ground', u_value: { w_m2k: 0.7 }, status: 'needs_figures' });
		expect(lineDetail(typed)).toBe('4.00 m² · Ground · U 0.70');
		expect(lineRight(typed)).toEqual({ text: 'Needs the ceiling height', warn: true });
		expect(lineRight(line({ element: 'ceiling' }, { faces: 'heated', status: 'no_loss' }))).toEqual({
			text: 'No loss',
			warn: false
		});
		expect(lineDetail(line({ element: 'ceiling' }, { faces: 'void' }))).toBe('4.00 m² · void');
	});

	it('says where the outside temperature came from and whether the age band is set', () => {
		expect(houseLine(house())).toEqual({
			outside: 'Outside -3.0 °C · UK default, set the region',
			ageBand: 'Age band not set',
			ageBandMissing: true
		});
		const stated = house({
			external_temp_c: { value: -2.4, basis: 'stated' },
			external_source: 'South East England (indicative regional figure)',
			age_band: 'C'
		});
		expect(houseLine(stated)).toEqual({
			outside: 'Outside -2.4 °C · South East England (indicative regional figure)',
			ageBand: 'Age band C (1930–1949)',
			ageBandMissing: false
		});
		expect(houseLine(house({ external_temp_c: { value: 1, basis: 'stated' } })).outside).toBe('Outside 1.0 °C · stated');
	});

	it.each([
		{ basis: 'default', temp: '21 °C, CIBSE default for the room type', air: 'CIBSE room minimum' },
		{ basis: 'stated', temp: '21 °C, set for this room', air: 'set for this room' }
	] as const)('says under the room`s chips whether a $basis figure is in force', ({ basis, temp, air }) => {
		const room = roomHeat([], { design_temp_c: { value: 21, basis }, air_changes: { value: 1.5, basis } });
		expect([designTempLine(room), airChangesLine(room)]).toEqual([temp, air]);
	});

	it('writes a room`s figures and the whole house', () => {
		expect(roomFigures(roomHeat([], { w_per_m2: 43.6, fabric_w: 423.4, ventilation_w: 99.8 }))).toBe('44 W/m² · fabric 423 W · air 100 W');
		expect(roomFigures(roomHeat([], { w_per_m2: null, fabric_w: 1500, ventilation_w: null }))).toBe('fabric 1,500 W');
		const one = roomHeat([]);
		expect(houseFoot(house({ total_w: 523, rooms: [one, one] }))).toBe('Whole house 523 W so far · 2 rooms');
		expect(houseFoot(house({ total_w: 2000, complete: true, rooms: [one] }))).toBe('Whole house 2,000 W · 1 room');
	});
});

describe('heat panel operations', () => {
	it.each([
		['-1,5', -1.5],
		['-1.5', -1.5],
		[' 2 ', 2],
		['0,', 0],
		[',5', 0.5],
		['1e1', null],
		['1,2.3', null],
		['+1', null],
		['--1', null],
		['', null],
		[',', null],
		['Infinity', null],
		['0x10', null]
	])('reads the typed site temperature %j as %s', (text, value) => {
		expect(readDecimal(text)).toBe(value);
	});

	it('takes only a U-value above zero', () => {
		expect(readUValue('1,4')).toBe(1.4);
		expect(readUValue('0')).toBeNull();
		expect(readUValue('-1')).toBeNull();
	});

	it('keeps the house`s other settings when one changes', () => {
		const regional = house({
			external_temp_c: { value: -2.4, basis: 'stated' },
			external_source: 'South East England (indicative regional figure)',
			age_band: 'B'
		});
		expect(regionOps(regional, { name: 'Scotland', temp_c: -5.1 })).toEqual([
			{ op: 'set_heat_design', external_temp_c: -5.1, external_source: 'Scotland (indicative regional figure)', age_band: 'B' }
		]);
		expect(ageBandOps(regional, 'D')).toEqual([
			{
				op: 'set_heat_design',
				external_temp_c: -2.4,
				external_source: 'South East England (indicative regional figure)',
				age_band: 'D'
			}
		]);
		// A default temperature is not made stated by choosing a band.
		expect(ageBandOps(house(), 'D')).toEqual([{ op: 'set_heat_design', external_temp_c: null, external_source: null, age_band: 'D' }]);
	});

	it('keeps a room`s stated figure and leaves a default one unstated', () => {
		const room = roomHeat([], { air_changes: { value: 1, basis: 'stated' } });
		expect(roomHeatOps(room, { design_temp_c: 22 })).toEqual([{ op: 'set_room_heat', room_id: 'r1', design_temp_c: 22, air_changes: 1 }]);
		expect(roomHeatOps(room, { air_changes: null })).toEqual([{ op: 'set_room_heat', room_id: 'r1', design_temp_c: null, air_changes: null }]);
	});

	it('sets an opening`s far side on its wall, and nothing when the wall is unknown', () => {
		const opening = line({ element: 'opening', opening_id: 'o2' });
		expect(farSideOps('r1', opening, 3, 'party')).toEqual([{ op: 'set_wall_adjacency', room_id: 'r1', wall_idx: 3, adjacency: 'party' }]);
		expect(farSideOps('r1', opening, null, 'party')).toEqual([]);
		expect(farSideOps('r1', line({ element: 'floor' }), null, 'solid')).toEqual([{ op: 'set_floor_type', room_id: 'r1', floor_type: 'solid' }]);
		expect(farSideOps('r1', line({ element: 'ceiling' }), null, 'unheated')).toEqual([{ op: 'set_ceiling_adjacency', room_id: 'r1', adjacency: 'unheated' }]);
	});

	it('gives a preset to every outside wall and to nothing else', () => {
		const preset = { id: 'wall-solid-brick', name: 'Solid brick', era: 'pre-1919', w_m2k: 2.1, for_element: 'wall' };
		const room = roomHeat([
			line({ element: 'wall', wall_idx: 0 }, { faces: 'external' }),
			line({ element: 'wall', wall_idx: 1 }, { faces: 'party' }),
			line({ element: 'opening', opening_id: 'o1' }, { faces: 'external' }),
			line({ element: 'wall', wall_idx: 2 }, { faces: 'external', u_value: { w_m2k: 0.3 } }),
			line({ element: 'ceiling' }, { faces: 'external' })
		]);
		expect(everyOutsideWallOps(room, preset).map((op) => op.target)).toEqual([
			{ element: 'wall', wall_idx: 0 },
			{ element: 'wall', wall_idx: 2 }
		]);
		expect(everyOutsideWallOps(room, preset)[0]).toEqual({
			op: 'set_u_value',
			room_id: 'r1',
			target: { element: 'wall', wall_idx: 0 },
			u_value: { w_m2k: 2.1, preset: 'wall-solid-brick' }
		});
	});
});

describe('plan checks', () => {
	const rooms = [
		{ room_id: 'k', name: 'Kitchen' },
		{ room_id: 'l', name: 'Lounge' }
	] as DisplayRoom[];
	const everything: Findings = {
		cills_blocking_insulation: [
			{ room_id: 'k', wall_idx: 0, stated: true, shortfall_mm: 35 },
			{ room_id: 'gone', wall_idx: 2, stated: false, shortfall_mm: null }
		],
		insulation_mm: 100,
		room_overlaps: [{ room_a: 'k', room_b: 'l', overlap_m2: 0.456 }],
		buildup_conflicts: [{ room_id: 'l', wall_idx: 1, layers_thickness_mm: 330, stated_thickness_mm: 280 }],
		exposed_floors: [{ storey: 1, building_part: 2, area_m2: 3.5, provisional: true }],
		exposed_ceilings: [{ storey: 0, building_part: 0, area_m2: 12, provisional: false }],
		impossible_openings: [['k', 0]],
		unstated_knee_walls: [['l', 3]],
		roof_issues: [{ building_part: 1, kind: 'thin_insulation', insulation_mm: 100, target_mm: null }],
		target_loft_insulation_mm: 300,
		exceeds_rdsap_storey_span: true,
		exceeds_rdsap_extension_count: true,
		storey_footprints: [
			{ storey: 0, building_part: 0, area_m2: 40.04 },
			{ storey: 0, building_part: 1, area_m2: 12.46 }
		]
	};

	it('lists every finding in order, worded', () => {
		expect(checksList(everything, rooms)).toEqual([
			{ heading: 'Cill', text: 'Kitchen, wall 1 — 35 mm short of clearing 100 mm insulation' },
			{ heading: 'Cill', text: 'gone, wall 3 — not measured, so unknown against 100 mm insulation' },
			{
				heading: 'Overlap',
				text: 'Kitchen and Lounge share 0.46 m² of floor. Check the door they were joined through, or a wall length.'
			},
			{ heading: 'Build-up', text: 'Lounge, wall 2 — layers total 330 mm against a stated 280 mm' },
			{
				heading: 'Overhang',
				text: 'First · Extension 2 — 3.50 m² hangs over nothing, from an open ring. Say what is under it.'
			},
			{
				heading: 'Roof',
				text: 'Ground — 12.00 m² of ceiling has only the roof above it. Nothing of this part stands over it.'
			},
			{
				heading: 'Opening',
				text: 'Kitchen — the head is not above the sill, so the hole has no area and loses no heat. Nothing on the plan looks wrong: a symbol only needs a width.'
			},
			{
				heading: 'Knee wall',
				text: 'Lounge, wall 4 — say what is behind it. Nothing else can: there is no room to find and no window in it, so it currently loses no heat at all. Look behind it while you are there, for insulation that stops at the dwarf wall.'
			},
			{ heading: 'Roof', text: 'Extension 1 — 100 mm of insulation against a 300 mm top-up target.' },
			{
				heading: 'Export',
				text: 'More storeys than RdSAP carries per building part. The survey is fine; the export cannot hold it.'
			},
			{ heading: 'Export', text: 'More than four extensions. RdSAP carries four.' }
		]);
		expect(checkCount(everything)).toBe(11);
		expect(checksChip(everything)).toBe('11 to check');
		expect(footprintsLine(everything)).toBe('Ground 40.0 m² · Ground ext 12.5 m²');
	});

	it('hides the chip when nothing is to check, flags unset and a footprint standing', () => {
		const quiet: Findings = {
			cills_blocking_insulation: [],
			roof_issues: [],
			exceeds_rdsap_storey_span: false,
			exceeds_rdsap_extension_count: false,
			storey_footprints: [{ storey: 0, building_part: 0, area_m2: 12 }]
		};
		expect(checkCount(quiet)).toBe(0);
		expect(checksChip(quiet)).toBeNull();
		expect(checksChip({})).toBeNull();
		expect(footprintsLine(quiet)).toBeNull();
	});

	it.each([
		[{ kind: 'not_recorded', rooms_affected: 1 }, null, '1 room look up at this roof and nothing is recorded for it.'],
		[{ kind: 'not_recorded', rooms_affected: 2 }, null, '2 rooms look up at this roof and nothing is recorded for it.'],
		[{ kind: 'thin_insulation', insulation_mm: 50, target_mm: 250 }, 300, '50 mm of insulation against a 250 mm top-up target.'],
		[{ kind: 'thin_insulation', insulation_mm: 50 }, null, '50 mm of insulation against a 270 mm top-up target.'],
		[
			{ kind: 'pitch_below_minimum', pitch_deg: 22.5, minimum_pitch_deg: 35 },
			null,
			'Laid at 22.5° where this covering needs 35°. It sheds water badly for its whole life with no hole in it.'
		],
		[{ kind: 'thatch_rot' }, null, 'thatch_rot']
	])('words the roof finding %j', (issue, target, text) => {
		expect(roofWording({ building_part: 0, ...issue }, target)).toBe(text);
	});
});

describe('heat panel on the program`s own answers', { timeout: 60_000 }, () => {
	let session: InvokeSession;
	beforeAll(() => (session = new InvokeSession()));
	afterAll(() => session.close());

	it('reads the heat and checks of a square room with one outside brick wall', () => {
		const id = session.create('Heat');
		session.ok('survey_stamp_room', { surveyId: id, roomId: 'r1', name: 'Room 1', widthMm: 4000, depthMm: 3000 });
		const ops = [
			{ op: 'set_ceiling_height', room_id: 'r1', height_mm: 2400 },
			{ op: 'set_wall_adjacency', room_id: 'r1', wall_idx: 0, adjacency: 'external' },
			{
				op: 'set_u_value',
				room_id: 'r1',
				target: { element: 'wall', wall_idx: 0 },
				u_value: { w_m2k: 2.1, preset: 'wall-solid-brick' }
			}
		];
		const view = session.ok<SurveyView>('append_survey_ops', { surveyId: id, ops });
		const heat = houseHeat(view.heat)!;
		const room = heat.rooms[0];
		const wall = room.lines.find((l) => lineKey(l) === 'w0')!;
		expect([lineName(wall, view.model.rooms[0]), lineDetail(wall), lineRight(wall).text]).toEqual([
			'Wall 1',
			'9.60 m² · Outside · U 2.10 (indicative)',
			'423 W'
		]);
		expect([watts(room.total_w!), roomFigures(room), roomBadge(room)]).toEqual(['523 W', '44 W/m² · fabric 423 W · air 100 W', 'Leaves out 5 items']);
		expect(houseFoot(heat)).toBe('Whole house 523 W so far · 1 room');
		const findings = view.findings as Findings;
		expect(checksList(findings, view.display.rooms)).toEqual([
			{ heading: 'Roof', text: 'Main house — 1 room look up at this roof and nothing is recorded for it.' }
		]);
	});
});
