// The bottom bar ("dock"): the screens a role may put there, the default bar
// of each role, and the choice between the user's own bar, the company's
// standard bar and that default.

import { canSee, seesPeople } from './screens';
import { normaliseRole } from './roles';

export interface NavEntry {
	screen: string;
	icon: string;
	label: string;
	path: string;
}

export const MAX_DOCK = 5;

const entry = (screen: string, icon: string, label: string, path: string): NavEntry => ({ screen, icon, label, path });

const HOME = entry('dashboard', 'home', 'Home', '/dashboard');

const FIELD_AFTER_HOME = [
	entry('admin_jobs', 'briefcase', 'Jobs', '/admin/jobs'),
	entry('jobs', 'briefcase', 'Jobs', '/jobs'),
	entry('camera', 'camera', 'Camera', '/camera'),
	entry('surveys', 'compass', '2D Plan Editor', '/surveys'),
	entry('photos', 'image', 'Gallery', '/photos'),
	entry('forms', 'clipboard-check', 'Forms', '/forms')
];

export const FIELD_ENTRIES: readonly NavEntry[] = [HOME, ...FIELD_AFTER_HOME];

export const SALES_ENTRIES: readonly NavEntry[] = [
	entry('activity', 'zap', 'Activity', '/activity'),
	entry('people', 'users', 'People', '/people'),
	entry('sales_jobs', 'briefcase', 'Jobs', '/sales-jobs'),
	entry('analytics', 'bar-chart', 'Analytics', '/analytics')
];

const LATER_CHOICES = [
	entry('calendar', 'calendar', 'Calendar', '/calendar'),
	entry('admin_documents', 'file-text', 'Documents', '/admin/documents'),
	entry('documents', 'file-text', 'Documents', '/documents'),
	entry('roof', 'sun', 'Roof Designer', '/roof'),
	entry('quotes', 'file-text', 'Quotes', '/quotes'),
	entry('automations', 'workflow', 'Automations', '/automations'),
	entry('test_results', 'file-check', 'Tests', '/test-results'),
	entry('settings', 'settings', 'Settings', '/settings')
];

const DEFAULT_PATHS: Partial<Record<string, string[]>> = {
	sales: ['/activity', '/people', '/roof', '/quotes'],
	admin: ['/activity', '/sales-jobs', '/automations', '/analytics'],
	super_admin: ['/activity', '/sales-jobs', '/automations', '/analytics'],
	subcontractor: ['/jobs', '/camera', '/photos', '/forms']
};

/** The field list's duplicate "Jobs" goes when the role has the office's job list. */
function withoutShadowed(entries: NavEntry[]): NavEntry[] {
	const has = (screen: string) => entries.some((e) => e.screen === screen);
	return entries.filter((e) => !(e.screen === 'jobs' && has('admin_jobs')) && !(e.screen === 'documents' && has('admin_documents')));
}

export function dockChoices(role: string | null | undefined): NavEntry[] {
	if (!role) return [];
	const all = [...SALES_ENTRIES, entry('calls', 'phone', 'Calls', '/calls'), ...(seesPeople(role) ? [] : [HOME]), ...FIELD_AFTER_HOME, ...LATER_CHOICES].filter(
		(e) => canSee(role, e.screen)
	);
	const kept = withoutShadowed(all);
	const salesJobs = kept.some((e) => e.screen === 'sales_jobs');
	return kept.map((e) => (e.screen === 'admin_jobs' && salesJobs ? { ...e, label: 'Field jobs' } : e));
}

/** The entries of `paths` that the role may have, in the list's order, once each, at most five. */
function pick(choices: NavEntry[], paths: readonly string[]): NavEntry[] {
	const out: NavEntry[] = [];
	for (const path of paths) {
		const found = choices.find((e) => e.path === path);
		if (found && !out.includes(found)) out.push(found);
		if (out.length === MAX_DOCK) break;
	}
	return out;
}

export function defaultDock(role: string | null | undefined): NavEntry[] {
	if (!role) return [];
	const paths = DEFAULT_PATHS[normaliseRole(role)];
	const chosen = paths ? pick(dockChoices(role), paths) : [];
	if (chosen.length > 0) return chosen;
	const base = (seesPeople(role) ? SALES_ENTRIES : FIELD_ENTRIES).filter((e) => canSee(role, e.screen));
	const hasAdminJobs = base.some((e) => e.screen === 'admin_jobs');
	return base.filter((e) => !(e.screen === 'jobs' && hasAdminJobs)).slice(0, MAX_DOCK);
}

export function resolveDock(role: string | null | undefined, ownPaths: readonly string[] | null, standardPaths: readonly string[] | null): NavEntry[] {
	const choices = dockChoices(role);
	for (const paths of [ownPaths, standardPaths]) {
		const chosen = paths ? pick(choices, paths) : [];
		if (chosen.length > 0) return chosen;
	}
	return defaultDock(role);
}

export const ownDockKey = (userId: string, role: string) => `kowa-dock:${userId}:${role}`;
export const standardDockKey = (role: string) => `kowa-dock-standard:${role}`;

/** A stored bar: a JSON array of paths; anything else reads as none. */
export function readDockPaths(text: string | null): string[] | null {
	if (text === null) return null;
	try {
		const value: unknown = JSON.parse(text);
		return Array.isArray(value) ? value.filter((p): p is string => typeof p === 'string') : null;
	} catch {
		return null;
	}
}
