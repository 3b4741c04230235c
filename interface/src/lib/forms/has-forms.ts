// Whether the sidebar shows "Forms": signed in, with a website, a role that
// can see forms, and at least one form listed. Asked again whenever the user,
// tenant or website switch changes; an answer for an earlier one is dropped.

import { derived, readable, type Readable } from 'svelte/store';
import { canSee } from '$lib/access/screens';
import { tenant } from '$lib/session/stores';
import { companyHasWebsite } from '$lib/website/service';
import { formsClient } from './client';

export interface FormsAudience {
	tenantId: string;
	userId: string;
	role: string;
	hasWebsite: boolean;
}

export function hasFormsStore(audience: Readable<FormsAudience | null>, listForms: () => Promise<{ forms: unknown[] }>): Readable<boolean> {
	return readable(false, (set) => {
		let asked = 0;
		let lastKey: string | null = null;
		const stop = audience.subscribe((who) => {
			const key = who && JSON.stringify(who);
			if (key === lastKey) return;
			lastKey = key;
			const ask = ++asked;
			if (!who || !who.hasWebsite || !canSee(who.role, 'forms')) return set(false);
			set(false);
			listForms().then(
				({ forms }) => ask === asked && set(forms.length > 0),
				() => ask === asked && set(false)
			);
		});
		return () => {
			asked++;
			stop();
		};
	});
}

/** The signed-in user as the forms row sees them. */
export const formsAudience: Readable<FormsAudience | null> = derived([tenant, companyHasWebsite], ([$tenant, hasWebsite]) =>
	$tenant ? { tenantId: $tenant.tenant_id, userId: $tenant.user_id, role: $tenant.user_role, hasWebsite } : null
);

/** The app's own: the sidebar reads it. */
export const hasForms = hasFormsStore(formsAudience, () => formsClient().listForms());
