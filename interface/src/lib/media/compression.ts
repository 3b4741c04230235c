// Compression settings figures: the presets and the size estimate the
// settings screen shows for a typical 3 MB photo.

export interface CompressionPreset {
	label: string;
	quality: number;
}

export const COMPRESSION_PRESETS: readonly CompressionPreset[] = [
	{ label: 'Low (Smaller files)', quality: 50 },
	{ label: 'Medium (Balanced)', quality: 75 },
	{ label: 'High (Better quality)', quality: 90 }
];

/** A preset button's text: the first word of its label and the quality, "Low 50%". */
export const presetText = (preset: CompressionPreset) => `${preset.label.split(' ')[0]} ${preset.quality}%`;

/** The original the estimate is made for: a 3 MB photo. */
export const ESTIMATE_ORIGINAL_BYTES = 3_145_728;

/** A quality as the native side takes it: a whole number from 1 to 100. */
export function savedQuality(quality: number): number {
	return Math.min(100, Math.max(1, Math.round(Number.isFinite(quality) ? quality : 75)));
}

/** The estimated stored size and the reduction in whole percent at a quality. */
export function compressionEstimate(quality: number, original = ESTIMATE_ORIGINAL_BYTES): { bytes: number; reduction: number } {
	const bytes = Math.round(original * (0.3 + (quality / 100) * 0.4));
	return { bytes, reduction: Math.round((1 - bytes / original) * 100) };
}
