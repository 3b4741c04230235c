// The survey as the native survey commands answer it, snake_case as written.
// The drawing is the generated records; of the model, only the fields the
// page reads are named, each as the program writes it.

import type * as native from '$lib/native/commands.gen';

export type PlanPoint = [number, number];

export type SurveyStatus = 'draft' | 'complete';

export type SurveySummary = native.SurveySummary;

export type Misclose = native.Misclose;

export type OpeningTick = native.OpeningTick;

export type OpeningClash = native.OpeningClash;

export type DisplayFixture = native.FixtureDisplay;

export type DisplayRoom = native.RoomDisplay;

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
	/** Left out while empty. */
	remeasured_by?: string[];
	adjacency: string | null;
	thickness_mm: number | null;
	layers: Layer[];
}

export interface ModelOpening {
	id: string;
	wall_idx: number;
	kind: string;
	width_mm: number;
	offset_mm: number | null;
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

export type RoomExtras = native.RoomExtras;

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
	display: native.SurveyView['display'];
	model: { rooms: ModelRoom[]; roofs: unknown[] };
	room_extras: RoomExtras[];
	findings: native.SurveyFindings;
	heat: native.HeatReport;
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
