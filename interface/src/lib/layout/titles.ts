// The page title of a signed-in path: first matching rule wins.

type Rule = [test: (path: string) => boolean, title: string | ((seesPeople: boolean, repName?: string) => string)];

const starts =
	(...prefixes: string[]) =>
	(path: string) =>
		prefixes.some((p) => path.startsWith(p));
const contains =
	(...parts: string[]) =>
	(path: string) =>
		parts.some((p) => path.includes(p));

const RULES: Rule[] = [
	[contains('/dashboard'), (seesPeople) => (seesPeople ? 'Activity' : 'Dashboard')],
	[starts('/people'), 'People'],
	[starts('/analytics'), 'Analytics'],
	[starts('/team/'), (_, repName) => repName || 'Team'],
	[starts('/team', '/colleagues'), 'Team'],
	[starts('/tutorials'), 'Tutorials'],
	[starts('/quotes'), 'Quotes'],
	[starts('/automations'), 'Automations'],
	[starts('/sales-jobs'), 'Jobs'],
	[starts('/leads/'), 'Lead'],
	[starts('/leads'), 'Leads'],
	[starts('/customers'), 'Customers'],
	[starts('/dialler'), 'Dialler'],
	[starts('/roof/estimate'), 'Solar estimate'],
	[starts('/roof'), 'Roof designer'],
	[starts('/forms'), 'Forms'],
	[starts('/test-results'), 'Test results'],
	[(path) => path === '/admin/jobs' || path === '/admin/jobs/', 'Field jobs'],
	[starts('/admin/submissions'), 'Submissions'],
	[starts('/admin/posts'), 'Blog'],
	[contains('/calendar'), 'Calendar'],
	[contains('/jobs/'), 'Job Details'],
	[contains('/jobs'), 'Jobs'],
	[contains('/photos'), 'Compliance Photos'],
	[contains('/surveys'), '2D Plan Editor'],
	[contains('/activity', '/inbox'), 'Communications'],
	[contains('/camera'), 'Camera'],
	[contains('/workflows'), 'Workflows'],
	[contains('/documents'), 'Documents'],
	[contains('/upload'), 'Upload'],
	[contains('/subcontractors'), 'Subcontractors'],
	[contains('/admin'), 'Admin'],
	[contains('/settings'), 'Settings']
];

/** The title of a path; `repName` names the rep of a "/team/<uid>" page when known. */
export function pageTitle(path: string, seesPeople: boolean, repName?: string): string {
	const rule = RULES.find(([test]) => test(path));
	if (!rule) return '';
	const [, title] = rule;
	return typeof title === 'string' ? title : title(seesPeople, repName);
}

export function documentTitle(title: string): string {
	return title ? `${title} · Solvaro` : 'Solvaro';
}
