// The survey as the native survey commands answer it, snake_case as written.
// Only the fields the page reads are named; records the page takes whole
// are the generated ones.

import type * as native from '$lib/native/commands.gen';

export type PlanPoint = [number, number];

export type SurveyStatus = 'draft' | 'complete';

export type SurveySummary = native.SurveySummary;

export interface Misclose {
	gap_mm: number;
	ratio_denominator: number | null;
	within_tolerance: boolean;
	band: 'green' | 'amber' | 'red' | null;
	remedy_is_turns: boolean;
	largest_leg_correction_mm: number | null;
	largest_leg_correction_wall: number | null;
}

export interface OpeningTick {
	id: string;
	wall_idx: number;
	kind: string;
	from: PlanPoint;
	to: PlanPoint;
	before_mm: number;
	after_mm: number;
	centre_mm: number;
	width_mm: number;
}

export interface OpeningClash {
	opening_id: string;
	wall_idx: number;
	overlap_mm: number;
}

export interface DisplayFixture {
	fixture_id: string;
	kind: string;
	title: string;
	outline: PlanPoint[];
	label_at: PlanPoint;
	label_deg: number;
	dashed: boolean;
	width_mm: number;
	depth_mm: number;
	height_mm: number;
	elevation_mm: number;
	height_stated: boolean;
	elevation_stated: boolean;
	against_wall: number | null;
}

export interface DisplayRoom {
	room_id: string;
	name: string;
	closed: boolean;
	placed: boolean;
	storey: number;
	building_part: number;
	outline: PlanPoint[];
	area_m2: number | null;
	as_drawn_area_m2: number | null;
	gap_line: [PlanPoint, PlanPoint] | null;
	misclose: Misclose | null;
	wall_labels: { at: PlanPoint; outward: PlanPoint; mm: number }[];
	wall_dims: {
		wall_idx: number;
		outward: PlanPoint;
		stops: { at: PlanPoint }[];
		spans: { mm: number; opening_idx: number | null; opening_id: string | null }[];
	}[];
	opening_ticks: OpeningTick[];
	opening_clashes: OpeningClash[];
	emitter_blocks: { id: string; wall_idx: number; from: PlanPoint; to: PlanPoint; before_mm: number; after_mm: number }[];
	wall_features: { id: string; from: PlanPoint; to: PlanPoint }[];
	fixtures: DisplayFixture[];
}

export interface Layer {
	material: string;
	thickness_mm: number;
	proposed: boolean;
}

/** A wall build-up the sheet can load: what it is, how to tell it, and its layers. */
export interface WallTemplate {
	id: string;
	label: string;
	era: string;
	region: string | null;
	identify: string;
	caution: string | null;
	thickness_mm: number;
	layers: Layer[];
}

export interface ModelWall {
	length_mm: number;
	turn_deg: number;
	reading: string | null;
	remeasured_by: string[];
	adjacency: string | null;
	thickness_mm: number | null;
	layers: Layer[];
}

export interface ModelOpening {
	id: string;
	wall_idx: number;
	kind: string;
	width_mm: number;
	offset_mm: number;
	sill_mm: number | null;
	head_mm: number | null;
	style: string | null;
	cill: { projection_mm: number; overhang_mm: number } | null;
	frame_setback_mm: number | null;
}

export interface ModelEmitter {
	id: string;
	wall_idx: number;
	kind: string;
	width_mm: number;
	height_mm: number;
	offset_mm: number;
	mount_mm: number | null;
}

export interface ModelRoom {
	id: string;
	name: string;
	room_type: string | null;
	storey: number;
	building_part: number;
	floor_type: string | null;
	ceiling_mm: number | null;
	ceiling_layers: Layer[];
	wall_thickness_mm: number | null;
	closed: { method: string } | null;
	placement: unknown;
	walls: ModelWall[];
	openings: ModelOpening[];
	emitters: ModelEmitter[];
	fixtures: { fixture_id: string; name: string | null }[];
	features: { id: string; wall_idx: number; kind: string; width_mm: number; depth_mm: number }[];
}

export interface RoomExtras {
	room_id: string;
	can_snap_close?: boolean;
	walls_derived: {
		wall_idx: number;
		layers_thickness_mm: number;
		proposed_addition_mm: number;
		faces: { source: string; value: string | null };
	}[];
	[key: string]: unknown;
}

export interface SurveyMeta {
	id: string;
	name: string;
	status: SurveyStatus | string;
	op_count: number;
	room_count: number;
}

export interface SurveyView {
	meta: SurveyMeta;
	editable: boolean;
	skipped_unknown: number;
	refused: number;
	display: { rooms: DisplayRoom[] };
	model: { rooms: ModelRoom[]; roofs: unknown[] };
	room_extras: RoomExtras[];
	findings: Record<string, unknown>;
	heat: Record<string, unknown>;
}

/** A journal entry as `undo_survey_op` hands it back; the page only passes it on. */
export type JournalEntry = { [key: string]: native.Json };

/** One survey operation, tagged by `op`, fields snake_case. */
export type SurveyOp = { op: string } & Record<string, unknown>;

export type Archetype = native.ArchetypeInfo;

export type FixtureKind = native.FixtureKindInfo;

export interface Drag {
	from_x: number;
	from_y: number;
	to_x: number;
	to_y: number;
}

export interface FixtureRun {
	wall_idx: number;
	length_mm: number;
	unit_width_mm: number;
	kind: string;
	from_end: boolean;
	id_prefix: string;
}

export type HitResult = native.Hit;

export type WallHit = native.WallHit;

/** Where a joined door or an anchored wall puts its room. */
export type PlacementSuggestion = native.Placement2;
