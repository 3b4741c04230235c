// The operations the heat panel submits, each change one list for the edit
// queue. Typed figures read strictly: a plain decimal with one comma or point.

import type { SurveyOp } from '../types';
import type { HeatLine, HouseHeat, RoomHeat, UPreset } from './model';

const DECIMAL = /^-?(?:\d+(?:[.,]\d*)?|[.,]\d+)$/;

/** A typed decimal ("-1,5" is −1.5), or null: no exponent, sign other than minus, or second separator. */
export function readDecimal(text: string): number | null {
	const trimmed = text.trim();
	if (!DECIMAL.test(trimmed)) return null;
	const value = Number(trimmed.replace(',', '.'));
	return Number.isFinite(value) ? value : null;
}

/** A typed U-value: a decimal above zero. */
export function readUValue(text: string): number | null {
	const value = readDecimal(text);
	return value !== null && value > 0 ? value : null;
}

const stated = (heat: HouseHeat) => heat.external_temp_c.basis === 'stated';

export const regionSource = (name: string) => `${name} (indicative regional figure)`;
export const TYPED_SOURCE = 'Typed for the site';

export function regionOps(heat: HouseHeat, region: { name: string; temp_c: number }): SurveyOp[] {
	return [
		{
			op: 'set_heat_design',
			external_temp_c: region.temp_c,
			external_source: regionSource(region.name),
			age_band: heat.age_band
		}
	];
}

export function siteTempOps(heat: HouseHeat, temp: number): SurveyOp[] {
	return [{ op: 'set_heat_design', external_temp_c: temp, external_source: TYPED_SOURCE, age_band: heat.age_band }];
}

/** A band keeps a stated outside temperature and its source; an unstated one stays unstated. */
export function ageBandOps(heat: HouseHeat, band: string): SurveyOp[] {
	return [
		{
			op: 'set_heat_design',
			external_temp_c: stated(heat) ? heat.external_temp_c.value : null,
			external_source: stated(heat) ? heat.external_source : null,
			age_band: band
		}
	];
}

const statedValue = (figure: RoomHeat['design_temp_c']) => (figure.basis === 'stated' ? figure.value : null);

export function roomHeatOps(room: RoomHeat, change: { design_temp_c: number | null } | { air_changes: number | null }): SurveyOp[] {
	return [
		{
			op: 'set_room_heat',
			room_id: room.room_id,
			design_temp_c: statedValue(room.design_temp_c),
			air_changes: statedValue(room.air_changes),
			...change
		}
	];
}

/** What is on a line's far side; an opening's is its wall's, so none when its wall is unknown. */
export function farSideOps(roomId: string, line: HeatLine, openingWall: number | null, value: string): SurveyOp[] {
	const t = line.target;
	if (t.element === 'floor') return [{ op: 'set_floor_type', room_id: roomId, floor_type: value }];
	if (t.element === 'ceiling') return [{ op: 'set_ceiling_adjacency', room_id: roomId, adjacency: value }];
	const wall = t.element === 'wall' ? t.wall_idx : openingWall;
	if (wall === null) return [];
	return [{ op: 'set_wall_adjacency', room_id: roomId, wall_idx: wall, adjacency: value }];
}

const uValueOp = (roomId: string, line: HeatLine, u_value: SurveyOp['u_value']): SurveyOp => ({
	op: 'set_u_value',
	room_id: roomId,
	target: line.target,
	u_value
});

export const presetOps = (roomId: string, line: HeatLine, preset: UPreset) => [uValueOp(roomId, line, { w_m2k: preset.w_m2k, preset: preset.id })];

export const typedUValueOps = (roomId: string, line: HeatLine, w_m2k: number) => [uValueOp(roomId, line, { w_m2k })];

export const clearUValueOps = (roomId: string, line: HeatLine) => [uValueOp(roomId, line, null)];

/** One preset on every wall line of the room that faces outside. */
export function everyOutsideWallOps(room: RoomHeat, preset: UPreset): SurveyOp[] {
	return room.lines.filter((line) => line.target.element === 'wall' && line.faces === 'external').flatMap((line) => presetOps(room.room_id, line, preset));
}

/** Whether a line may offer its preset to every outside wall: an outside wall whose preset is this one. */
export const offersEveryOutsideWall = (line: HeatLine, preset: UPreset) =>
	line.target.element === 'wall' && line.faces === 'external' && line.u_value?.preset === preset.id;
