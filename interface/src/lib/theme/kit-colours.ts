// A colour set as the page's properties: the theme's own names (which a
// company's style may use too) and the kit's `--ui-*` colours made from them.
// The kit's plain colours are the theme's (tokens.css points them there); the
// ones written here are made readable: whatever colours a theme or a company
// brings, text reaches 4.5:1 on every background of the set and on the window,
// white text reaches 4.5:1 on every fill, and control edges and focus rings 3:1.

import { contrast, onFill, readable } from '$lib/ui/contrast';
import { WINDOW_DARK, WINDOW_LIGHT, type ColourSet } from './tables';

const HEX = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i;

/** Whether `value` is a colour as themes keep them: `#rgb` or `#rrggbb`. */
export function isHexColour(value: unknown): value is string {
	return typeof value === 'string' && HEX.test(value);
}

/** The backgrounds text of `set` is written on. */
function backgrounds(set: ColourSet): string[] {
	const window = contrast(set.bgPrimary, '#ffffff') > contrast(set.bgPrimary, '#000000') ? WINDOW_DARK : WINDOW_LIGHT;
	return [set.bgPrimary, set.bgSecondary, set.bgElevated, set.bgHover, window];
}

/** `colour` moved toward the set's main text just enough to read as text on every background of `set`. */
export function readableIn(set: ColourSet, colour: string, ratio = 4.5): string {
	return readable(colour, backgrounds(set), set.textPrimary, ratio);
}

/** The darker of the set's main text and main background. */
function darkest(set: ColourSet): string {
	return contrast(set.textPrimary, '#ffffff') > contrast(set.bgPrimary, '#ffffff') ? set.textPrimary : set.bgPrimary;
}

/** The text colour on `fill` in `set`: white, or the set's darkest colour where white does not read. */
export function textOn(set: ColourSet, fill: string): string {
	return onFill(fill, darkest(set));
}

/** `colour` darkened just enough for white text on it. */
function fill(set: ColourSet, colour: string): string {
	return readable(colour, '#ffffff', darkest(set));
}

/** `set` with every value that is no colour (a half-typed hex, a company's odd value) taken from `fallback`. */
export function colourSet(set: ColourSet, fallback: ColourSet): ColourSet {
	const whole = { ...fallback };
	for (const key of Object.keys(fallback) as (keyof ColourSet)[]) {
		if (isHexColour(set[key])) whole[key] = set[key];
	}
	return whole;
}

/** The theme's colour properties for `set`, each its value as it stands. */
export function rootColours(set: ColourSet): Record<string, string> {
	return {
		'--brand-primary': set.brandPrimary,
		'--brand-secondary': set.brandSecondary,
		'--brand-accent': set.brandAccent,
		'--bg-primary': set.bgPrimary,
		'--bg-secondary': set.bgSecondary,
		'--bg-elevated': set.bgElevated,
		'--bg-hover': set.bgHover,
		'--text-primary': set.textPrimary,
		'--text-secondary': set.textSecondary,
		'--text-muted': set.textMuted,
		'--border-color': set.borderColor,
		'--border-hover': set.borderHover,
		'--color-success': set.success,
		'--color-warning': set.warning,
		'--color-danger': set.danger,
		'--color-info': set.info,
		'--background': set.bgPrimary,
		'--foreground': set.textPrimary
	};
}

/** The kit's readable colour properties for `set` (whose values are all colours). */
export function kitColours(set: ColourSet): Record<string, string> {
	const accent = fill(set, set.brandPrimary);
	const danger = fill(set, set.danger);
	return {
		'--ui-text-muted': readableIn(set, set.textSecondary),
		'--ui-border-strong': readableIn(set, set.textMuted, 3),
		'--ui-focus': readableIn(set, set.info, 3),
		'--ui-accent': accent,
		'--ui-on-accent': textOn(set, accent),
		'--ui-accent-strong': fill(set, set.brandSecondary),
		'--ui-highlight': fill(set, set.brandAccent),
		'--ui-accent-text': readableIn(set, set.brandPrimary),
		'--ui-danger': danger,
		'--ui-on-danger': textOn(set, danger),
		'--ui-danger-text': readableIn(set, set.danger),
		'--ui-warning-text': readableIn(set, set.warning),
		'--ui-success-text': readableIn(set, set.success),
		'--ui-info-text': readableIn(set, set.info)
	};
}
