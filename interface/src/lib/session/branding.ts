// The company's look on the page: colours, title, icon and its own style.

import { deployment } from '$lib/config/deployment';
import { applyBrandColours } from '$lib/theme/store';
import { BRANDED_THEME_ID, VANTORY_THEME_ID } from '$lib/theme/tables';
import type { Branding } from './types';

/** The product's own look, put back at sign-out. */
export const DEFAULT_BRANDING: Branding = {
	company_name: 'Solvaro',
	primary_color: '#22c55e',
	secondary_color: '#1f2937',
	accent_color: '#f59e0b',
	logo_url: null,
	favicon_url: null,
	custom_css: null
};

// The title of the signed-in screen on show, if any: the company's name
// stands in for it only while no such screen names the page.
let screenTitle: string | null = null;

/** Names the page after the signed-in screen on show; null once none shows. */
export function showScreenTitle(title: string | null): void {
	screenTitle = title;
	if (title !== null) document.title = title;
}

export function applyBranding(branding: Branding): void {
	applyBrandColours(branding.primary_color, branding.secondary_color, branding.accent_color);
	document.title = screenTitle ?? branding.company_name;
	if (branding.favicon_url) {
		document.querySelector<HTMLLinkElement>('link[rel="icon"]')?.setAttribute('href', branding.favicon_url);
	}
	if (branding.custom_css) {
		let style = document.getElementById('tenant-custom-css');
		if (!style) {
			style = document.createElement('style');
			style.id = 'tenant-custom-css';
			document.head.append(style);
		}
		// Text, never markup: a company's style cannot add elements to the page.
		style.textContent = branding.custom_css;
	}
}

const PROVIDER_BY_SLUG: Record<string, string> = {
	vantory: VANTORY_THEME_ID,
	'vantory-demo': VANTORY_THEME_ID,
	'vantory-test': VANTORY_THEME_ID,
	morvel: BRANDED_THEME_ID,
	'morvel-demo': BRANDED_THEME_ID,
	default: BRANDED_THEME_ID,
	[deployment.brandedFirm.slug]: BRANDED_THEME_ID
};

export function getProviderIdForTenant(slug: string): string {
	const key = slug.trim().toLowerCase();
	if (key in PROVIDER_BY_SLUG) return PROVIDER_BY_SLUG[key];
	if (key.includes('vantory')) return VANTORY_THEME_ID;
	return BRANDED_THEME_ID;
}
