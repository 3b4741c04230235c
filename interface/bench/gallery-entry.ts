// The benchmark's entry: the gallery's two summaries, and analyses as the
// AI answers them.

export { objectSummary, tagSummary } from '$lib/gallery/summaries';
export { analysis } from './media-cache-entry';
