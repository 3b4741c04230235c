// WCAG 2.x contrast between two opaque colours written as #rgb or #rrggbb.

function channels(hex: string): [number, number, number] {
	const digits = hex.replace('#', '');
	const full = digits.length === 3 ? [...digits].map((d) => d + d).join('') : digits;
	if (!/^[0-9a-fA-F]{6}$/.test(full)) throw new Error(`Not a colour: ${hex}`);
	return [0, 2, 4].map((at) => parseInt(full.slice(at, at + 2), 16)) as [number, number, number];
}

function luminance(hex: string): number {
	const [r, g, b] = channels(hex).map((value) => {
		const c = value / 255;
		return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
	});
	return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

/** The contrast ratio, 1 to 21, the same whichever colour is given first. */
export function contrast(a: string, b: string): number {
	const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
	return (light + 0.05) / (dark + 0.05);
}

/** `colour` mixed toward `toward` by `share` (0 to 1), as #rrggbb. */
export function mix(colour: string, toward: string, share: number): string {
	const from = channels(colour);
	const to = channels(toward);
	return (
		'#' +
		from
			.map((value, i) => Math.round(value + (to[i] - value) * share))
			.map((value) => value.toString(16).padStart(2, '0'))
			.join('')
	);
}

/**
 * `colour` when it reaches `ratio` against every one of `backgrounds`, else the
 * least mix of it toward `toward` that does (in steps of 5%), so a theme's own
 * colours stay recognisable while their text stays readable.
 */
export function readable(colour: string, backgrounds: string | string[], toward: string, ratio = 4.5): string {
	const under = typeof backgrounds === 'string' ? [backgrounds] : backgrounds;
	for (let step = 0; step <= 20; step += 1) {
		const candidate = step === 0 ? colour : mix(colour, toward, step / 20);
		if (under.every((background) => contrast(candidate, background) >= ratio)) return candidate;
	}
	return toward;
}

/** The text colour on a `fill`: white where it reads at 4.5:1, else whichever of white and `dark` reads better. */
export function onFill(fill: string, dark: string): string {
	const white = '#ffffff';
	return contrast(white, fill) >= 4.5 || contrast(white, fill) >= contrast(dark, fill) ? white : dark;
}
