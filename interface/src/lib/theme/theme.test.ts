import { get } from 'svelte/store';
import { afterEach, describe, expect, it, vi } from 'vitest';

afterEach(() => {
	localStorage.clear();
	document.documentElement.removeAttribute('style');
});

async function load(storage: Record<string, string> = {}, systemDark = false) {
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
			'--ui-sidebar': '#0f172a',
			'--ui-sidebar-text': '#f8fafc',
			'--ui-glass': 'rgba(255, 255, 255, 0.8)',
			'--glass-blur': '8px',
			'--ui-glass-border': 'rgba(255, 255, 255, 0.2)',
			'--glass-shadow': '0 4px 6px -1px rgba(0, 0, 0, 0.1)',
			'--radius-sm': '0.375rem',
			'--radius-xl': '1rem',
			'--shadow-md': SHADOW_MD
		},
		dark: { '--ui-glass': 'rgba(0, 0, 0, 0.4)', '--ui-glass-border': 'rgba(255, 255, 255, 0.1)' }
	},
	vantory: {
		light: { '--ui-sidebar-text': '#FFFFFF', '--ui-glass': 'rgba(255, 255, 255, 0.7)', '--glass-blur': '10px', '--glass-shadow': SHADOW_MD },
		dark: { '--ui-glass': 'rgba(30, 41, 59, 0.7)', '--ui-glass-border': 'rgba(51, 65, 85, 0.3)' }
	},
	generic: {
		light: {
			'--ui-sidebar': '#1F2937',
			'--radius-sm': '0.25rem',
			'--radius-xl': '0.75rem',
			'--radius-full': '9999px',
			'--shadow-md': '0 4px 6px -1px rgba(0, 0, 0, 0.1)',
			'--shadow-xl': '0 20px 25px -5px rgba(0, 0, 0, 0.1)'
		},
		dark: { '--ui-glass': 'rgba(31, 41, 55, 0.8)', '--ui-glass-border': 'rgba(55, 65, 81, 0.3)' }
	}
};

/** Every kit colour property on the page now. */
async function written(): Promise<Record<string, string>> {
	const { kitColours } = await import('./kit-colours');
	const { BASE_LIGHT } = await import('./tables');
	return Object.fromEntries(Object.keys(kitColours(BASE_LIGHT)).map((name) => [name, css(name)]));
}

describe('provider themes', () => {
	for (const id of Object.keys(REST)) {
		for (const mode of ['light', 'dark'] as const) {
			it(`${id} in ${mode} mode writes the kit's colours for its set, and its shapes`, async () => {
				const theme = await load({ 'theme-mode': mode });
				const { kitColours } = await import('./kit-colours');
				const provider = (await import('./tables')).providerTheme(id);
				theme.applyProviderTheme(id);
				expect(await written()).toEqual(kitColours(provider[mode]));
				expect(css('--ui-surface')).toBe(provider[mode].bgElevated);
				for (const [name, value] of Object.entries(REST[id][mode])) expect([name, css(name)]).toEqual([name, value]);
				expect(document.documentElement.dataset).toMatchObject({ provider: id, theme: mode });
				expect(localStorage.getItem('provider-theme')).toBe(id);
			});
		}
	}

	it('gives an unknown id the branded firm’s look', async () => {
		const theme = await load();
		theme.applyProviderTheme('nobody');
		expect(css('--ui-sidebar')).toBe('#0f172a');
	});
});

describe('colours on the page', () => {
	it('shows a chosen preset on the kit, and a company’s brand over the theme', async () => {
		const theme = await load({ 'theme-mode': 'light' });
		const { PRESETS } = await import('./tables');
		const { kitColours } = await import('./kit-colours');
		const ocean = PRESETS.find((preset) => preset.name === 'Ocean')!;
		const stop = theme.startTheme();
		const before = css('--ui-accent');
		theme.choosePreset(ocean);
		expect(await written()).toEqual(kitColours(ocean.light));
		expect(css('--ui-accent')).not.toBe(before);
		theme.applyBrandColours('#7c3aed', '#5b21b6', '#a78bfa');
		expect([css('--ui-accent-text'), css('--ui-surface')]).toEqual(['#7c3aed', '#ffffff']);
		stop();
	});

	it('takes a value that is no colour from the base set, so a half-typed one breaks nothing', async () => {
		const theme = await load({ 'theme-mode': 'dark' });
		const { BASE_DARK } = await import('./tables');
		theme.applyColours({ ...BASE_DARK, brandPrimary: '#12', textPrimary: 'rgb(1, 2, 3)' }, true);
		expect([css('--ui-accent-text'), css('--ui-text')]).toEqual(['#22c55e', '#f8fafc']);
		theme.applyBrandColours('green', '#0ea5e9', '#06b6d4');
		expect(css('--ui-accent-text')).toBe('#22c55e');
		expect(css('--ui-accent-strong')).not.toBe(css('--ui-accent'));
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
