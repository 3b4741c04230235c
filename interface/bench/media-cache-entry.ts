// The benchmark's entry: the media store over the page's real local storage,
// and analyses of ten boxes each as the AI answers them.

import { MediaStore } from '$lib/media/media-store.svelte';
import { entryKey } from '$lib/media/analysis-cache';
import type { AnalysisResult } from '$lib/media/records';

export { MediaStore, entryKey };

export function analysis(index: number): AnalysisResult {
	return {
		profile: 'combined',
		success: true,
		error: null,
		suggested_file_type: 'compliance',
		caption: `Solar array on a south roof, photo ${index}`,
		suggested_tags: ['solar', 'roof', 'inverter'],
		extracted_text: null,
		detected_objects: Array.from({ length: 10 }, (_, box) => ({
			label: `Panel ${box + 1}`,
			confidence: 0.9,
			box_2d: [box * 90, box * 80, box * 90 + 80, box * 80 + 70]
		})),
		segmented_objects: null,
		image_width: 4032,
		image_height: 3024,
		raw_response: null,
		quality_assessment: null,
		relevance_assessment: null,
		overlay_metadata: null,
		model_used: 'gemini'
	};
}
