// The sidebar's sections and entries, and which entry a path makes active.

import { canManageLeads, hasPermission, normaliseRole } from '$lib/access/roles';
import { canSee, seesPeople } from '$lib/access/screens';

export interface SidebarEntry {
	screen: string;
	icon: string;
	label: string;
	path: string;
	match?: string[];
}

export interface SidebarSection {
	title: string;
	entries: SidebarEntry[];
}

type Condition = (role: string, hasForms: boolean) => boolean;
type Row = [SidebarEntry, Condition?];

const e = (screen: string, icon: string, label: string, path: string, match?: string[]): SidebarEntry => ({
	screen,
	icon,
	label,
	path,
	match
});

const COMMS_PATHS = ['/activity', '/inbox', '/calls', '/email-inbox', '/whatsapp', '/texts'];

function sections(role: string): [string, Row[]][] {
	const people = seesPeople(role);
	const salesTitle = hasPermission(role, 'manage_leads') || hasPermission(role, 'manage_customers') ? 'Sales' : 'Work';
	return [
		[
			'Overview',
			[
				[e('dashboard', 'home', 'Dashboard', '/dashboard'), () => !people],
				[e('tutorials', 'graduation-cap', 'Tutorials', '/tutorials')],
				[e('analytics', 'bar-chart', 'Analytics', '/analytics', ['/analytics', '/team'])]
			]
		],
		[
			salesTitle,
			[
				[e('people', 'users', 'People', '/people', ['/people', '/leads', '/customers', '/dialler'])],
				[e('calendar', 'calendar', 'Calendar', '/calendar')],
				[e('roof', 'sun', 'Roof designer', '/roof')],
				[e('quotes', 'file-text', 'Quotes', '/quotes')],
				[e('sales_jobs', 'briefcase', 'Jobs', '/sales-jobs')],
				[e('jobs', 'briefcase', 'My Jobs', '/jobs'), (r) => !canSee(r, 'admin_jobs')],
				[
					e('activity', 'message-square', 'Communications', '/activity', people ? [...COMMS_PATHS, '/dashboard'] : COMMS_PATHS),
					(r) => people || canManageLeads(r)
				],
				[e('automations', 'workflow', 'Automations', '/automations')]
			]
		],
		[
			'Field work',
			[
				[e('documents', 'file-text', 'Documents', '/documents'), (r) => !canSee(r, 'admin_documents')],
				[e('camera', 'camera', 'Camera', '/camera')],
				[e('photos', 'image', 'Photo Gallery', '/photos')],
				[e('surveys', 'compass', '2D Plan Editor', '/surveys')],
				[e('test_results', 'file-check', 'Test results', '/test-results')],
				[e('forms', 'clipboard-check', 'Forms', '/forms'), (_, hasForms) => hasForms]
			]
		],
		[
			'Subcontractors',
			[
				[e('subcontractors', 'hard-hat', 'Subcontractors', '/subcontractors')],
				[e('admin_jobs', 'briefcase', 'Field jobs', '/admin/jobs')],
				[e('submissions', 'inbox', 'Submissions', '/admin/submissions')],
				[e('admin_documents', 'file-text', 'Documents', '/admin/documents')]
			]
		],
		['Team', [[e('colleagues', 'users', 'Team', '/colleagues')]]],
		['Content', [[e('posts', 'pen-square', 'Blog', '/admin/posts')]]]
	];
}

export function sidebarSections(role: string | null | undefined, hasForms: boolean): SidebarSection[] {
	if (!role) return [];
	const all = sections(role).map(([title, rows]) => ({
		title,
		entries: rows.filter(([entry, condition]) => canSee(role, entry.screen) && (condition?.(role, hasForms) ?? true)).map(([entry]) => entry)
	}));
	// Sales people start with their own section.
	if (normaliseRole(role) === 'sales') all.unshift(...all.splice(1, 1));
	return all.filter((section) => section.entries.length > 0);
}

export function isEntryActive(entry: SidebarEntry, path: string): boolean {
	return (entry.match ?? [entry.path]).some((prefix) => path.startsWith(prefix));
}

const TAB_OF_PATH: Record<string, string> = {
	'/activity': 'conversations',
	'/inbox': 'conversations',
	'/whatsapp': 'conversations',
	'/texts': 'conversations',
	'/calls': 'calls',
	'/email-inbox': 'email-inbox'
};

/** Whether a dock button is the current one, given the path and its query. */
export function isDockActive(buttonPath: string, allPaths: string[], path: string, search: URLSearchParams): boolean {
	if (path === '/activity') {
		const current = search.get('tab') || 'conversations';
		if (buttonPath === '/activity') return !allPaths.some((p) => p !== '/activity' && TAB_OF_PATH[p] === current);
		return TAB_OF_PATH[buttonPath] === current;
	}
	return path === buttonPath || path.startsWith(buttonPath + '/');
}
