import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { BASE_DARK, BASE_LIGHT } from '$lib/theme/tables';
import { contrast, readable } from './contrast';

/** The tokens of one block of tokens.css (`:root {` or `:root.dark {`). */
// Vitest runs in the interface folder and hands CSS imports over empty.
const css = readFileSync('src/lib/ui/tokens.css', 'utf8');

function tokens(selector: string): Record<string, string> {
	const block = css.slice(css.indexOf(`${selector} {`));
	const body = block.slice(0, block.indexOf('}'));
	return Object.fromEntries([...body.matchAll(/--ui-([\w-]+):\s*(#[0-9a-f]+);/g)].map((m) => [m[1], m[2]]));
}

const THEMES = {
	light: { tokens: tokens(':root'), theme: BASE_LIGHT },
	dark: { tokens: tokens(':root.dark'), theme: BASE_DARK }
};

// [mode, foreground, background, least ratio, figure]: text 4.5:1, control
// edges and focus rings 3:1, on the kit's surfaces, the theme's own and the
// window's.
const PAIRS: [keyof typeof THEMES, string, string, number, number][] = [
	['light', 'text', 'surface', 4.5, 17.85],
	['light', 'text', 'surface-sunken', 4.5, 16.3],
	['light', 'text-muted', 'surface', 4.5, 7.58],
	['light', 'text-muted', 'surface-sunken', 4.5, 6.92],
	['light', 'accent-text', 'surface', 4.5, 7.13],
	['light', 'accent-text', 'surface-sunken', 4.5, 6.51],
	// The window's own light colour, behind the sign-in page's footer link.
	['light', 'accent-text', '#f2efe8', 4.5, 6.21],
	['light', 'danger-text', 'surface-sunken', 4.5, 5.91],
	['light', 'warning-text', 'surface-sunken', 4.5, 4.58],
	['light', 'success-text', 'surface-sunken', 4.5, 4.58],
	['light', 'info-text', 'surface-sunken', 4.5, 6.12],
	['light', 'on-accent', 'accent', 4.5, 5.02],
	['light', 'on-danger', 'danger', 4.5, 6.47],
	['light', 'border-strong', 'surface-sunken', 3, 4.34],
	['light', 'focus', 'surface-sunken', 3, 6.12],
	['light', 'text-muted', 'theme:bgHover', 4.5, 6.92],
	['light', 'warning-text', 'theme:bgSecondary', 4.5, 4.8],
	['dark', 'text', 'surface', 4.5, 16.63],
	['dark', 'text', 'surface-sunken', 4.5, 14.46],
	['dark', 'text-muted', 'surface-sunken', 4.5, 5.9],
	['dark', 'accent-text', 'surface-sunken', 4.5, 8.68],
	['dark', 'danger-text', 'surface-sunken', 4.5, 5.47],
	['dark', 'warning-text', 'surface-sunken', 4.5, 9.07],
	['dark', 'success-text', 'surface-sunken', 4.5, 8.68],
	['dark', 'info-text', 'surface-sunken', 4.5, 5.95],
	['dark', 'on-accent', 'accent', 4.5, 5.02],
	['dark', 'on-danger', 'danger', 4.5, 6.47],
	['dark', 'border-strong', 'surface-sunken', 3, 4.48],
	['dark', 'focus', 'surface-sunken', 3, 5.95],
	['dark', 'text-muted', 'theme:bgPrimary', 4.5, 7.72],
	['dark', 'danger-text', 'theme:bgHover', 4.5, 5.47]
];

describe('colour tokens', () => {
	it.each(PAIRS)('%s %s on %s reaches %d:1 (%d)', (mode, fg, bg, least, figure) => {
		const { tokens, theme } = THEMES[mode];
		const colour = (name: string) =>
			name.startsWith('#') ? name : name.startsWith('theme:') ? theme[name.slice(6) as keyof typeof theme] : tokens[name];
		const ratio = contrast(colour(fg), colour(bg));
		expect(ratio).toBeGreaterThanOrEqual(least);
		expect(ratio).toBeCloseTo(figure, 2);
	});

	it('both modes define the same tokens', () => {
		expect(Object.keys(THEMES.dark.tokens).sort()).toEqual(Object.keys(THEMES.light.tokens).sort());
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
