import { get } from 'svelte/store';
import { afterEach, describe, expect, it, vi } from 'vitest';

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

// Every property each provider theme writes, per mode, as the deployment's
// colour tables give them (the branded firm is "morvel" here).
const PROVIDERS: Record<string, Record<'light' | 'dark', string[]>> = {
	morvel: {
		light: ['#22c55e', '#16a34a', '#10B981', '#ffffff', '#f8fafc', '#ffffff', '#f1f5f9', '#0f172a', '#64748b', '#94a3b8', '#e2e8f0', '#cbd5e1', '#22c55e', '#f59e0b', '#ef4444', '#3b82f6'],
		dark: ['#22c55e', '#16a34a', '#10B981', '#0a0a0a', '#141414', '#1a1a1a', '#262626', '#f8fafc', '#94a3b8', '#64748b', '#27272a', '#3f3f46', '#22c55e', '#f59e0b', '#ef4444', '#3b82f6']
	},
	vantory: {
		light: ['#0EA5E9', '#0284C7', '#38BDF8', '#F8FAFC', '#FFFFFF', '#FFFFFF', '#F1F5F9', '#0F172A', '#475569', '#94A3B8', '#E2E8F0', '#CBD5E1', '#10B981', '#F59E0B', '#EF4444', '#0EA5E9'],
		dark: ['#0EA5E9', '#0284C7', '#38BDF8', '#0F172A', '#1E293B', '#334155', '#475569', '#F8FAFC', '#CBD5E1', '#64748B', '#334155', '#475569', '#10B981', '#F59E0B', '#EF4444', '#0EA5E9']
	},
	generic: {
		light: ['#6366F1', '#4F46E5', '#818CF8', '#FFFFFF', '#F9FAFB', '#FFFFFF', '#F3F4F6', '#111827', '#6B7280', '#9CA3AF', '#E5E7EB', '#D1D5DB', '#10B981', '#F59E0B', '#EF4444', '#6366F1'],
		dark: ['#818CF8', '#6366F1', '#A5B4FC', '#111827', '#1F2937', '#374151', '#4B5563', '#F9FAFB', '#D1D5DB', '#9CA3AF', '#374151', '#4B5563', '#10B981', '#F59E0B', '#EF4444', '#818CF8']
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
