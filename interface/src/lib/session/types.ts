// The session as the native sign-in commands return it (snake_case, as sent).

export interface Branding {
	company_name: string;
	primary_color: string;
	secondary_color: string;
	accent_color: string;
	logo_url: string | null;
	favicon_url: string | null;
	custom_css: string | null;
}

export interface TenantContext {
	tenant_id: string;
	tenant_slug: string;
	user_id: string;
	user_email: string;
	user_role: string;
	branding: Branding;
	licensed_types?: string[];
	access_token?: string | null;
	token_expires_at?: number | null;
	refresh_token?: string | null;
	service?: unknown;
}

export interface OfflineIdentity {
	tenant_id: string;
	user_id: string;
	user_email: string;
	user_role: string;
	signed_in_at: string;
}

/** A company as the lookups return it. */
export interface CompanyRecord {
	id: string;
	name: string;
	exists: boolean;
	branding: { primary_color: string | null; secondary_color: string | null; logo_url: string | null } | null;
}

const isText = (value: unknown) => typeof value === 'string';

/** Whether a native reply is a tenant context the page can keep. */
export function isTenantContext(value: unknown): value is TenantContext {
	if (!value || typeof value !== 'object') return false;
	const v = value as Record<string, unknown>;
	const branding = v.branding as Record<string, unknown> | null | undefined;
	return (
		['tenant_id', 'tenant_slug', 'user_id', 'user_email', 'user_role'].every((key) => isText(v[key])) &&
		!!branding &&
		typeof branding === 'object' &&
		['company_name', 'primary_color', 'secondary_color', 'accent_color'].every((key) => isText(branding[key]))
	);
}
