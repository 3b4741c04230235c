// Roles, their labels and permissions. Every check normalises first, so an
// alias ("owner", "contractor") counts as the role it stands for.

export const ROLES = ['customer', 'subcontractor', 'engineer', 'sales', 'staff', 'manager', 'admin', 'super_admin'] as const;

export type Role = (typeof ROLES)[number];

const ALIASES: Record<string, Role> = { contractor: 'subcontractor', owner: 'admin' };

export function normaliseRole(role: string | null | undefined): Role {
	if (!role) return 'customer';
	if ((ROLES as readonly string[]).includes(role)) return role as Role;
	return ALIASES[role] ?? 'customer';
}

const LABELS: Record<Role, string> = {
	customer: 'Customer',
	subcontractor: 'Subcontractor',
	engineer: 'Field Engineer',
	sales: 'Sales',
	staff: 'Staff',
	manager: 'Manager',
	admin: 'Administrator',
	super_admin: 'Super Administrator'
};

export function roleLabel(role: string | null | undefined): string {
	return LABELS[normaliseRole(role)];
}

const ADMIN_PERMISSIONS = [
	'manage_users',
	'manage_customers',
	'manage_leads',
	'manage_quotes',
	'manage_jobs',
	'manage_subcontractors',
	'manage_content',
	'manage_bookings',
	'manage_workflows',
	'manage_emails',
	'manage_analytics',
	'manage_storage',
	'manage_ai',
	'view_dashboard',
	'view_reports',
	'review_certificates'
];

const PERMISSIONS: Record<Role, readonly string[]> = {
	customer: [],
	subcontractor: [],
	engineer: ['manage_jobs', 'manage_bookings', 'view_dashboard', 'review_certificates'],
	sales: ['manage_leads', 'manage_customers', 'manage_emails', 'manage_ai', 'view_dashboard'],
	staff: ['manage_leads', 'manage_customers', 'manage_bookings', 'view_dashboard', 'view_reports'],
	manager: [
		'manage_customers',
		'manage_leads',
		'manage_jobs',
		'manage_subcontractors',
		'manage_workflows',
		'manage_bookings',
		'manage_analytics',
		'view_dashboard',
		'view_reports'
	],
	admin: ADMIN_PERMISSIONS,
	super_admin: [...ADMIN_PERMISSIONS, 'manage_settings', 'manage_compliance']
};

export function hasPermission(role: string | null | undefined, permission: string): boolean {
	return PERMISSIONS[normaliseRole(role)].includes(permission);
}

const inGroup = (group: readonly Role[]) => (role: string | null | undefined) => group.includes(normaliseRole(role));

/** Whether the role, once its alias is read, is `want`. */
export const isRole = (role: string | null | undefined, want: Role) => normaliseRole(role) === want;

/** Roles that get hub counts and the bell. */
export const isStaffRole = inGroup(['sales', 'staff', 'engineer', 'manager', 'admin', 'super_admin']);
/** Roles that listen to every job, not only their own. */
export const seesAllJobs = inGroup(['engineer', 'sales', 'admin', 'super_admin']);
export const isSubcontractorRole = inGroup(['subcontractor']);
/** The office: it may hand over, delete anyone's file and move install stages. */
export const isOfficeRole = inGroup(['admin', 'super_admin', 'manager', 'staff']);
/** Roles that can own an enquiry. */
export const canOwnEnquiries = inGroup(['sales', 'admin', 'super_admin']);

export function isAdminRole(role: string | null | undefined): boolean {
	return !!role && inGroup(['admin', 'super_admin'])(role);
}

export function canManageLeads(role: string | null | undefined): boolean {
	return !!role && hasPermission(role, 'manage_leads');
}
