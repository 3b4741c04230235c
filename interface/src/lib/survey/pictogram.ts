// The sizes the choice-tile pictures follow, kept apart from the drawing so
// that the rules are plain numbers.

/** A wall thickness bar's height in drawing units: 37.5 mm a unit, between 1.4 and 16. */
export function thicknessBar(mm: number): number {
	return Math.min(16, Math.max(1.4, mm / 37.5));
}

/** A door leaf's drawn width: 0.0157 units a mm, between 4 and 30. */
export function leafWidth(mm: number): number {
	return Math.min(30, Math.max(4, mm * 0.0157));
}

/** A leaf this wide or wider is drawn with a centre line (a pair of leaves). */
export const LEAF_CENTRE_LINE_MM = 1200;

/** The end of an arm of length `arm` turned `deg` degrees left ("L") or right ("R") off a wall heading right. */
export function turnArm(deg: number, dir: 'L' | 'R', arm: number): [number, number] {
	const radians = ((dir === 'L' ? 1 : -1) * deg * Math.PI) / 180;
	return [arm * Math.cos(radians), -arm * Math.sin(radians)];
}

/** The pictogram of a house type: a flat, or a house by how it is attached. */
export const archetypePictogram = (archetype: { is_flat: boolean; attachment: string }) => (archetype.is_flat ? 'house-flat' : `house-${archetype.attachment}`);
