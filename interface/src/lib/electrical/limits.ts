// BS 7671 limits the readings are checked against, shared by the
// test-results check and the forms engine's named checks.

/** Half-up rounding to 2 places on the number's decimal text, so 1.005 gives 1.01. */
export function round2(value: number): number {
	const sign = value < 0 ? -1 : 1;
	return sign * Number(Math.round(Number(`${Math.abs(value)}e2`)) + 'e-2') || 0;
}

/** "1.10": every number shown in a check message. */
export function formatFixed2(value: number): string {
	return round2(value).toFixed(2);
}

// Table 41.3 is tabulated only for these standards, curves and ratings.
const TABULATED_STANDARDS = new Set(['60898', '61009']);
const CURVE_MULTIPLIER: Record<string, number> = { B: 5, C: 10, D: 20 };
const TABULATED_RATINGS = new Set([3, 6, 10, 16, 20, 25, 32, 40, 50, 63, 80, 100, 125]);
// 230 V nominal to earth × Cmin 0.95.
const FAULT_VOLTAGE = 218.5;

/** Maximum earth fault loop impedance in Ω, or null where none is tabulated. */
export function maxZs(standard: string, curve: string, ratingA: number): number | null {
	if (!TABULATED_STANDARDS.has(standard) || !Object.hasOwn(CURVE_MULTIPLIER, curve)) return null;
	if (!TABULATED_RATINGS.has(ratingA)) return null;
	return round2(FAULT_VOLTAGE / (CURVE_MULTIPLIER[curve] * ratingA));
}

/** The limit a measured Zs is held to: 80 % of the tabulated value, for conductors at test temperature. */
export function appliedZsLimit(standard: string, curve: string, ratingA: number): number | null {
	const max = maxZs(standard, curve, ratingA);
	return max === null ? null : round2(0.8 * max);
}

/** Table 64 minimum insulation resistance in MΩ, or null for an unlisted test voltage. */
export function minInsulation(testVoltageV: number): number | null {
	if (testVoltageV === 250) return 0.5;
	if (testVoltageV === 500 || testVoltageV === 1000) return 1;
	return null;
}

/** The network operator's typical maximum Ze in Ω: a guide, not a regulatory limit. */
export function typicalMaxZe(earthing: string): number | null {
	if (earthing === 'TN-S') return 0.8;
	if (earthing === 'TN-C-S') return 0.35;
	return null;
}

export const RCD_S_TYPE_MIN_MS = 130;
export const RCD_S_TYPE_MAX_MS = 500;
export const RCD_MAX_MS = 300;

/** Whether an RCD trip time at IΔn is within its limit for the type. */
export function rcdTimeWithin(timeMs: number, rcdType: string): boolean {
	return rcdType === 'S' ? timeMs >= RCD_S_TYPE_MIN_MS && timeMs <= RCD_S_TYPE_MAX_MS : timeMs <= RCD_MAX_MS;
}
