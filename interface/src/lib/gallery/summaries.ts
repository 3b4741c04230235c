// What the AI found across the listed photos: per detected label its
// detections, mean confidence and photos; per suggested tag its photos.

import type { AnalysisResult } from '$lib/media/records';

export interface ObjectSummary {
	label: string;
	detections: number;
	/** The mean of the detections that carry a confidence; null when none does. */
	confidence: number | null;
	photoIds: string[];
}

export interface TagSummary {
	tag: string;
	count: number;
	photoIds: string[];
}

type Analyses = Iterable<[photoId: string, analysis: AnalysisResult | null | undefined]>;

/** Labels by detections, most first; a label's photos each once, in listing order. */
export function objectSummary(analyses: Analyses): ObjectSummary[] {
	const found = new Map<string, { detections: number; sum: number; rated: number; photoIds: Set<string> }>();
	for (const [photoId, analysis] of analyses) {
		for (const object of analysis?.detected_objects ?? []) {
			if (typeof object?.label !== 'string' || !object.label) continue;
			let entry = found.get(object.label);
			if (!entry) found.set(object.label, (entry = { detections: 0, sum: 0, rated: 0, photoIds: new Set() }));
			entry.detections += 1;
			if (typeof object.confidence === 'number' && Number.isFinite(object.confidence)) {
				entry.sum += object.confidence;
				entry.rated += 1;
			}
			entry.photoIds.add(photoId);
		}
	}
	return [...found]
		.map(([label, entry]) => ({
			label,
			detections: entry.detections,
			confidence: entry.rated ? entry.sum / entry.rated : null,
			photoIds: [...entry.photoIds]
		}))
		.sort((a, b) => b.detections - a.detections);
}

/** Tags by the number of photos suggesting them, most first. */
export function tagSummary(analyses: Analyses): TagSummary[] {
	const found = new Map<string, Set<string>>();
	for (const [photoId, analysis] of analyses) {
		for (const tag of analysis?.suggested_tags ?? []) {
			if (typeof tag !== 'string' || !tag) continue;
			let photos = found.get(tag);
			if (!photos) found.set(tag, (photos = new Set()));
			photos.add(photoId);
		}
	}
	return [...found].map(([tag, photos]) => ({ tag, count: photos.size, photoIds: [...photos] })).sort((a, b) => b.count - a.count);
}

/** A confidence as a whole percentage. */
export const percent = (confidence: number) => `${Math.round(confidence * 100)}%`;
