// The checks of the admin actions test page, each answering its outcome.

import { isAdminRole, isRole } from '$lib/access/roles';
import { where, type CloudDb, type CloudPort, type CloudUser } from '$lib/cloud/port';
import { text } from '$lib/records/read';

export type RowStatus = 'pending' | 'running' | 'success' | 'warning' | 'error';

export interface Outcome {
	status: 'success' | 'warning' | 'error';
	message: string;
	details?: unknown;
}

export interface AdminCheck {
	name: string;
	description: string;
	run: () => Promise<Outcome>;
}

export interface AdminContext {
	role: string | null;
	user: CloudUser | null;
	/** The realtime jobs store's documents. */
	liveJobs: readonly Record<string, unknown>[];
	port: CloudPort;
	db: CloudDb;
}

export function adminChecks({ role, user, liveJobs, port, db }: AdminContext): AdminCheck[] {
	return [
		{
			name: 'Admin Role Check',
			description: 'Verify current user has admin role',
			run: async () =>
				isAdminRole(role) || isRole(role, 'manager')
					? { status: 'success', message: `Admin role confirmed: ${role}` }
					: { status: 'error', message: `Not an admin role: ${role || 'none'}` }
		},
		{
			name: 'Firebase Auth Status',
			description: 'Check Firebase authentication',
			run: async () =>
				user
					? { status: 'success', message: `Authenticated as ${user.email} (${user.uid.slice(0, 8)}...)` }
					: { status: 'error', message: 'Not authenticated with Firebase' }
		},
		{
			name: 'SolvaroSubscriptions Jobs',
			description: 'Check jobs from solvaroSubscriptions store',
			run: async () => ({
				status: liveJobs.length === 0 ? 'warning' : 'success',
				message: `Found ${liveJobs.length} jobs in solvaroSubscriptions store`,
				details: liveJobs.slice(0, 3).map((job) => ({ id: job.id, customer: job.customerName }))
			})
		},
		{
			name: 'Admin All Jobs Query',
			description: 'Query ALL jobs (not filtered by assignee)',
			run: async () => {
				const found = await port.getDocs(db, 'jobs', [where('status', 'in', ['pending', 'scheduled', 'in_progress', 'on_hold', 'completed'])]);
				return {
					status: 'success',
					message: `Admin query found ${found.documents.length} total jobs`,
					details: found.documents.slice(0, 5).map(({ id, data }) => ({
						id,
						customer: data?.customerName,
						status: data?.status,
						assigned: text(data?.assignedSubcontractorId).slice(0, 8) || 'unassigned'
					}))
				};
			}
		},
		{
			name: 'Subcontractors Query',
			description: 'Load approved subcontractors list',
			run: async () => {
				const found = await port.getDocs(db, 'users', [where('role', 'in', ['subcontractor', 'contractor'])]);
				const all = found.documents.map(({ id, data }) => ({ id, ...(data ?? {}) }) as Record<string, unknown>);
				if (all.length === 0) return { status: 'warning', message: 'Found 0 subcontractors (0 approved, 0 pending)' };
				const approved = all.filter((u) => u.approvalStatus === 'approved').length;
				const pending = all.filter((u) => u.approvalStatus === 'pending').length;
				return {
					status: 'success',
					message: `Found ${all.length} subcontractors (${approved} approved, ${pending} pending)`,
					details: all
						.slice(0, 5)
						.map((u) => ({ id: u.id, name: `${text(u.firstName)} ${text(u.lastName)}`.trim(), email: u.email, approvalStatus: u.approvalStatus }))
				};
			}
		}
	];
}
