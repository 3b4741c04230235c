// The features the wall sheet's tiles lay against a wall.

export interface NewFeature {
	kind: 'chimney_breast' | 'cupboard' | 'lining' | 'niche';
	offset_mm: number | null;
	width_mm: number;
	depth_mm: number;
}

export const CHIMNEY_BREAST: NewFeature = { kind: 'chimney_breast', offset_mm: null, width_mm: 1200, depth_mm: 500 };
export const CUPBOARD: NewFeature = { kind: 'cupboard', offset_mm: null, width_mm: 900, depth_mm: -600 };

/**
 * A media wall on a wall of L mm: a lining the wall's length, a centred niche
 * of W = min(1400, round(0.4 L)), and two side niches of S = min(700,
 * round((L − W) / 2) − 200) at 150 mm from each end when S is above 200.
 */
export function mediaWall(lengthMm: number): NewFeature[] {
	const centre = Math.min(1400, Math.round(0.4 * lengthMm));
	const side = Math.min(700, Math.round((lengthMm - centre) / 2) - 200);
	const features: NewFeature[] = [
		{ kind: 'lining', offset_mm: 0, width_mm: lengthMm, depth_mm: 300 },
		{ kind: 'niche', offset_mm: null, width_mm: centre, depth_mm: 120 }
	];
	if (side > 200) {
		features.push(
			{ kind: 'niche', offset_mm: 150, width_mm: side, depth_mm: 180 },
			{ kind: 'niche', offset_mm: lengthMm - side - 150, width_mm: side, depth_mm: 180 }
		);
	}
	return features;
}
