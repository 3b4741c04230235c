// A photo's analysis as the office's document store keeps it, both ways.
// Reading is forgiving: a member of the wrong type reads as its default, so
// a hand-edited or older record still shows what it has.

import { modelName } from '$lib/media/formats';
import type { AnalysisResult, DetectedObject } from '$lib/media/records';
import type { OverlayMetadata, QualityAssessment, RelevanceAssessment } from '$lib/native/commands.gen';
import { isObject, numOrNull, text, textOrNull } from '$lib/records/read';

export interface CloudAnalysis {
	caption: string;
	suggested_tags: string[];
	detected_objects: DetectedObject[];
	quality: QualityAssessment;
	relevance: RelevanceAssessment;
	overlay: OverlayMetadata | null;
	model: string;
	analyzedAt: string;
}

const OVERLAY_TEXTS = ['address', 'postcode', 'gps_accuracy', 'altitude', 'compass', 'installer_name', 'timestamp'] as const;
const OVERLAY_NUMBERS = ['latitude', 'longitude'] as const;

const texts = (value: unknown) => (Array.isArray(value) ? value.filter((item): item is string => typeof item === 'string') : []);
const flag = (value: unknown, fallback: boolean) => (typeof value === 'boolean' ? value : fallback);

function quality(value: unknown): QualityAssessment {
	const q = isObject(value) ? value : {};
	return { is_acceptable: flag(q.is_acceptable, true), issues: texts(q.issues), reason: text(q.reason) };
}

function relevance(value: unknown): RelevanceAssessment {
	const r = isObject(value) ? value : {};
	return {
		is_relevant: flag(r.is_relevant, true),
		phase_applicable: flag(r.phase_applicable, true),
		expected_equipment: texts(r.expected_equipment),
		found_equipment: texts(r.found_equipment),
		missing_equipment: texts(r.missing_equipment),
		reason: text(r.reason)
	};
}

function overlay(value: unknown): OverlayMetadata | null {
	if (!isObject(value)) return null;
	const read = { has_overlay: flag(value.has_overlay, false) } as Record<string, unknown>;
	for (const key of OVERLAY_TEXTS) read[key] = textOrNull(value[key]);
	for (const key of OVERLAY_NUMBERS) read[key] = numOrNull(value[key]);
	return read as unknown as OverlayMetadata;
}

function objects(value: unknown): DetectedObject[] {
	if (!Array.isArray(value)) return [];
	return value.filter(isObject).map((object) => ({
		label: text(object.label),
		confidence: numOrNull(object.confidence),
		box_2d: Array.isArray(object.box_2d) ? object.box_2d.filter((n): n is number => typeof n === 'number') : []
	}));
}

/** The form written to the cloud; `now` stamps it. */
export function toCloudForm(result: AnalysisResult, now: Date): CloudAnalysis {
	return {
		caption: result.caption ?? '',
		suggested_tags: result.suggested_tags ?? [],
		detected_objects: (result.detected_objects ?? []).map(({ label, confidence, box_2d }) => ({ label, confidence, box_2d })),
		quality: quality(result.quality_assessment),
		relevance: relevance(result.relevance_assessment),
		overlay: overlay(result.overlay_metadata),
		model: modelName(result.model_used),
		analyzedAt: now.toISOString()
	};
}

/** A stored cloud form read back as an analysis; null when there is no record at all. */
export function fromCloudForm(value: unknown): AnalysisResult | null {
	if (!isObject(value)) return null;
	const found = objects(value.detected_objects);
	return {
		profile: 'combined',
		success: true,
		error: null,
		suggested_file_type: null,
		caption: text(value.caption),
		suggested_tags: texts(value.suggested_tags),
		extracted_text: null,
		detected_objects: found.length ? found : null,
		segmented_objects: null,
		image_width: null,
		image_height: null,
		raw_response: null,
		quality_assessment: quality(value.quality),
		relevance_assessment: relevance(value.relevance),
		overlay_metadata: overlay(value.overlay),
		model_used: textOrNull(value.model)
	};
}
