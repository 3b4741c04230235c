// The page's look: the colour mode, the user's colour theme and the company's
// provider theme, written as CSS custom properties on the document root.

import { derived, get, readable as readableStore, writable, type Readable } from 'svelte/store';
import { setNativeTheme } from '$lib/native';
import { readJson, readKey, writeKey } from './storage';
import { colourSet, kitColours, rootColours } from './kit-colours';
import { BASE_DARK, BASE_LIGHT, BRANDED_THEME_ID, DEFAULT_PRESET, PRESETS, providerTheme, type ColourSet, type ColourTheme } from './tables';

export type ColourMode = 'light' | 'dark' | 'system';

const MODE_KEY = 'theme-mode';
const NAME_KEY = 'active-theme-name';
const CUSTOM_KEY = 'custom-theme';
const PROVIDER_KEY = 'provider-theme';
export const CUSTOM_NAME = 'Custom';

function storedMode(): ColourMode {
	const value = readKey(MODE_KEY);
	return value === 'light' || value === 'dark' ? value : 'system';
}

function isColourTheme(value: unknown): value is ColourTheme {
	const theme = value as ColourTheme | null;
	return (
		!!theme &&
		typeof theme === 'object' &&
		typeof theme.name === 'string' &&
		!!theme.light &&
		typeof theme.light === 'object' &&
		!!theme.dark &&
		typeof theme.dark === 'object'
	);
}

/** `theme` holding only colours: a value that is none (kept by an older version, say) comes from the base sets. */
function coloursOnly(theme: ColourTheme): ColourTheme {
	return { name: theme.name, light: colourSet(theme.light, BASE_LIGHT), dark: colourSet(theme.dark, BASE_DARK) };
}

function storedCustomTheme(): ColourTheme | null {
	const value = readJson(CUSTOM_KEY, 'custom theme');
	return isColourTheme(value) ? coloursOnly(value) : null;
}

const systemQuery = () => (typeof window !== 'undefined' && window.matchMedia ? window.matchMedia('(prefers-color-scheme: dark)') : null);

/** Whether the system prefers dark, followed while anybody listens. */
export const systemDark: Readable<boolean> = readableStore(systemQuery()?.matches ?? false, (set) => {
	const query = systemQuery();
	if (!query) return;
	set(query.matches);
	const changed = (event: MediaQueryListEvent) => set(event.matches);
	query.addEventListener('change', changed);
	return () => query.removeEventListener('change', changed);
});

export const colourMode = writable<ColourMode>(storedMode());
export const resolvedMode = derived([colourMode, systemDark], ([$mode, $dark]) => ($mode === 'system' ? ($dark ? 'dark' : 'light') : $mode));

export function setColourMode(mode: ColourMode): void {
	colourMode.set(mode);
	writeKey(MODE_KEY, mode);
}

export function cycleColourMode(): void {
	const mode = get(colourMode);
	if (mode === 'system') setColourMode(get(resolvedMode) === 'dark' ? 'light' : 'dark');
	else setColourMode(mode === 'light' ? 'dark' : 'system');
}

const nameStore = writable(readKey(NAME_KEY) ?? DEFAULT_PRESET.name);
const customStore = writable<ColourTheme | null>(storedCustomTheme());

/** Setting the stores writes their keys; a null custom theme removes its key. */
export const activeThemeName = {
	subscribe: nameStore.subscribe,
	set(name: string) {
		nameStore.set(name);
		writeKey(NAME_KEY, name);
	}
};
export const customTheme = {
	subscribe: customStore.subscribe,
	set(theme: ColourTheme | null) {
		customStore.set(theme);
		writeKey(CUSTOM_KEY, theme === null ? null : JSON.stringify(theme));
	}
};

export const activeTheme = derived([nameStore, customStore], ([$name, $custom]): ColourTheme => {
	if ($name === CUSTOM_NAME && $custom) return $custom;
	return PRESETS.find((preset) => preset.name === $name) ?? DEFAULT_PRESET;
});

export const currentColours = derived([activeTheme, resolvedMode], ([$theme, $mode]) => ($mode === 'dark' ? $theme.dark : $theme.light));

export function choosePreset(preset: ColourTheme): void {
	activeThemeName.set(preset.name);
	customTheme.set(null);
}

export function saveCustomTheme(theme: ColourTheme): void {
	customTheme.set(coloursOnly(theme));
	activeThemeName.set(CUSTOM_NAME);
}

// The colour set on the page now, so a company's brand colours can be laid over it.
let shown: ColourSet = BASE_LIGHT;

function writeColours(set: ColourSet, dark: boolean): void {
	shown = colourSet(set, dark ? BASE_DARK : BASE_LIGHT);
	const root = document.documentElement;
	for (const [property, value] of Object.entries({ ...rootColours(shown), ...kitColours(shown) })) root.style.setProperty(property, value);
}

export function applyColours(set: ColourSet, dark: boolean): void {
	const root = document.documentElement;
	root.dataset.theme = dark ? 'dark' : 'light';
	root.classList.toggle('dark', dark);
	try {
		setNativeTheme(set.bgPrimary, !dark);
	} catch (error) {
		console.error('Failed to sync native theme:', error);
	}
	writeColours(set, dark);
}

/** A company's own brand colours over the page's theme, made readable as the theme's are. */
export function applyBrandColours(brandPrimary: string, brandSecondary: string, brandAccent: string): void {
	writeColours({ ...shown, brandPrimary, brandSecondary, brandAccent }, document.documentElement.classList.contains('dark'));
}

// The provider theme last applied, written again at every change of mode.
let providerId = readKey(PROVIDER_KEY) ?? BRANDED_THEME_ID;

export function applyProviderTheme(id: string): void {
	const theme = providerTheme(id);
	const dark = get(resolvedMode) === 'dark';
	const root = document.documentElement;
	root.dataset.provider = id;
	applyColours(dark ? theme.dark : theme.light, dark);
	const properties: Record<string, string> = {
		'--sidebar-bg': theme.sidebar.background,
		'--sidebar-bg-hover': theme.sidebar.backgroundHover,
		'--sidebar-bg-active': theme.sidebar.backgroundActive,
		'--sidebar-text': theme.sidebar.text,
		'--sidebar-text-muted': theme.sidebar.textMuted,
		'--sidebar-border': theme.sidebar.border,
		'--glass-bg': dark ? theme.glass.backgroundDark : theme.glass.background,
		'--glass-blur': theme.glass.blur,
		'--glass-border': dark ? theme.glass.borderDark : theme.glass.border,
		'--glass-shadow': theme.glass.shadow,
		'--radius-sm': theme.radius.sm,
		'--radius-md': theme.radius.md,
		'--radius-lg': theme.radius.lg,
		'--radius-xl': theme.radius.xl,
		'--radius-full': theme.radius.full,
		'--shadow-sm': theme.shadows.sm,
		'--shadow-md': theme.shadows.md,
		'--shadow-lg': theme.shadows.lg,
		'--shadow-xl': theme.shadows.xl
	};
	for (const [property, value] of Object.entries(properties)) root.style.setProperty(property, value);
	providerId = id;
	writeKey(PROVIDER_KEY, id);
}

// The colours and mode on show, one store for both writers below: its
// subscribers run in the order they subscribed, so the provider theme,
// started second, writes after the user's colours at every change of mode.
const shownColours = derived([currentColours, resolvedMode], (pair) => pair);

/** Applies the user's colours now and on every change; returns the stop function. */
export function startTheme(): () => void {
	return shownColours.subscribe(([set, mode]) => applyColours(set, mode === 'dark'));
}

/** Applies the remembered provider theme now and at every change of the resolved mode; started after `startTheme`. */
export function startProviderTheme(): () => void {
	let applied: string | undefined;
	return shownColours.subscribe(([, mode]) => {
		if (mode === applied) return;
		applied = mode;
		applyProviderTheme(providerId);
	});
}
