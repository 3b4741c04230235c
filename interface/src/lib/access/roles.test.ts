import { describe, expect, it } from 'vitest';
import { canOwnEnquiries, isAdminRole, isOfficeRole, isRole, isStaffRole, isSubcontractorRole, seesAllJobs } from './roles';

// Each predicate reads the alias first: "owner" answers as an admin, "contractor" as a subcontractor.
describe('role groups', () => {
	const groups = { isOfficeRole, canOwnEnquiries, isAdminRole, isStaffRole, seesAllJobs, isSubcontractorRole };
	const members: Record<keyof typeof groups, string[]> = {
		isOfficeRole: ['staff', 'manager', 'admin', 'owner', 'super_admin'],
		canOwnEnquiries: ['sales', 'admin', 'owner', 'super_admin'],
		isAdminRole: ['admin', 'owner', 'super_admin'],
		isStaffRole: ['engineer', 'sales', 'staff', 'manager', 'admin', 'owner', 'super_admin'],
		seesAllJobs: ['engineer', 'sales', 'admin', 'owner', 'super_admin'],
		isSubcontractorRole: ['subcontractor', 'contractor']
	};
	const everyRole = [
		'customer',
		'subcontractor',
		'contractor',
		'engineer',
		'sales',
		'staff',
		'manager',
		'admin',
		'owner',
		'super_admin',
		'wizard',
		'',
		null,
		undefined
	];

	it.each(Object.keys(groups) as (keyof typeof groups)[])('%s holds exactly its roles', (name) => {
		expect(everyRole.filter((role) => groups[name](role))).toEqual(members[name]);
	});

	it('names one role through its alias, and nothing else', () => {
		expect([isRole('owner', 'admin'), isRole('contractor', 'subcontractor'), isRole('admin', 'super_admin'), isRole(null, 'customer')]).toEqual([
			true,
			true,
			false,
			true
		]);
	});
});
