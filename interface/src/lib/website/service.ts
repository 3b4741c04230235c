// Which web service a company has: from its session when the session names a
// usable one, else from the built-in rows of the deployment.

import { derived, get } from 'svelte/store';
import { deployment } from '$lib/config/deployment';
import { setWebsiteScreens } from '$lib/access/screens';
import { tenant, type TenantContext } from '$lib/session';
import { trimmed } from '$lib/records/read';

export interface Service {
	websiteUrl: string | null;
	salesData: 'live' | 'sample';
	company: { salesMailbox: string; emailDomain: string };
}

export const NO_SERVICE: Service = { websiteUrl: null, salesData: 'sample', company: { salesMailbox: '', emailDomain: '' } };

/** An HTTPS origin and nothing more, or null. */
function httpsOrigin(value: unknown): string | null {
	if (typeof value !== 'string') return null;
	let url: URL;
	try {
		url = new URL(value.trim());
	} catch {
		return null;
	}
	const bare = url.protocol === 'https:' && url.pathname === '/' && !url.search && !url.hash && !url.username;
	return bare && !value.trim().endsWith('?') && !value.trim().endsWith('#') ? url.origin : null;
}

export function parseService(value: unknown): Service | null {
	if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
	const v = value as Record<string, unknown>;
	let websiteUrl: string | null = null;
	if (v.websiteUrl !== undefined && v.websiteUrl !== null) {
		websiteUrl = httpsOrigin(v.websiteUrl);
		if (!websiteUrl) return null;
	}
	const company = v.company && typeof v.company === 'object' ? (v.company as Record<string, unknown>) : {};
	return {
		websiteUrl,
		salesData: v.salesData === 'live' && websiteUrl ? 'live' : 'sample',
		company: { salesMailbox: trimmed(company.salesMailbox), emailDomain: trimmed(company.emailDomain).toLowerCase() }
	};
}

function builtInRow(slug: string): Service | null {
	const row = deployment.serviceRows[slug.trim().toLowerCase()];
	if (!row) return null;
	return {
		websiteUrl: row.websiteUrl,
		salesData: 'live',
		company: { salesMailbox: row.salesMailbox, emailDomain: row.emailDomain.toLowerCase() }
	};
}

export function serviceFor(context: TenantContext | null): Service {
	if (!context) return NO_SERVICE;
	return parseService(context.service) ?? builtInRow(context.tenant_slug) ?? NO_SERVICE;
}

export const tenantService = derived(tenant, serviceFor);
export const currentService = () => serviceFor(get(tenant));

export function companyName(): string {
	return get(tenant)?.branding.company_name.trim() || 'the company';
}

/** True signed out or with a website: the screen table's website switch. */
export const websiteSwitchFor = (context: TenantContext | null) => !context || serviceFor(context).websiteUrl !== null;

/** The switch as a store; the sign-in sets the screen table's switch itself, before anything starts. */
export const companyHasWebsite = derived(tenant, ($tenant) => {
	const has = websiteSwitchFor($tenant);
	setWebsiteScreens(has);
	return has;
});
