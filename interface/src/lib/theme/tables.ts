// The page's colours as data: base colour sets, presets, provider themes and
// the editor's quick colours.

import { deployment } from '$lib/config/deployment';

export interface ColourSet {
	brandPrimary: string;
	brandSecondary: string;
	brandAccent: string;
	bgPrimary: string;
	bgSecondary: string;
	bgElevated: string;
	bgHover: string;
	textPrimary: string;
	textSecondary: string;
	textMuted: string;
	borderColor: string;
	borderHover: string;
	success: string;
	warning: string;
	danger: string;
	info: string;
}

export interface ColourTheme {
	name: string;
	light: ColourSet;
	dark: ColourSet;
}

export interface ProviderTheme {
	id: string;
	name: string;
	description: string;
	light: ColourSet;
	dark: ColourSet;
	sidebar: {
		background: string;
		backgroundHover: string;
		backgroundActive: string;
		text: string;
		textMuted: string;
		border: string;
	};
	glass: { background: string; backgroundDark: string; blur: string; border: string; borderDark: string; shadow: string };
	radius: { sm: string; md: string; lg: string; xl: string; full: string };
	shadows: { sm: string; md: string; lg: string; xl: string };
}

/** A colour set from its four rows: brand, backgrounds, texts, borders, statuses. */
function colours(brand: string[], bg: string[], text: string[], border: string[], status: string[]): ColourSet {
	const [brandPrimary, brandSecondary, brandAccent] = brand;
	const [bgPrimary, bgSecondary, bgElevated, bgHover] = bg;
	const [textPrimary, textSecondary, textMuted] = text;
	const [borderColor, borderHover] = border;
	const [success, warning, danger, info] = status;
	return {
		brandPrimary,
		brandSecondary,
		brandAccent,
		bgPrimary,
		bgSecondary,
		bgElevated,
		bgHover,
		textPrimary,
		textSecondary,
		textMuted,
		borderColor,
		borderHover,
		success,
		warning,
		danger,
		info
	};
}

/** The window's own colours, which app.html paints before any style sheet arrives. */
export const WINDOW_LIGHT = '#f2efe8';
export const WINDOW_DARK = '#0a0a0a';

const BASE_STATUS = ['#22c55e', '#f59e0b', '#ef4444', '#3b82f6'];
const GREEN = ['#22c55e', '#16a34a', '#10B981'];

export const BASE_LIGHT = colours(GREEN, ['#ffffff', '#f8fafc', '#ffffff', '#f1f5f9'], ['#0f172a', '#475569', '#64748b'], ['#e2e8f0', '#cbd5e1'], BASE_STATUS);
export const BASE_DARK = colours(GREEN, ['#0a0a0a', '#141414', '#1a1a1a', '#262626'], ['#f8fafc', '#94a3b8', '#64748b'], ['#27272a', '#3f3f46'], BASE_STATUS);

function preset(name: string, [brandPrimary, brandSecondary, brandAccent]: string[]): ColourTheme {
	const brand = { brandPrimary, brandSecondary, brandAccent };
	return { name, light: { ...BASE_LIGHT, ...brand }, dark: { ...BASE_DARK, ...brand } };
}

export const PRESETS: readonly ColourTheme[] = [
	preset(deployment.brandedFirm.tradingName, GREEN),
	preset('Halvern', ['#7c3aed', '#5b21b6', '#a78bfa']),
	preset('Ocean', ['#0ea5e9', '#0284c7', '#06b6d4']),
	preset('Sunset', ['#f97316', '#ea580c', '#fb923c']),
	preset('Rose', ['#e11d48', '#be123c', '#fb7185'])
];

export const DEFAULT_PRESET = PRESETS[0];

const SHADOW_SM = '0 1px 2px 0 rgba(0, 0, 0, 0.05)';
const SHADOW_MD_1 = '0 4px 6px -1px rgba(0, 0, 0, 0.1)';
const SHADOW_LG_1 = '0 10px 15px -3px rgba(0, 0, 0, 0.1)';
const SHADOW_XL_1 = '0 20px 25px -5px rgba(0, 0, 0, 0.1)';
const SHADOWS = {
	sm: SHADOW_SM,
	md: `${SHADOW_MD_1}, 0 2px 4px -1px rgba(0, 0, 0, 0.06)`,
	lg: `${SHADOW_LG_1}, 0 4px 6px -2px rgba(0, 0, 0, 0.05)`,
	xl: `${SHADOW_XL_1}, 0 10px 10px -5px rgba(0, 0, 0, 0.04)`
};
const RADIUS = { sm: '0.375rem', md: '0.5rem', lg: '0.75rem', xl: '1rem', full: '9999px' };

export const VANTORY_THEME_ID = 'vantory';
export const GENERIC_THEME_ID = 'generic';

export const PROVIDER_THEMES: readonly ProviderTheme[] = [
	{
		id: deployment.brandedFirm.themeId,
		name: deployment.brandedFirm.tradingName,
		description: 'Bold green energy brand with dark sidebar',
		light: colours(GREEN, ['#ffffff', '#f8fafc', '#ffffff', '#f1f5f9'], ['#0f172a', '#64748b', '#94a3b8'], ['#e2e8f0', '#cbd5e1'], BASE_STATUS),
		dark: BASE_DARK,
		sidebar: {
			background: '#0f172a',
			backgroundHover: '#1e293b',
			backgroundActive: '#334155',
			text: '#f8fafc',
			textMuted: '#94a3b8',
			border: '#1e293b'
		},
		glass: {
			background: 'rgba(255, 255, 255, 0.8)',
			backgroundDark: 'rgba(0, 0, 0, 0.4)',
			blur: '8px',
			border: 'rgba(255, 255, 255, 0.2)',
			borderDark: 'rgba(255, 255, 255, 0.1)',
			shadow: SHADOW_MD_1
		},
		radius: RADIUS,
		shadows: SHADOWS
	},
	{
		id: VANTORY_THEME_ID,
		name: 'Vantory',
		description: 'Clean glassmorphism with teal accents',
		light: colours(
			['#0EA5E9', '#0284C7', '#38BDF8'],
			['#F8FAFC', '#FFFFFF', '#FFFFFF', '#F1F5F9'],
			['#0F172A', '#475569', '#94A3B8'],
			['#E2E8F0', '#CBD5E1'],
			['#10B981', '#F59E0B', '#EF4444', '#0EA5E9']
		),
		dark: colours(
			['#0EA5E9', '#0284C7', '#38BDF8'],
			['#0F172A', '#1E293B', '#334155', '#475569'],
			['#F8FAFC', '#CBD5E1', '#64748B'],
			['#334155', '#475569'],
			['#10B981', '#F59E0B', '#EF4444', '#0EA5E9']
		),
		sidebar: {
			background: '#0F172A',
			backgroundHover: '#1E293B',
			backgroundActive: '#334155',
			text: '#FFFFFF',
			textMuted: '#94A3B8',
			border: '#1E293B'
		},
		glass: {
			background: 'rgba(255, 255, 255, 0.7)',
			backgroundDark: 'rgba(30, 41, 59, 0.7)',
			blur: '10px',
			border: 'rgba(255, 255, 255, 0.2)',
			borderDark: 'rgba(51, 65, 85, 0.3)',
			shadow: SHADOWS.md
		},
		radius: RADIUS,
		shadows: SHADOWS
	},
	{
		id: GENERIC_THEME_ID,
		name: 'Professional',
		description: 'Neutral professional theme for generic backends',
		light: colours(
			['#6366F1', '#4F46E5', '#818CF8'],
			['#FFFFFF', '#F9FAFB', '#FFFFFF', '#F3F4F6'],
			['#111827', '#6B7280', '#9CA3AF'],
			['#E5E7EB', '#D1D5DB'],
			['#10B981', '#F59E0B', '#EF4444', '#6366F1']
		),
		dark: colours(
			['#818CF8', '#6366F1', '#A5B4FC'],
			['#111827', '#1F2937', '#374151', '#4B5563'],
			['#F9FAFB', '#D1D5DB', '#9CA3AF'],
			['#374151', '#4B5563'],
			['#10B981', '#F59E0B', '#EF4444', '#818CF8']
		),
		sidebar: {
			background: '#1F2937',
			backgroundHover: '#374151',
			backgroundActive: '#4B5563',
			text: '#F9FAFB',
			textMuted: '#9CA3AF',
			border: '#374151'
		},
		glass: {
			background: 'rgba(255, 255, 255, 0.8)',
			backgroundDark: 'rgba(31, 41, 55, 0.8)',
			blur: '8px',
			border: 'rgba(255, 255, 255, 0.2)',
			borderDark: 'rgba(55, 65, 81, 0.3)',
			shadow: SHADOW_MD_1
		},
		radius: { sm: '0.25rem', md: '0.375rem', lg: '0.5rem', xl: '0.75rem', full: '9999px' },
		shadows: { sm: SHADOW_SM, md: SHADOW_MD_1, lg: SHADOW_LG_1, xl: SHADOW_XL_1 }
	}
];

export const BRANDED_THEME_ID = deployment.brandedFirm.themeId;

export function providerTheme(id: string | null | undefined): ProviderTheme {
	return PROVIDER_THEMES.find((theme) => theme.id === id) ?? PROVIDER_THEMES[0];
}

export const QUICK_COLOURS: readonly { name: string; colours: [string, string, string] }[] = [
	{ name: 'Green', colours: ['#22c55e', '#16a34a', '#10B981'] },
	{ name: 'Blue', colours: ['#3b82f6', '#2563eb', '#06b6d4'] },
	{ name: 'Purple', colours: ['#7c3aed', '#5b21b6', '#a78bfa'] },
	{ name: 'Orange', colours: ['#f97316', '#ea580c', '#fb923c'] },
	{ name: 'Pink', colours: ['#ec4899', '#be185d', '#f472b6'] },
	{ name: 'Red', colours: ['#ef4444', '#dc2626', '#f87171'] },
	{ name: 'Teal', colours: ['#14b8a6', '#0d9488', '#2dd4bf'] },
	{ name: 'Indigo', colours: ['#6366f1', '#4f46e5', '#818cf8'] }
];
