// Which screens each role may open: route prefixes to screen ids, the screens
// of each role, and the website switch that hides the screens a company
// without a web service cannot use.

import { get, writable } from 'svelte/store';
import { hasPermission, normaliseRole, type Role } from './roles';

// A path matches a prefix when it equals it or continues with "/"; the longest wins.
const SCREEN_PREFIXES: [string, string][] = [
	['/dashboard', 'dashboard'],
	['/tutorials', 'tutorials'],
	['/people', 'people'],
	['/analytics', 'analytics'],
	['/quotes', 'quotes'],
	['/quotes/products', 'products'],
	['/team', 'team'],
	['/calls', 'calls'],
	['/email-inbox', 'email_inbox'],
	['/whatsapp', 'activity'],
	['/texts', 'activity'],
	['/my-work', 'dashboard'],
	['/sales-jobs', 'sales_jobs'],
	['/automations', 'automations'],
	['/leads', 'leads'],
	['/customers', 'customers'],
	['/dialler', 'dialler'],
	['/settings/dialler', 'dialler_settings'],
	['/settings/calling-rules', 'dialler_settings'],
	['/roof', 'roof'],
	['/surveys', 'surveys'],
	['/settings/laser', 'laser_settings'],
	['/calendar', 'calendar'],
	['/activity', 'activity'],
	['/inbox', 'activity'],
	['/settings', 'settings'],
	['/settings/debug', 'debug'],
	['/settings/media', 'photo_settings'],
	['/settings/subcontractors', 'subcontractors'],
	['/settings/permissions-test', 'dev_tools'],
	['/jobs', 'jobs'],
	['/documents', 'documents'],
	['/camera', 'camera'],
	['/photos', 'photos'],
	['/upload', 'upload'],
	['/test-results', 'test_results'],
	['/forms', 'forms'],
	['/workflows', 'workflows'],
	['/subcontractors', 'subcontractors'],
	['/admin/jobs', 'admin_jobs'],
	['/admin/submissions', 'submissions'],
	['/admin/documents', 'admin_documents'],
	['/admin/posts', 'posts'],
	['/admin/test-admin', 'dev_tools'],
	['/admin/test-storage', 'dev_tools'],
	['/awaiting-approval', 'awaiting_approval'],
	['/colleagues', 'colleagues']
];

/** Every screen id of the table. */
export const SCREENS: readonly string[] = [...new Set(SCREEN_PREFIXES.map(([, screen]) => screen))];

const ROLE_SCREENS: Record<Role, readonly string[] | 'all'> = {
	customer: [],
	sales: [
		'dashboard',
		'people',
		'analytics',
		'calls',
		'email_inbox',
		'quotes',
		'leads',
		'customers',
		'dialler',
		'dialler_settings',
		'roof',
		'calendar',
		'activity',
		'settings',
		'tutorials',
		'colleagues'
	],
	engineer: [
		'dashboard',
		'jobs',
		'calendar',
		'activity',
		'documents',
		'camera',
		'photos',
		'photo_settings',
		'surveys',
		'laser_settings',
		'settings',
		'debug',
		'test_results',
		'forms',
		'tutorials',
		'automations',
		'colleagues'
	],
	subcontractor: [
		'dashboard',
		'jobs',
		'calendar',
		'activity',
		'documents',
		'camera',
		'photos',
		'photo_settings',
		'settings',
		'test_results',
		'forms',
		'colleagues'
	],
	manager: ['dashboard', 'calendar', 'activity', 'email_inbox', 'surveys', 'laser_settings', 'settings', 'test_results', 'tutorials', 'colleagues'],
	staff: ['dashboard', 'calendar', 'activity', 'email_inbox', 'settings', 'debug', 'test_results', 'tutorials', 'colleagues'],
	admin: 'all',
	super_admin: 'all'
};

const WEBSITE_SCREENS = new Set([
	'tutorials',
	'quotes',
	'roof',
	'automations',
	'forms',
	'test_results',
	'leads',
	'customers',
	'dialler',
	'dialler_settings',
	'posts',
	'subcontractors',
	'submissions',
	'colleagues',
	'email_inbox'
]);

// The rule exists; no screen is kept for super administrators alone.
const SUPER_ADMIN_ONLY = new Set<string>();

/** On while the company has a web service; the layout follows it. */
export const websiteScreens = writable(true);

export function setWebsiteScreens(on: boolean): void {
	websiteScreens.set(on);
}

export function hasAllScreens(role: string | null | undefined): boolean {
	return !!role && ROLE_SCREENS[normaliseRole(role)] === 'all';
}

export function canSee(role: string | null | undefined, screen: string): boolean {
	if (!role) return false;
	if (!get(websiteScreens) && WEBSITE_SCREENS.has(screen)) return false;
	if (SUPER_ADMIN_ONLY.has(screen)) return normaliseRole(role) === 'super_admin';
	const screens = ROLE_SCREENS[normaliseRole(role)];
	return screens === 'all' || screens.includes(screen);
}

export function screenForPath(path: string): string | null {
	const bare = path.replace(/[?#].*$/, '').replace(/\/+$/, '');
	let best: [string, string] | undefined;
	for (const entry of SCREEN_PREFIXES) {
		const [prefix] = entry;
		if ((bare === prefix || bare.startsWith(prefix + '/')) && prefix.length > (best?.[0].length ?? 0)) best = entry;
	}
	return best?.[1] ?? null;
}

export function canOpen(role: string | null | undefined, path: string): boolean {
	const screen = screenForPath(path);
	return screen === null ? hasAllScreens(role) : canSee(role, screen);
}

export const seesPeople = (role: string | null | undefined) => canSee(role, 'people');
export const homePath = (role: string | null | undefined) => (seesPeople(role) ? '/activity' : '/dashboard');
export const homeLabel = (role: string | null | undefined) => (seesPeople(role) ? 'Activity' : 'Dashboard');

export interface AutomationSection {
	id: string;
	label: string;
	group: 'certificates' | 'sales';
	permission: string;
}

const AUTOMATION_SECTIONS: AutomationSection[] = [
	['certificates', 'Certificates', 'certificates', 'review_certificates'],
	['reviews', 'Certificate reviews', 'certificates', 'review_certificates'],
	['certificate_templates', 'Certificate templates', 'certificates', 'review_certificates'],
	['forms', 'Forms', 'certificates', 'review_certificates'],
	['form_editor', 'Form editor', 'certificates', 'manage_settings'],
	['rules', 'Sales rules', 'sales', 'manage_settings'],
	['templates', 'Message templates', 'sales', 'manage_settings'],
	['simulate', 'Simulate a lead', 'sales', 'manage_settings'],
	['runs', 'Automation runs', 'sales', 'manage_settings'],
	['reps', 'Sales team', 'sales', 'manage_settings'],
	['backlog', 'Backlog', 'sales', 'manage_settings']
].map(([id, label, group, permission]) => ({ id, label, group, permission }) as AutomationSection);

export function automationSections(role: string | null | undefined): AutomationSection[] {
	if (!role || !canSee(role, 'automations')) return [];
	return AUTOMATION_SECTIONS.filter((section) => hasPermission(role, section.permission));
}

export function jobPowers(role: string | null | undefined): { moveStatus: boolean; submitPhases: boolean } {
	const subcontractor = !!role && normaliseRole(role) === 'subcontractor';
	return { moveStatus: subcontractor || hasAllScreens(role), submitPhases: subcontractor };
}

export function leadLink(role: string | null | undefined, leadId: string): string {
	return seesPeople(role) ? peopleLeadLink(leadId) : `/leads/${encodeURIComponent(leadId)}`;
}

export function peopleLeadLink(leadId: string): string {
	return `/people?lead=${encodeURIComponent(leadId)}`;
}
