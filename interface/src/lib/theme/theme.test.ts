import { get } from 'svelte/store';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { contrast } from '$lib/ui/contrast';

afterEach(() => {
	localStorage.clear();
	document.documentElement.removeAttribute('style');
});

async function load(storage: Record<string, string> = {}, systemDark = false) {
	for (const [key, value] of Object.entries(storage)) localStorage.setItem(key, value);
	vi.spyOn(window, 'matchMedia').mockImplementation(
		(query: string) =>
			({ matches: systemDark, media: query, addEventListener() {}, removeEventListener() {} }) as unknown as MediaQueryList
	);
	vi.resetModules();
	return import('./store');
}

const css = (name: string) => document.documentElement.style.getPropertyValue(name);

// Every property each provider theme writes, per mode: the deployment's colour
// tables, with the colours used for text moved just enough to read on the
// set's backgrounds (the branded firm is "morvel" here).
const PROVIDERS: Record<string, Record<'light' | 'dark', string[]>> = {
	morvel: {
		light: ['#1a7f49', '#16a34a', '#10B981', '#ffffff', '#f8fafc', '#ffffff', '#f1f5f9', '#0f172a', '#606f86', '#5f6b7f', '#e2e8f0', '#cbd5e1', '#1a7f49', '#8e6119', '#c23b3f', '#326dcd'],
		dark: ['#22c55e', '#16a34a', '#10B981', '#0a0a0a', '#141414', '#1a1a1a', '#262626', '#f8fafc', '#94a3b8', '#828fa2', '#27272a', '#3f3f46', '#22c55e', '#f59e0b', '#f05f60', '#4e8ef7']
	},
	vantory: {
		light: ['#0e73a6', '#0284C7', '#38BDF8', '#F8FAFC', '#FFFFFF', '#FFFFFF', '#F1F5F9', '#0F172A', '#475569', '#5f6b7f', '#E2E8F0', '#CBD5E1', '#10785e', '#8e6119', '#c23b3f', '#0e73a6'],
		dark: ['#8fd4f3', '#0284C7', '#38BDF8', '#0F172A', '#1E293B', '#334155', '#475569', '#F8FAFC', '#CBD5E1', '#c4cbd4', '#334155', '#475569', '#84dabf', '#f6c36b', '#f5babc', '#8fd4f3']
	},
	generic: {
		light: ['#5b5edd', '#4F46E5', '#818CF8', '#FFFFFF', '#F9FAFB', '#FFFFFF', '#F3F4F6', '#111827', '#676e7c', '#646b79', '#E5E7EB', '#D1D5DB', '#10795d', '#8e6218', '#c33b3e', '#5b5edd'],
		dark: ['#c3c9fa', '#6366F1', '#A5B4FC', '#111827', '#1F2937', '#374151', '#4B5563', '#F9FAFB', '#D1D5DB', '#c6cad1', '#374151', '#4B5563', '#85dabe', '#f7c36b', '#f6babb', '#c3c9fa']
	}
};
const COLOUR_PROPERTIES = ['--brand-primary', '--brand-secondary', '--brand-accent', '--bg-primary', '--bg-secondary', '--bg-elevated', '--bg-hover', '--text-primary', '--text-secondary', '--text-muted', '--border-color', '--border-hover', '--color-success', '--color-warning', '--color-danger', '--color-info'];
const SHADOW_MD = '0 4px 6px -1px rgba(0, 0, 0, 0.1), 0 2px 4px -1px rgba(0, 0, 0, 0.06)';
const REST: Record<string, Record<'light' | 'dark', Record<string, string>>> = {
	morvel: {
		light: { '--sidebar-bg': '#0f172a', '--sidebar-text': '#f8fafc', '--glass-bg': 'rgba(255, 255, 255, 0.8)', '--glass-blur': '8px', '--glass-border': 'rgba(255, 255, 255, 0.2)', '--glass-shadow': '0 4px 6px -1px rgba(0, 0, 0, 0.1)', '--radius-sm': '0.375rem', '--radius-xl': '1rem', '--shadow-md': SHADOW_MD },
		dark: { '--glass-bg': 'rgba(0, 0, 0, 0.4)', '--glass-border': 'rgba(255, 255, 255, 0.1)' }
	},
	vantory: {
		light: { '--sidebar-text': '#FFFFFF', '--glass-bg': 'rgba(255, 255, 255, 0.7)', '--glass-blur': '10px', '--glass-shadow': SHADOW_MD },
		dark: { '--glass-bg': 'rgba(30, 41, 59, 0.7)', '--glass-border': 'rgba(51, 65, 85, 0.3)' }
	},
	generic: {
		light: { '--sidebar-bg': '#1F2937', '--radius-sm': '0.25rem', '--radius-xl': '0.75rem', '--radius-full': '9999px', '--shadow-md': '0 4px 6px -1px rgba(0, 0, 0, 0.1)', '--shadow-xl': '0 20px 25px -5px rgba(0, 0, 0, 0.1)' },
		dark: { '--glass-bg': 'rgba(31, 41, 55, 0.8)', '--glass-border': 'rgba(55, 65, 81, 0.3)' }
	}
};

describe('provider themes', () => {
	for (const [id, modes] of Object.entries(PROVIDERS)) {
		for (const mode of ['light', 'dark'] as const) {
			it(`${id} in ${mode} mode writes its colours and shapes`, async () => {
				const theme = await load({ 'theme-mode': mode });
				theme.applyProviderTheme(id);
				expect(COLOUR_PROPERTIES.map(css)).toEqual(modes[mode]);
				expect([css('--background'), css('--foreground')]).toEqual([modes[mode][3], modes[mode][7]]);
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

describe('readable colours', () => {
	const TEXTS = ['--brand-primary', '--text-primary', '--text-secondary', '--text-muted', '--color-success', '--color-warning', '--color-danger', '--color-info'];
	const BACKGROUNDS = ['--bg-primary', '--bg-secondary', '--bg-elevated', '--bg-hover'];
	const FILLS = [
		['--text-on-brand', '--brand-primary'],
		['--text-on-success', '--color-success'],
		['--text-on-warning', '--color-warning']
	];

	/** Every text colour against every background, and each fill's text on it, below 4.5:1. */
	function unreadable(): string[] {
		const pairs = [...TEXTS.flatMap((text) => BACKGROUNDS.map((bg) => [text, bg])), ...FILLS];
		return pairs.filter(([text, bg]) => contrast(css(text), css(bg)) < 4.5).map((pair) => pair.join(' on '));
	}

	it.each(['morvel', 'vantory', 'generic'].flatMap((id) => [[id, 'light'], [id, 'dark']]))(
		'the %s theme in %s mode writes text that reads on its backgrounds and fills',
		async (id, mode) => {
			const theme = await load({ 'theme-mode': mode });
			theme.applyProviderTheme(id);
			expect(unreadable()).toEqual([]);
		}
	);

	it('keeps white on a fill dark enough for it and turns dark text on a light one', async () => {
		const theme = await load({ 'theme-mode': 'light' });
		theme.applyProviderTheme('morvel');
		expect(css('--text-on-brand')).toBe('#ffffff');
		theme.setColourMode('dark');
		theme.applyProviderTheme('morvel');
		expect([css('--brand-primary'), css('--text-on-brand'), css('--text-on-warning')]).toEqual(['#22c55e', '#0a0a0a', '#0a0a0a']);
	});

	it('makes a pale custom colour or company brand readable, keeping its hue', async () => {
		const theme = await load({ 'theme-mode': 'light' });
		const { BASE_LIGHT } = await import('./tables');
		const yellowish = (colour: string) => parseInt(colour.slice(1, 3), 16) > parseInt(colour.slice(5, 7), 16);
		theme.applyColours({ ...BASE_LIGHT, brandPrimary: '#fde047', textMuted: '#ffffff' }, false);
		expect(unreadable()).toEqual([]);
		expect(css('--brand-primary')).not.toBe('#fde047');
		expect(yellowish(css('--brand-primary'))).toBe(true);

		theme.applyProviderTheme('morvel');
		theme.applyBrandColours('#facc15', '#1f2937', '#f59e0b');
		expect(unreadable()).toEqual([]);
		expect(yellowish(css('--brand-primary'))).toBe(true);
		expect([css('--brand-secondary'), css('--brand-accent'), css('--bg-primary')]).toEqual(['#1f2937', '#f59e0b', '#ffffff']);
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
