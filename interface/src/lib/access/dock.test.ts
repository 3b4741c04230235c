import { get } from 'svelte/store';
import { afterEach, describe, expect, it } from 'vitest';
import { ROLES } from './roles';
import { setWebsiteScreens } from './screens';
import { defaultDock, dockChoices, resolveDock } from './dock';
import { dockCustomised, dockTabs, loadStandardDock, setUserDock, standardDock, setStandardDock } from '$lib/layout/dock-store';
import { tenant, type TenantContext } from '$lib/session';

const labels = (entries: { label: string }[]) => entries.map((e) => e.label);

afterEach(() => {
	setWebsiteScreens(true);
	tenant.set(null);
	localStorage.clear();
});

describe('dock', () => {
	it.each([
		['sales', ['Activity', 'People', 'Roof Designer', 'Quotes']],
		['engineer', ['Home', 'Jobs', 'Camera', '2D Plan Editor', 'Gallery']],
		['subcontractor', ['Jobs', 'Camera', 'Gallery', 'Forms']],
		['admin', ['Activity', 'Jobs', 'Automations', 'Analytics']],
		// Aliases take the bar of the role they stand for.
		['owner', ['Activity', 'Jobs', 'Automations', 'Analytics']],
		['contractor', ['Jobs', 'Camera', 'Gallery', 'Forms']],
		['manager', ['Home', '2D Plan Editor']],
		['customer', []]
	])('%s starts with its default bar', (role, expected) => {
		expect(labels(defaultDock(role))).toEqual(expected);
	});

	it('never offers more than five buttons', () => {
		for (const role of ROLES) {
			expect(
				resolveDock(
					role,
					dockChoices(role).map((e) => e.path),
					null
				).length
			).toBeLessThanOrEqual(5);
			expect(defaultDock(role).length).toBeLessThanOrEqual(5);
		}
	});

	it('offers an admin the office job list as "Field jobs" in place of his own list', () => {
		const choices = dockChoices('admin');
		expect(choices.find((e) => e.path === '/admin/jobs')?.label).toBe('Field jobs');
		expect(choices.some((e) => e.path === '/jobs' || e.path === '/documents')).toBe(false);
	});

	it('falls back from an own bar no longer allowed to the standard bar, then to the default', () => {
		setWebsiteScreens(false);
		expect(labels(resolveDock('sales', ['/roof', '/quotes'], ['/calls', '/people', '/calls']))).toEqual(['Calls', 'People']);
		expect(labels(resolveDock('sales', ['/roof'], ['/jobs']))).toEqual(['Activity', 'People']);
	});

	it('follows the signed-in user, his own bar and the standard bar', () => {
		expect(get(dockTabs)).toEqual([]);
		tenant.set({ user_id: 'u1', user_role: 'sales' } as TenantContext);
		expect(labels(get(dockTabs))).toEqual(['Activity', 'People', 'Roof Designer', 'Quotes']);
		setStandardDock('sales', ['/calendar', '/people']);
		expect(labels(get(standardDock))).toEqual(['Calendar', 'People']);
		expect(get(dockCustomised)).toBe(false);
		expect(setUserDock('u1', 'sales', ['/calls'])).toBe(true);
		expect(localStorage.getItem('kowa-dock:u1:sales')).toBe('["/calls"]');
		expect([labels(get(dockTabs)), get(dockCustomised)]).toEqual([['Calls'], true]);
		setUserDock('u1', 'sales', []);
		expect(localStorage.getItem('kowa-dock:u1:sales')).toBeNull();
		localStorage.setItem('kowa-dock-standard:sales', '{broken');
		setStandardDock('sales', []);
		expect(labels(get(dockTabs))).toEqual(['Activity', 'People', 'Roof Designer', 'Quotes']);
	});
});

describe('standard bar from the website', () => {
	const failing = async () => {
		throw new Error('The website answered 500');
	};
	it.each<[string, (m: string, p: string) => Promise<unknown>, string | null]>([
		['keeps its texts', async () => ({ tabs: ['/people', 7, '/calendar'] }), '["/people","/calendar"]'],
		['an empty list removes it', async () => ({ tabs: [] }), null],
		['a failure leaves it', failing, '["/calls"]'],
		['an answer that is no object leaves it', async () => ['/people'], '["/calls"]'],
		['tabs that are no list leave it', async () => ({ tabs: '/people' }), '["/calls"]']
	])('%s', async (_, answer, kept) => {
		localStorage.setItem('kowa-dock-standard:sales', '["/calls"]');
		await loadStandardDock('sales', answer);
		expect(localStorage.getItem('kowa-dock-standard:sales')).toBe(kept);
	});
});
