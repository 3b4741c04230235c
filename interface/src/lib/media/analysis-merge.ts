// Merging analyses: the answers of the combined analysis and the photo check
// into one, and the stored analyses of a photo into one cached result.

import { modelName } from './formats';
import type { OverlayMetadata, QualityAssessment, RelevanceAssessment } from '$lib/native/commands.gen';
import type { AnalysisResult, DetectedObject, MediaAnalysisRecord } from './records';

export interface AnalysisOptions {
	descriptionAndTags: boolean;
	objectDetection: boolean;
	qualityCheck: boolean;
}

export const ALL_ANALYSES: AnalysisOptions = { descriptionAndTags: true, objectDetection: true, qualityCheck: true };

export interface MergedAnalysis {
	success: boolean;
	caption: string | null;
	tags: string[];
	detected_objects: DetectedObject[];
	quality_assessment: QualityAssessment | null;
	relevance_assessment: RelevanceAssessment | null;
	overlay_metadata: OverlayMetadata | null;
	model_used: string;
	error: string | null;
}

export function emptyMerged(): MergedAnalysis {
	return {
		success: false,
		caption: null,
		tags: [],
		detected_objects: [],
		quality_assessment: null,
		relevance_assessment: null,
		overlay_metadata: null,
		model_used: 'photo-analysis',
		error: null
	};
}

/** One answer from the combined analysis (null when not asked) and one from the check. */
export function mergeAnswers(options: AnalysisOptions, combined: AnalysisResult | null, check: AnalysisResult | null): MergedAnalysis {
	const merged = emptyMerged();
	if (combined?.success) {
		if (options.descriptionAndTags) {
			merged.caption = combined.caption ?? null;
			merged.tags = combined.suggested_tags ?? [];
		}
		if (options.objectDetection) merged.detected_objects = combined.detected_objects ?? [];
		merged.quality_assessment = combined.quality_assessment ?? null;
	}
	if (check?.success) {
		merged.relevance_assessment = check.relevance_assessment ?? null;
		merged.overlay_metadata = check.overlay_metadata ?? null;
		merged.quality_assessment ??= check.quality_assessment ?? null;
	}
	merged.model_used = modelName(combined?.model_used, check?.model_used);
	merged.success = Boolean(combined?.success || check?.success);
	if (!merged.success) merged.error = combined?.error || check?.error || 'Analysis failed';
	return merged;
}

/** The merged answer as the `AnalysisResult` the cache and the native store keep. */
export function mergedResult(merged: MergedAnalysis, combined: AnalysisResult | null, check: AnalysisResult | null): AnalysisResult {
	return {
		profile: 'combined',
		success: merged.success,
		error: merged.error,
		suggested_file_type: null,
		caption: merged.caption,
		suggested_tags: merged.tags.length ? merged.tags : null,
		extracted_text: null,
		detected_objects: merged.detected_objects.length ? merged.detected_objects : null,
		segmented_objects: null,
		image_width: combined?.image_width ?? check?.image_width ?? null,
		image_height: combined?.image_height ?? check?.image_height ?? null,
		raw_response: null,
		quality_assessment: merged.quality_assessment,
		relevance_assessment: merged.relevance_assessment,
		overlay_metadata: merged.overlay_metadata,
		model_used: merged.model_used
	};
}

const FILLED_MEMBERS = [
	'caption',
	'suggested_tags',
	'detected_objects',
	'image_width',
	'image_height',
	'quality_assessment',
	'relevance_assessment',
	'overlay_metadata',
	'model_used'
] as const;

function filled(value: unknown): boolean {
	if (value === null || value === undefined || value === '') return false;
	return !Array.isArray(value) || value.length > 0;
}

/** Stored analyses folded in order into one result; each later filled member wins. */
export function mergeStored(rows: MediaAnalysisRecord[]): AnalysisResult {
	const result = mergedResult({ ...emptyMerged(), success: true, error: null }, null, null);
	result.model_used = null;
	const target = result as unknown as Record<string, unknown>;
	for (const row of rows) {
		const data = (row.analysis_data ?? {}) as unknown as Record<string, unknown>;
		for (const member of FILLED_MEMBERS) if (filled(data[member])) target[member] = data[member];
	}
	return result;
}
