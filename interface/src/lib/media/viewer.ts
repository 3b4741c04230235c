// The media viewer's pure rules: zoom steps and limits, a click that shows
// or hides the controls, tags typed as text, and how a file's status shows.

export const MIN_ZOOM = 0.5;
export const MAX_ZOOM = 5;
export const WHEEL_STEP = 0.1;
export const BUTTON_STEP = 0.25;
/** A press released sooner than this, without dragging, is a click. */
export const CLICK_MS = 200;

/** The zoom after a step, kept in range and free of float dust. */
export const zoomBy = (zoom: number, step: number) => Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, Math.round((zoom + step) * 100) / 100));

export const zoomText = (zoom: number) => `${Math.round(zoom * 100)}%`;

/** Tags typed as "a, b, , c": trimmed, empty ones dropped; null (no change) for an empty field. */
export function typedTags(text: string): string[] | null {
	if (!text.trim()) return null;
	return text
		.split(',')
		.map((tag) => tag.trim())
		.filter(Boolean);
}

/** An edited text field: null (no change) when empty. */
export const typedText = (text: string) => (text.trim() ? text : null);

/** "needs_review" reads "needs review", with the tone of its colour. */
export function qualityStatus(status: string): { text: string; tone: 'success' | 'danger' | 'warning' | 'neutral' } {
	const tone = status === 'approved' ? 'success' : status === 'rejected' ? 'danger' : status === 'needs_review' ? 'warning' : 'neutral';
	return { text: status.replace('_', ' '), tone };
}
