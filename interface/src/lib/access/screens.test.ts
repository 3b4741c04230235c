import { afterEach, describe, expect, it } from 'vitest';
import { ROLES, normaliseRole, roleLabel, hasPermission, isAdminRole } from './roles';
import { SCREENS, automationSections, canOpen, canSee, homePath, leadLink, screenForPath, setWebsiteScreens } from './screens';
import { approvalFromProfile, canOpenWithApproval, isCheckingSubcontractor, landingPath } from './approval';

afterEach(() => setWebsiteScreens(true));

const visible = (role: string) => SCREENS.filter((screen) => canSee(role, screen)).sort();

describe('screens of each role', () => {
	const expected: Record<string, string[]> = {
		customer: [],
		subcontractor: [
			'activity',
			'calendar',
			'camera',
			'colleagues',
			'dashboard',
			'documents',
			'forms',
			'jobs',
			'photo_settings',
			'photos',
			'settings',
			'test_results'
		],
		engineer: [
			'activity',
			'automations',
			'calendar',
			'camera',
			'colleagues',
			'dashboard',
			'debug',
			'documents',
			'forms',
			'jobs',
			'laser_settings',
			'photo_settings',
			'photos',
			'settings',
			'surveys',
			'test_results',
			'tutorials'
		],
		sales: [
			'activity',
			'analytics',
			'calendar',
			'calls',
			'colleagues',
			'customers',
			'dashboard',
			'dialler',
			'dialler_settings',
			'email_inbox',
			'leads',
			'people',
			'quotes',
			'roof',
			'settings',
			'tutorials'
		],
		staff: ['activity', 'calendar', 'colleagues', 'dashboard', 'debug', 'email_inbox', 'settings', 'test_results', 'tutorials'],
		manager: ['activity', 'calendar', 'colleagues', 'dashboard', 'email_inbox', 'laser_settings', 'settings', 'surveys', 'test_results', 'tutorials'],
		admin: [...SCREENS].sort(),
		super_admin: [...SCREENS].sort()
	};
	it.each(ROLES)('%s sees its screens and no others', (role) => {
		expect(visible(role)).toEqual(expected[role]);
	});

	it('with no web service, a sales user keeps only the screens that need none', () => {
		setWebsiteScreens(false);
		expect(visible('sales')).toEqual(['activity', 'analytics', 'calendar', 'calls', 'dashboard', 'people', 'settings']);
	});

	it('reads aliases and refuses unknown or empty roles', () => {
		expect(visible('owner')).toEqual(expected.admin);
		expect(visible('contractor')).toEqual(expected.subcontractor);
		expect(visible('wizard')).toEqual([]);
		expect(canSee('', 'dashboard')).toBe(false);
		expect([normaliseRole(undefined), roleLabel('engineer'), roleLabel('owner')]).toEqual(['customer', 'Field Engineer', 'Administrator']);
		expect([hasPermission('super_admin', 'manage_compliance'), hasPermission('admin', 'manage_compliance')]).toEqual([true, false]);
		expect([isAdminRole('owner'), isAdminRole(''), isAdminRole('manager')]).toEqual([true, false, false]);
	});
});

describe('screen of a path', () => {
	it.each([
		['/settings/debug', 'debug'],
		['/settings/debug/', 'debug'],
		['/settings/debugger', 'settings'],
		['/settingsx', null],
		['/quotes/products/7?x=1', 'products'],
		['/quotes#top', 'quotes'],
		['/admin/jobs/42', 'admin_jobs'],
		['/texts', 'activity'],
		['/nowhere', null]
	])('%s → %s', (path, screen) => {
		expect(screenForPath(path)).toBe(screen);
	});

	it('opens a path without a screen only for the roles with every screen', () => {
		expect([canOpen('admin', '/x'), canOpen('super_admin', '/x'), canOpen('manager', '/x')]).toEqual([true, true, false]);
	});

	it('links leads by whether the role sees People', () => {
		expect(leadLink('sales', 'a/b')).toBe('/people?lead=a%2Fb');
		expect(leadLink('engineer', 'a/b')).toBe('/leads/a%2Fb');
		expect([homePath('sales'), homePath('engineer')]).toEqual(['/activity', '/dashboard']);
	});

	it('gives the automation sections of the role’s permissions', () => {
		expect(automationSections('engineer').map((s) => s.id)).toEqual(['certificates', 'reviews', 'certificate_templates', 'forms']);
		expect(automationSections('super_admin')).toHaveLength(11);
		expect(automationSections('sales')).toEqual([]);
	});
});

describe('approval', () => {
	it('keeps a waiting subcontractor on the awaiting-approval screen only', () => {
		expect(canOpenWithApproval('subcontractor', 'pending', '/jobs')).toBe(false);
		expect(canOpenWithApproval('subcontractor', 'pending', '/awaiting-approval')).toBe(true);
		expect(landingPath('subcontractor', 'rejected')).toBe('/awaiting-approval');
		expect(canOpenWithApproval('subcontractor', 'approved', '/awaiting-approval')).toBe(false);
		expect(canOpenWithApproval('subcontractor', 'approved', '/jobs')).toBe(true);
		expect(canOpenWithApproval('admin', 'checking', '/awaiting-approval')).toBe(false);
		expect(isCheckingSubcontractor('contractor', 'checking')).toBe(true);
	});

	it('reads the profile document', () => {
		expect(
			approvalFromProfile({
				approvalStatus: 'rejected',
				rejectionReason: '  no insurance ',
				createdAt: { seconds: 0 },
				rejectedAt: { toDate: () => new Date('2024-05-01T10:00:00Z') }
			})
		).toEqual({
			state: 'rejected',
			rejectionReason: 'no insurance',
			submittedAt: '1970-01-01T00:00:00.000Z',
			decidedAt: '2024-05-01T10:00:00.000Z'
		});
		expect(approvalFromProfile({ approvalStatus: 'odd', rejectionReason: 'x', createdAt: 'not a date' })).toEqual({
			state: 'pending',
			rejectionReason: '',
			submittedAt: '',
			decidedAt: ''
		});
	});
});
