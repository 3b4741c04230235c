// The session store: who is signed in, to which company, and the operations
// that change it.

export * from './stores';
export * from './session';
export { maskEmail } from './mask';
export { installFeatures, type Feature, type SignedIn } from './lifecycle';
export { onNews, announceNews } from './news';
export { applyBranding, DEFAULT_BRANDING, getProviderIdForTenant, showScreenTitle } from './branding';
export type { Branding, CompanyRecord, OfflineIdentity, TenantContext } from './types';
