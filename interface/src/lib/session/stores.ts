// Who is signed in, and to which company: read by every screen.

import { derived, writable } from 'svelte/store';
import { isAdminRole } from '$lib/access/roles';
import type { OfflineIdentity, TenantContext } from './types';

export const tenant = writable<TenantContext | null>(null);
export const isAuthenticated = derived(tenant, ($tenant) => $tenant !== null);
/** The identity chosen on the sign-in page to open saved plans while signed out. */
export const offlineSurveys = writable<OfflineIdentity | null>(null);
/** The role the survey screens go by, signed in or offline. */
export const surveyRole = derived([tenant, offlineSurveys], ([$tenant, $offline]) => $tenant?.user_role ?? $offline?.user_role ?? null);
export const isAdmin = derived(tenant, ($tenant) => isAdminRole($tenant?.user_role));
/** Whether the page's own cloud session has a user. */
export const webviewSignedIn = writable(false);
/** Why the page's own cloud session is missing, or null. */
export const webviewAuthError = writable<string | null>(null);
/** Shown once by the sign-in page after a forced sign-out. */
export const signedOutNotice = writable<string | null>(null);
