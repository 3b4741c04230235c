import { get } from 'svelte/store';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ColourSet } from './tables';

afterEach(() => {
	localStorage.clear();
	document.documentElement.removeAttribute('style');
});

async function load(storage: Record<string, string> = {}, systemDark = false) {
	// Files share the window: start from a root without another file's properties.
	document.documentElement.removeAttribute('style');
	for (const [key, value] of Object.entries(storage)) localStorage.setItem(key, value);
	vi.spyOn(window, 'matchMedia').mockImplementation(
		(query: string) => ({ matches: systemDark, media: query, addEventListener() {}, removeEventListener() {} }) as unknown as MediaQueryList
	);
	vi.resetModules();
	return import('./store');
}

const css = (name: string) => document.documentElement.style.getPropertyValue(name);

// What each provider theme writes beside its colour set, per mode (the
// branded firm is "morvel" here).
const SHADOW_MD = '0 4px 6px -1px rgba(0, 0, 0, 0.1), 0 2px 4px -1px rgba(0, 0, 0, 0.06)';
const REST: Record<string, Record<'light' | 'dark', Record<string, string>>> = {
	morvel: {
		light: {
			'--sidebar-bg': '#0f172a',
			'--sidebar-text': '#f8fafc',
			'--glass-bg': 'rgba(255, 255, 255, 0.8)',
			'--glass-blur': '8px',
			'--glass-border': 'rgba(255, 255, 255, 0.2)',
			'--glass-shadow': '0 4px 6px -1px rgba(0, 0, 0, 0.1)',
			'--radius-sm': '0.375rem',
			'--radius-xl': '1rem',
			'--shadow-md': SHADOW_MD
		},
		dark: { '--glass-bg': 'rgba(0, 0, 0, 0.4)', '--glass-border': 'rgba(255, 255, 255, 0.1)' }
	},
	vantory: {
		light: { '--sidebar-text': '#FFFFFF', '--glass-bg': 'rgba(255, 255, 255, 0.7)', '--glass-blur': '10px', '--glass-shadow': SHADOW_MD },
		dark: { '--glass-bg': 'rgba(30, 41, 59, 0.7)', '--glass-border': 'rgba(51, 65, 85, 0.3)' }
	},
	generic: {
		light: {
			'--sidebar-bg': '#1F2937',
			'--radius-sm': '0.25rem',
			'--radius-xl': '0.75rem',
			'--radius-full': '9999px',
			'--shadow-md': '0 4px 6px -1px rgba(0, 0, 0, 0.1)',
			'--shadow-xl': '0 20px 25px -5px rgba(0, 0, 0, 0.1)'
		},
		dark: { '--glass-bg': 'rgba(31, 41, 55, 0.8)', '--glass-border': 'rgba(55, 65, 81, 0.3)' }
	}
};

/** Every colour property the theme writes, as on the page now. */
async function written(): Promise<Record<string, string>> {
	const { kitColours, rootColours } = await import('./kit-colours');
	const { BASE_LIGHT } = await import('./tables');
	return Object.fromEntries([...Object.keys(rootColours(BASE_LIGHT)), ...Object.keys(kitColours(BASE_LIGHT))].map((name) => [name, css(name)]));
}

/** What writes each colour property: its key in a colour set, and the kit's readable colours for it. */
async function colours(set: ColourSet): Promise<Record<string, string>> {
	const { kitColours, rootColours } = await import('./kit-colours');
	return { ...rootColours(set), ...kitColours(set) };
}

// Each root property a company's style may use: the colour set's key it
// carries, and its value once the Vantory theme is applied in light mode.
const ROOT: [string, keyof ColourSet | null, string][] = [
	['--brand-primary', 'brandPrimary', '#0EA5E9'],
	['--brand-secondary', 'brandSecondary', '#0284C7'],
	['--brand-accent', 'brandAccent', '#38BDF8'],
	['--bg-primary', 'bgPrimary', '#F8FAFC'],
	['--bg-secondary', 'bgSecondary', '#FFFFFF'],
	['--bg-elevated', 'bgElevated', '#FFFFFF'],
	['--bg-hover', 'bgHover', '#F1F5F9'],
	['--text-primary', 'textPrimary', '#0F172A'],
	['--text-secondary', 'textSecondary', '#475569'],
	['--text-muted', 'textMuted', '#94A3B8'],
	['--border-color', 'borderColor', '#E2E8F0'],
	['--border-hover', 'borderHover', '#CBD5E1'],
	['--color-success', 'success', '#10B981'],
	['--color-warning', 'warning', '#F59E0B'],
	['--color-danger', 'danger', '#EF4444'],
	['--color-info', 'info', '#0EA5E9'],
	['--background', 'bgPrimary', '#F8FAFC'],
	['--foreground', 'textPrimary', '#0F172A'],
	['--sidebar-bg', null, '#0F172A'],
	['--sidebar-bg-hover', null, '#1E293B'],
	['--sidebar-bg-active', null, '#334155'],
	['--sidebar-text', null, '#FFFFFF'],
	['--sidebar-text-muted', null, '#94A3B8'],
	['--sidebar-border', null, '#1E293B'],
	['--glass-bg', null, 'rgba(255, 255, 255, 0.7)'],
	['--glass-blur', null, '10px'],
	['--glass-border', null, 'rgba(255, 255, 255, 0.2)'],
	['--glass-shadow', null, SHADOW_MD],
	['--radius-sm', null, '0.375rem'],
	['--radius-md', null, '0.5rem'],
	['--radius-lg', null, '0.75rem'],
	['--radius-xl', null, '1rem'],
	['--radius-full', null, '9999px'],
	['--shadow-sm', null, '0 1px 2px 0 rgba(0, 0, 0, 0.05)'],
	['--shadow-md', null, SHADOW_MD],
	['--shadow-lg', null, '0 10px 15px -3px rgba(0, 0, 0, 0.1), 0 4px 6px -2px rgba(0, 0, 0, 0.05)'],
	['--shadow-xl', null, '0 20px 25px -5px rgba(0, 0, 0, 0.1), 0 10px 10px -5px rgba(0, 0, 0, 0.04)']
];

describe('root properties', () => {
	const read = () => Object.fromEntries(ROOT.map(([name]) => [name, css(name)]));

	it('applyColours writes each colour property from its key in the set', async () => {
		const theme = await load();
		const { BASE_LIGHT } = await import('./tables');
		// A distinct colour for every key, so no property can pass by reading another.
		const keys = Object.keys(BASE_LIGHT) as (keyof ColourSet)[];
		const set: ColourSet = Object.fromEntries(keys.map((key, i) => [key, `#0000${(i + 16).toString(16)}`])) as Record<keyof ColourSet, string>;
		theme.applyColours(set, false);
		const wanted = Object.fromEntries(ROOT.map(([name, key]) => [name, key ? set[key] : '']));
		expect(read()).toEqual(wanted);
	});

	it('applyProviderTheme writes every property it names', async () => {
		const theme = await load({ 'theme-mode': 'light' });
		theme.applyProviderTheme('vantory');
		expect(read()).toEqual(Object.fromEntries(ROOT.map(([name, , value]) => [name, value])));
	});

	it('applyBranding writes the company’s three colours over the theme', async () => {
		const theme = await load({ 'theme-mode': 'light' });
		const { applyBranding, DEFAULT_BRANDING } = await import('$lib/session/branding');
		theme.applyProviderTheme('vantory');
		applyBranding({ ...DEFAULT_BRANDING, primary_color: '#123456', secondary_color: '#654321', accent_color: '#abcdef' });
		const wanted = Object.fromEntries(ROOT.map(([name, , value]) => [name, value]));
		expect(read()).toEqual({ ...wanted, '--brand-primary': '#123456', '--brand-secondary': '#654321', '--brand-accent': '#abcdef' });
	});
});

describe('provider themes', () => {
	for (const id of Object.keys(REST)) {
		for (const mode of ['light', 'dark'] as const) {
			it(`${id} in ${mode} mode writes the kit's colours for its set, and its shapes`, async () => {
				const theme = await load({ 'theme-mode': mode });
				const provider = (await import('./tables')).providerTheme(id);
				theme.applyProviderTheme(id);
				expect(await written()).toEqual(await colours(provider[mode]));
				for (const [name, value] of Object.entries(REST[id][mode])) expect([name, css(name)]).toEqual([name, value]);
				expect(document.documentElement.dataset).toMatchObject({ provider: id, theme: mode });
				expect(localStorage.getItem('provider-theme')).toBe(id);
			});
		}
	}

	it('gives an unknown id the branded firm’s look', async () => {
		const theme = await load();
		theme.applyProviderTheme('nobody');
		expect(css('--sidebar-bg')).toBe('#0f172a');
	});
});

describe('colours on the page', () => {
	it('shows a chosen preset on the kit, and a company’s brand over the theme', async () => {
		const theme = await load({ 'theme-mode': 'light' });
		const { PRESETS } = await import('./tables');
		const ocean = PRESETS.find((preset) => preset.name === 'Ocean')!;
		const stop = theme.startTheme();
		const before = css('--ui-accent');
		theme.choosePreset(ocean);
		expect(await written()).toEqual(await colours(ocean.light));
		expect(css('--ui-accent')).not.toBe(before);
		theme.applyBrandColours('#7c3aed', '#5b21b6', '#a78bfa');
		expect([css('--ui-accent-text'), css('--bg-elevated')]).toEqual(['#7c3aed', '#ffffff']);
		stop();
	});

	it('puts the provider theme over the user’s colours at start and at every change of mode; a preset shows until the next', async () => {
		const theme = await load({ 'theme-mode': 'light', 'active-theme-name': 'Ocean', 'provider-theme': 'vantory' });
		const { PRESETS, providerTheme } = await import('./tables');
		const vantory = providerTheme('vantory');
		const rose = PRESETS.find((preset) => preset.name === 'Rose')!;
		const stops = [theme.startTheme(), theme.startProviderTheme()];
		expect(await written()).toEqual(await colours(vantory.light));
		theme.setColourMode('dark');
		expect(await written()).toEqual(await colours(vantory.dark));
		theme.choosePreset(rose);
		expect(await written()).toEqual(await colours(rose.dark));
		theme.setColourMode('light');
		expect(await written()).toEqual(await colours(vantory.light));
		stops.forEach((stop) => stop());
	});

	it('takes a value that is no colour from the base set, so a half-typed one breaks nothing', async () => {
		const theme = await load({ 'theme-mode': 'dark' });
		const { BASE_DARK } = await import('./tables');
		theme.applyColours({ ...BASE_DARK, brandPrimary: '#12', textPrimary: 'rgb(1, 2, 3)' }, true);
		expect([css('--ui-accent-text'), css('--text-primary')]).toEqual(['#22c55e', '#f8fafc']);
		theme.applyBrandColours('green', '#0ea5e9', '#06b6d4');
		expect(css('--ui-accent-text')).toBe('#22c55e');
		expect(css('--ui-accent-strong')).not.toBe(css('--ui-accent'));
	});
});

// What the theme keeps as a colour, the editor's Save Theme included: #rgb
// or #rrggbb, in either case, and nothing else.
describe('what is a colour', () => {
	it.each([
		['#abc', true],
		['#ABCDEF', true],
		['#09aF3c', true],
		['#', false],
		['#1', false],
		['#12', false],
		['#1234', false],
		['#12345', false],
		['#1234567', false],
		['#12345678', false],
		['#ggg', false],
		['abc', false],
		['123456', false],
		[' #abc', false],
		['#abc ', false],
		['#abc\n', false],
		['#fff; position: fixed', false],
		['green', false],
		['', false],
		[undefined, false]
	])('%j is a colour: %s', async (value, colour) => {
		const { isHexColour, colourSet } = await import('./kit-colours');
		const { BASE_LIGHT } = await import('./tables');
		expect(isHexColour(value)).toBe(colour);
		const set = colourSet({ ...BASE_LIGHT, brandPrimary: value as string }, { ...BASE_LIGHT, brandPrimary: '#22c55e' });
		expect(set.brandPrimary).toBe(colour ? value : '#22c55e');
	});
});

describe('colour mode and themes', () => {
	it('reads an unknown mode as system, leaving it stored', async () => {
		const theme = await load({ 'theme-mode': 'sepia' }, true);
		expect([get(theme.colourMode), get(theme.resolvedMode)]).toEqual(['system', 'dark']);
		expect(localStorage.getItem('theme-mode')).toBe('sepia');
	});

	it.each([
		['system', true, 'light'],
		['system', false, 'dark'],
		['light', false, 'dark'],
		['dark', false, 'system']
	])('cycles %s (system dark: %s) to %s', async (from, dark, to) => {
		const theme = await load({ 'theme-mode': from }, dark);
		theme.cycleColourMode();
		expect([get(theme.colourMode), localStorage.getItem('theme-mode')]).toEqual([to, to]);
	});

	it('falls back to the branded preset for an unknown name or a broken custom theme', async () => {
		const theme = await load({ 'active-theme-name': 'Nope' });
		expect(get(theme.activeTheme).name).toBe('Morvel Energy');
		const custom = await load({ 'active-theme-name': 'Custom', 'custom-theme': '{not json' });
		expect(get(custom.activeTheme).name).toBe('Morvel Energy');
		expect(localStorage.getItem('custom-theme')).toBe('{not json');
	});

	it('saves a custom theme, and a preset forgets it', async () => {
		const theme = await load();
		const ocean = (await import('./tables')).PRESETS.find((p) => p.name === 'Ocean')!;
		theme.saveCustomTheme({ ...ocean, name: 'Custom' });
		expect([localStorage.getItem('active-theme-name'), get(theme.currentColours).brandPrimary]).toEqual(['Custom', '#0ea5e9']);
		theme.choosePreset(ocean);
		expect([localStorage.getItem('active-theme-name'), localStorage.getItem('custom-theme')]).toEqual(['Ocean', null]);
	});
});
