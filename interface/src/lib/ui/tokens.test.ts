import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { kitColours, rootColours } from '$lib/theme/kit-colours';
import { BASE_DARK, BASE_LIGHT, DEFAULT_PRESET, PRESETS, PROVIDER_THEMES, WINDOW_DARK, WINDOW_LIGHT, type ColourSet } from '$lib/theme/tables';
import { contrast, readable } from './contrast';

// Vitest runs in the interface folder and hands CSS imports over empty.
const css = readFileSync('src/lib/ui/tokens.css', 'utf8');

/** The custom properties of one block of tokens.css (`:root {` or `:root.dark {`), values as written. */
function block(selector: string): Record<string, string> {
	const start = css.slice(css.indexOf(`${selector} {`));
	const body = start.slice(0, start.indexOf('}'));
	return Object.fromEntries([...body.matchAll(/(--[\w-]+):\s*([^;]+);/g)].map((m) => [m[1], m[2]]));
}

/** The kit's plain colours: each names the theme property it is. */
const PLAIN = Object.fromEntries(
	Object.entries(block(':root')).flatMap(([name, value]) => {
		const alias = /^var\((--[\w-]+)\)$/.exec(value);
		return alias ? [[name, alias[1]]] : [];
	})
);

/** Every kit colour for `set`: the readable ones as the theme writes them, the plain ones through their theme property. */
function kitTokens(set: ColourSet): Record<string, string> {
	const theme = rootColours(set);
	return { ...kitColours(set), ...Object.fromEntries(Object.entries(PLAIN).map(([name, to]) => [name, theme[to]])) };
}

describe('colour tokens', () => {
	it.each([
		['light', ':root', DEFAULT_PRESET.light],
		['dark', ':root.dark', DEFAULT_PRESET.dark]
	] as const)('the %s defaults are what the theme writes for the default preset', (_, selector, set) => {
		const sidebar = PROVIDER_THEMES[0].sidebar;
		// Prettier writes hex in lower case; the tables keep some in upper.
		const lower = (values: Record<string, string>) => Object.fromEntries(Object.entries(values).map(([name, value]) => [name, value.toLowerCase()]));
		const defaults = lower({ ...block(':root'), ...block(selector) });
		expect(defaults).toMatchObject(lower({ ...rootColours(set), ...kitColours(set) }));
		expect(defaults).toMatchObject({
			'--sidebar-bg': sidebar.background,
			'--sidebar-bg-hover': sidebar.backgroundHover,
			'--sidebar-bg-active': sidebar.backgroundActive,
			'--sidebar-text': sidebar.text,
			'--sidebar-text-muted': sidebar.textMuted,
			'--sidebar-border': sidebar.border
		});
	});
});

// Every colour set the page can show: the presets and provider themes in both
// modes, and company or custom brand colours at the edges (pale, white, black,
// a saturated mid tone) laid over both base sets.
const BRANDS = ['#fde047', '#ffffff', '#000000', '#0ea5e9', '#ef4444'];
const SETS: [string, ColourSet][] = [
	...PRESETS.flatMap((preset): [string, ColourSet][] => [
		[`${preset.name} light`, preset.light],
		[`${preset.name} dark`, preset.dark]
	]),
	...PROVIDER_THEMES.flatMap((theme): [string, ColourSet][] => [
		[`provider ${theme.id} light`, theme.light],
		[`provider ${theme.id} dark`, theme.dark]
	]),
	...BRANDS.flatMap((brand): [string, ColourSet][] =>
		[BASE_LIGHT, BASE_DARK].map((base) => [
			`brand ${brand} ${base === BASE_DARK ? 'dark' : 'light'}`,
			{ ...base, brandPrimary: brand, brandSecondary: brand, brandAccent: brand, danger: brand, info: brand, textMuted: brand }
		])
	)
];

const TEXTS = ['text', 'text-muted', 'accent-text', 'danger-text', 'warning-text', 'success-text', 'info-text'];
const EDGES = ['border-strong', 'focus'];
const BACKGROUNDS = ['page', 'surface', 'surface-sunken', 'window'];
// [foreground, background, least ratio]: text 4.5:1, control edges and focus
// rings 3:1, on every background; the text on each fill 4.5:1.
const PAIRS: [string, string, number][] = [
	...TEXTS.flatMap((text) => BACKGROUNDS.map((bg): [string, string, number] => [text, bg, 4.5])),
	...EDGES.flatMap((edge) => BACKGROUNDS.map((bg): [string, string, number] => [edge, bg, 3])),
	['on-accent', 'accent', 4.5],
	['on-danger', 'danger', 4.5],
	['#ffffff', 'accent-strong', 4.5],
	['#ffffff', 'highlight', 4.5]
];

describe.each(SETS)('the %s colours', (name, set) => {
	const tokens = kitTokens(set);
	const window = name.endsWith('dark') ? WINDOW_DARK : WINDOW_LIGHT;
	const colour = (name: string) => (name.startsWith('#') ? name : name === 'window' ? window : tokens[`--ui-${name}`]);

	it('reach AA contrast for text, fills, edges and focus rings', () => {
		const short = PAIRS.map(([fg, bg, least]) => [`${fg} on ${bg}`, contrast(colour(fg), colour(bg)), least] as const)
			.filter(([, ratio, least]) => ratio < least)
			.map(([pair, ratio]) => `${pair}: ${ratio.toFixed(2)}`);
		expect(short).toEqual([]);
	});
});

describe('readable brand colours', () => {
	const hue = (hex: string) => [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16));

	it('keeps a colour that already reads, and moves a pale one just enough, keeping its hue', () => {
		const ocean = kitColours(PRESETS.find((preset) => preset.name === 'Ocean')!.dark);
		expect(ocean['--ui-accent-text']).toBe('#0ea5e9');
		const yellow = kitColours({ ...BASE_LIGHT, brandPrimary: '#fde047' });
		const [r, , b] = hue(yellow['--ui-accent-text']);
		expect(r).toBeGreaterThan(b);
		expect(yellow['--ui-accent-text']).not.toBe(BASE_LIGHT.textPrimary);
	});

	it('gives each preset its own button colour', () => {
		const accents = PRESETS.map((preset) => kitColours(preset.light)['--ui-accent']);
		expect(new Set(accents).size).toBe(PRESETS.length);
	});
});

describe('contrast', () => {
	it.each([
		['#000000', '#ffffff', 21],
		['#fff', '#fff', 1],
		['#22c55e', '#ffffff', 2.28],
		['#94a3b8', '#ffffff', 2.56]
	])('%s on %s is %d:1', (a, b, figure) => {
		expect(contrast(a, b)).toBeCloseTo(figure, 2);
		expect(contrast(b, a)).toBeCloseTo(figure, 2);
	});

	it('refuses a text that is no colour', () => {
		expect(() => contrast('red', '#fff')).toThrow('Not a colour: red');
	});

	it('keeps a readable colour and darkens an unreadable one just enough', () => {
		expect(readable('#475569', '#ffffff', '#0f172a')).toBe('#475569');
		const darker = readable('#94a3b8', '#ffffff', '#0f172a');
		expect(contrast(darker, '#ffffff')).toBeGreaterThanOrEqual(4.5);
		expect(darker).not.toBe('#0f172a');
	});
});
