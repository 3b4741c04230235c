import { beforeEach, describe, expect, it } from 'vitest';
import { get } from 'svelte/store';
import { tenant, type TenantContext } from '$lib/session';
import { DEFAULT_BRANDING } from '$lib/session/branding';
import { CachedSalesApi } from './cached-api';
import { resetSampleSales, SALES_OVERRIDE_KEY, salesApi, salesMode, salesOverride, salesViewer, setSalesOverride } from './mode';
import { SampleSalesBackend } from '../sample/backend';

const WEBSITE = { websiteUrl: 'https://example.com', salesData: 'live' };

function signIn(role: string, service: unknown = WEBSITE, uid = `u-${role}`) {
	const context: TenantContext = {
		tenant_id: 't1',
		tenant_slug: 'nobody-here',
		user_id: uid,
		user_email: `jo.bloggs-${role}@example.com`,
		user_role: role,
		branding: DEFAULT_BRANDING,
		service
	};
	tenant.set(context);
}

beforeEach(() => {
	localStorage.clear();
	salesOverride.set(null);
	tenant.set(null);
});

describe('which back end', () => {
	// [role, service, stored override, mode]
	const cases: [string, unknown, string | null, string][] = [
		['admin', WEBSITE, null, 'live'],
		['admin', WEBSITE, 'fixtures', 'fixtures'],
		['super_admin', WEBSITE, 'fixtures', 'fixtures'],
		['sales', WEBSITE, 'fixtures', 'live'],
		['admin', { websiteUrl: 'https://example.com', salesData: 'sample' }, 'live', 'fixtures'],
		['admin', null, 'live', 'fixtures'],
		['admin', WEBSITE, 'something-else', 'live']
	];

	it.each(cases)('%s with %j and override %s reads %s', (role, service, stored, mode) => {
		signIn(role, service);
		if (stored) localStorage.setItem(SALES_OVERRIDE_KEY, stored);
		salesOverride.set(stored === 'fixtures' || stored === 'live' ? stored : null);
		expect(get(salesMode)).toBe(mode);
	});

	it('stores the choice and clears it', () => {
		setSalesOverride('fixtures');
		expect(localStorage.getItem(SALES_OVERRIDE_KEY)).toBe('fixtures');
		setSalesOverride(null);
		expect(localStorage.getItem(SALES_OVERRIDE_KEY)).toBeNull();
		expect(get(salesOverride)).toBeNull();
	});

	it('names the viewer from the e-mail, and "You" when signed out', () => {
		expect(salesViewer()).toEqual({ uid: 'signed-out', email: '', role: '', name: 'You' });
		signIn('sales');
		expect(salesViewer()).toMatchObject({ uid: 'u-sales', role: 'sales', name: 'Jo Bloggs Sales' });
	});
});

describe('the API object', () => {
	it('keeps one cached API per user in live mode and one sample back end per user until reset', () => {
		signIn('admin');
		const first = salesApi();
		expect(first).toBeInstanceOf(CachedSalesApi);
		expect(salesApi()).toBe(first);
		signIn('admin', WEBSITE, 'u-other');
		expect(salesApi()).not.toBe(first);

		setSalesOverride('fixtures');
		const sample = salesApi();
		expect(sample).toBeInstanceOf(SampleSalesBackend);
		expect(salesApi()).toBe(sample);
		resetSampleSales();
		expect(salesApi()).not.toBe(sample);
		setSalesOverride(null);
	});

	it('clears the live cache as soon as the user changes', async () => {
		signIn('admin');
		const api = salesApi() as CachedSalesApi;
		api.cache.put('people', { rows: [] });
		signIn('admin', WEBSITE, 'u-next');
		expect(api.cache.has('people')).toBe(false);
	});
});
