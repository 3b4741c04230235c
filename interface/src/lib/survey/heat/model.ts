// The heat loss and the plan checks as the survey view carries them, and the
// heat library; snake_case as written. The page computes none of it.

export type Basis = 'stated' | 'default' | string;

export interface Figure {
	value: number;
	basis: Basis;
}

export type HeatTarget =
	| { element: 'wall'; wall_idx: number }
	| { element: 'opening'; opening_idx?: number | null; opening_id?: string | null }
	| { element: 'ceiling' }
	| { element: 'floor' };

export type HeatStatus = 'counted' | 'no_loss' | 'needs_u_value' | 'needs_far_side' | 'needs_figures' | string;

export interface UValue {
	w_m2k: number;
	preset?: string | null;
}

export interface HeatLine {
	target: HeatTarget;
	opening_kind?: string | null;
	faces: string | null;
	area_m2: number | null;
	u_value: UValue | null;
	watts: number | null;
	status: HeatStatus;
}

export interface RoomHeat {
	room_id: string;
	total_w: number | null;
	fabric_w: number | null;
	ventilation_w: number | null;
	w_per_m2: number | null;
	complete: boolean;
	design_temp_c: Figure;
	air_changes: Figure;
	lines: HeatLine[];
	notes: string[];
}

export interface HouseHeat {
	external_temp_c: Figure;
	external_source: string | null;
	age_band: string | null;
	total_w: number | null;
	complete: boolean;
	rooms: RoomHeat[];
}

export interface UPreset {
	id: string;
	name: string;
	era: string;
	w_m2k: number;
	for_element: string;
}

export interface HeatLibrary {
	u_presets: UPreset[];
	regions: { id: string; name: string; temp_c: number }[];
	age_bands: string[];
}

export interface RoofIssue {
	building_part: number;
	kind: string;
	rooms_affected?: number | null;
	insulation_mm?: number | null;
	target_mm?: number | null;
	pitch_deg?: number | null;
	minimum_pitch_deg?: number | null;
}

export interface StoreyArea {
	building_part: number;
	storey: number;
	area_m2: number;
	provisional?: boolean;
}

export interface Findings {
	cills_blocking_insulation?: {
		room_id: string;
		opening_id?: string | null;
		opening_idx?: number | null;
		wall_idx: number;
		stated: boolean;
		shortfall_mm: number | null;
	}[];
	insulation_mm?: number;
	buildup_conflicts?: { room_id: string; wall_idx: number; layers_thickness_mm: number; stated_thickness_mm: number }[];
	exposed_floors?: StoreyArea[];
	exposed_ceilings?: StoreyArea[];
	roof_issues?: RoofIssue[];
	target_loft_insulation_mm?: number | null;
	impossible_openings?: [string, number][];
	unstated_knee_walls?: [string, number][];
	room_overlaps?: { room_a: string; room_b: string; overlap_m2: number }[];
	exceeds_rdsap_storey_span?: boolean;
	exceeds_rdsap_extension_count?: boolean;
	storey_footprints?: StoreyArea[];
}

/** The view's heat, or null when it carries none the panel can read. */
export function houseHeat(heat: unknown): HouseHeat | null {
	const h = heat as Partial<HouseHeat> | null;
	return h && typeof h === 'object' && Array.isArray(h.rooms) && h.external_temp_c ? (h as HouseHeat) : null;
}

/** The library's answer, each list empty when it is missing. */
export function heatLibrary(answer: unknown): HeatLibrary {
	const a = (answer ?? {}) as Partial<HeatLibrary>;
	return {
		u_presets: Array.isArray(a.u_presets) ? a.u_presets : [],
		regions: Array.isArray(a.regions) ? a.regions : [],
		age_bands: Array.isArray(a.age_bands) ? a.age_bands : []
	};
}
