// What the heat panel says: labels, watts, the house line, a room's figures,
// its lines' keys and names, and the foot. Pure; an unknown word shows as itself.

import { AGE_BAND_YEARS, labelOf, type Choice } from '../vocabulary';
import type { ModelRoom } from '../types';
import type { HeatLine, HouseHeat, RoomHeat } from './model';

export const FACE_LABELS: Choice[] = [
	{ value: 'external', label: 'Outside' },
	{ value: 'ground', label: 'Ground' },
	{ value: 'party', label: 'Neighbour' },
	{ value: 'heated', label: 'Heated room' },
	{ value: 'unheated', label: 'Unheated space' }
];

export const faceLabel = (faces: string | null | undefined) => labelOf(FACE_LABELS, faces);

const STATUS_LABELS: Record<string, string> = {
	counted: '',
	no_loss: 'No loss',
	needs_u_value: 'Needs a U-value',
	needs_far_side: "What's on the other side?",
	needs_figures: 'Needs the ceiling height'
};

export const statusLabel = (status: string) => STATUS_LABELS[status] ?? status;

/** A line still missing something: every status but counted and no loss. */
export const leftOut = (line: HeatLine) => line.status !== 'counted' && line.status !== 'no_loss';

/** Far sides a surface can be given, by element. */
export const CEILING_FAR_SIDES: Choice[] = [
	{ value: 'unheated', label: 'Loft' },
	{ value: 'external', label: 'Roof, no loft' },
	{ value: 'heated', label: 'Heated room' },
	{ value: 'party', label: 'Neighbour' }
];
export const WALL_FAR_SIDES: Choice[] = ['external', 'party', 'heated', 'unheated'].map((value) => ({
	value,
	label: faceLabel(value)!
}));

/** "1,234": whole, British thousands; never "-0". */
export function wholeNumber(n: number): string {
	const r = Math.round(n);
	const sign = r < 0 ? '-' : '';
	return sign + String(Math.abs(r)).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
}

export const watts = (w: number) => `${wholeNumber(w)} W`;

/** A figure with at most `places` decimals, trailing zeros dropped ("22.5", "270"). */
export function decimal(n: number, places = 1): string {
	const text = n.toFixed(places).replace(/\.?0+$/, '');
	return text === '-0' ? '0' : text;
}

const known = (n: number | null | undefined): n is number => typeof n === 'number' && Number.isFinite(n);

export interface HouseLine {
	outside: string;
	ageBand: string;
	/** True when the age band is not set: shown in the warning colour. */
	ageBandMissing: boolean;
}

export function houseLine(heat: HouseHeat): HouseLine {
	const t = heat.external_temp_c;
	const source = t.basis === 'stated' ? (heat.external_source ?? 'stated') : 'UK default, set the region';
	const band = heat.age_band;
	return {
		outside: `Outside ${t.value.toFixed(1)} °C · ${source}`,
		ageBand: band ? `Age band ${band} (${AGE_BAND_YEARS[band] ?? band})` : 'Age band not set',
		ageBandMissing: !band
	};
}

/** "44 W/m² · fabric 423 W · air 100 W", each part only when known. */
export function roomFigures(room: RoomHeat): string {
	const parts: string[] = [];
	if (known(room.w_per_m2)) parts.push(`${wholeNumber(room.w_per_m2)} W/m²`);
	if (known(room.fabric_w)) parts.push(`fabric ${watts(room.fabric_w)}`);
	if (known(room.ventilation_w)) parts.push(`air ${watts(room.ventilation_w)}`);
	return parts.join(' · ');
}

/** "Complete", or "Leaves out {n} item(s)" for the lines still missing something. */
export function roomBadge(room: RoomHeat): string {
	const n = room.lines.filter(leftOut).length;
	if (n === 0) return 'Complete';
	return `Leaves out ${n} item${n === 1 ? '' : 's'}`;
}

export const designTempLine = (room: RoomHeat) =>
	`${decimal(room.design_temp_c.value)} °C, ` + (room.design_temp_c.basis === 'stated' ? 'set for this room' : 'CIBSE default for the room type');

// The marked chip shows the figure itself.
export const airChangesLine = (room: RoomHeat) => (room.air_changes.basis === 'stated' ? 'set for this room' : 'CIBSE room minimum');

/** A line's key: "w" and the wall, "o" and the opening's id (or index), or the element word. */
export function lineKey(line: HeatLine): string {
	const t = line.target;
	if (t.element === 'wall') return `w${t.wall_idx}`;
	if (t.element === 'opening') return `o${t.opening_id ?? t.opening_idx}`;
	return t.element;
}

/** The wall an opening line sits in, when the room still has that opening. */
export function openingWall(line: HeatLine, room: ModelRoom | undefined): number | null {
	const t = line.target;
	if (t.element !== 'opening' || !room) return null;
	const opening =
		(t.opening_id != null ? room.openings.find((o) => o.id === t.opening_id) : undefined) ?? (t.opening_idx != null ? room.openings[t.opening_idx] : undefined);
	return opening ? opening.wall_idx : null;
}

/** The element whose presets a line takes: the opening's kind for an opening. */
export function presetElement(line: HeatLine): string {
	if (line.target.element !== 'opening') return line.target.element;
	return line.opening_kind === 'door' ? 'door' : 'window';
}

export function lineName(line: HeatLine, room: ModelRoom | undefined): string {
	const t = line.target;
	switch (t.element) {
		case 'wall':
			return `Wall ${t.wall_idx + 1}`;
		case 'opening': {
			const kind = line.opening_kind === 'door' ? 'Door' : 'Window';
			const wall = openingWall(line, room);
			return wall === null ? kind : `${kind} in wall ${wall + 1}`;
		}
		case 'ceiling':
			return 'Ceiling';
		case 'floor':
			return 'Floor';
		default:
			return String((t as { element: unknown }).element);
	}
}

/** "12.00 m² · Outside · U 2.10 (indicative)". */
export function lineDetail(line: HeatLine): string {
	let text = known(line.area_m2) ? `${line.area_m2.toFixed(2)} m²` : '';
	const face = faceLabel(line.faces);
	if (face) text += `${text ? ' · ' : ''}${face}`;
	if (line.u_value && known(line.u_value.w_m2k)) {
		text += `${text ? ' · ' : ''}U ${line.u_value.w_m2k.toFixed(2)}${line.u_value.preset ? ' (indicative)' : ''}`;
	}
	return text;
}

/** The right side of a line: its watts, else its status label; `warn` unless counted or no loss. */
export function lineRight(line: HeatLine): { text: string; warn: boolean } {
	const text = known(line.watts) ? watts(line.watts) : statusLabel(line.status);
	return { text, warn: leftOut(line) };
}

export function houseFoot(heat: HouseHeat): string {
	const n = heat.rooms.length;
	const total = known(heat.total_w) ? watts(heat.total_w) : watts(0);
	return `Whole house ${total}${heat.complete ? '' : ' so far'} · ${n} room${n === 1 ? '' : 's'}`;
}

export const ESTIMATE_NOTE =
	'Room-by-room estimate (BS EN 12831 shape, CIBSE DHDG 2026 defaults; ventilation at the room minimum, not the airtightness method). The MCS design tool remains the figure of record.';

export const REGION_NOTE = "Regional figures are a starting point, not CIBSE Guide A's figure for the site, which is what the MCS calculator uses.";

/** One thing the room's heat loss still needs, and the line whose editor sets it (none: the ceiling height). */
export interface MissingItem {
	text: string;
	lineKey: string | null;
}

/**
 * What the room's figure leaves out, one tap each: the ceiling height (which gives
 * the walls an area), then what the surfaces face, then their U-values.
 */
export function missingItems(room: RoomHeat): MissingItem[] {
	const items: MissingItem[] = [];
	const needing = (status: HeatLine['status']) => room.lines.filter((line) => line.status === status);
	if (needing('needs_figures').length) items.push({ text: 'Ceiling height', lineKey: null });
	const farSides = needing('needs_far_side');
	if (farSides.length)
		items.push({ text: `What ${farSides.length === 1 ? '1 surface faces' : `${farSides.length} surfaces face`}`, lineKey: lineKey(farSides[0]) });
	const uValues = needing('needs_u_value');
	if (uValues.length)
		items.push({
			text: `U-value${uValues.length === 1 ? '' : 's'} for ${uValues.length} item${uValues.length === 1 ? '' : 's'}`,
			lineKey: lineKey(uValues[0])
		});
	return items;
}
