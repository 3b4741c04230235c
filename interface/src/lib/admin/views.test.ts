// The office screens' readings of store documents, their figures and filters,
// and the developer pages' tables and verdicts.

import { describe, expect, it } from 'vitest';
import { canOpen } from '$lib/access/screens';
import { outcomeOf } from './dev-tests/classify';
import { runPermissionTests, testRoleFor, type PermissionTest } from './dev-tests/permission-tests';
import { storagePaths } from './dev-tests/storage-paths';
import { aiFigures, filterJobs, jobFigures, money, readAdminJob, readJobSubmission, splitJobs } from './job-view';
import { clearAllQuestion, readQueue, readQueueItem } from './queue';

const NOW = '2026-12-15T12:00:00.000Z';
const stamp = (iso: string) => ({ toMillis: () => Date.parse(iso), seconds: Date.parse(iso) / 1000 });

describe('a job document', () => {
	it('reads missing and wrong-typed fields as their defaults', () => {
		expect(readAdminJob('abcdefgh12345', { customerName: '', value: '12', photos: 'x', geminiAnalysis: 'yes', reference: 7 }, NOW)).toEqual({
			id: 'abcdefgh12345',
			reference: 'ABCDEFGH',
			address: '',
			postcode: '',
			customerName: 'Unknown Customer',
			customerEmail: '',
			customerPhone: '',
			installationType: 'solar',
			status: 'pending',
			scheduledDate: null,
			assignedSubcontractorId: null,
			assignedTo: null,
			notes: '',
			value: null,
			createdAt: NOW,
			updatedAt: NOW,
			photos: [],
			reviewStatus: null,
			geminiAnalysis: null
		});
	});

	it('turns store times into ISO text and keeps a stored text date as written', () => {
		const job = readAdminJob('j1', { createdAt: stamp('2026-03-01T10:00:00Z'), scheduledDate: 'soon', reference: 'BW-1' }, NOW);
		expect([job.createdAt, job.scheduledDate, job.reference]).toEqual(['2026-03-01T10:00:00.000Z', 'soon', 'BW-1']);
	});

	it('sets archived jobs apart, keeping the order of the rest', () => {
		const { jobs, archived } = splitJobs(
			[
				{ id: 'b', data: {} },
				{ id: 'gone', data: { archivedAt: stamp(NOW) } },
				{ id: 'a', data: { archivedAt: null } }
			],
			NOW
		);
		expect([jobs.map((j) => j.id), [...archived]]).toEqual([['b', 'a'], ['gone']]);
	});

	it('reads a phase submission of the dialog with the submitter fallbacks', () => {
		expect(readJobSubmission('s1', { submittedBy: 'u9', mediaFileIds: ['a', 'b'] })).toMatchObject({
			phase: 'pre_install',
			status: 'submitted',
			submittedByName: 'u9',
			mediaCount: 2
		});
		expect(readJobSubmission('s2', {}).submittedByName).toBe('Unknown');
	});
});

describe('figures and filters', () => {
	const jobs = [
		readAdminJob(
			'j1',
			{
				status: 'pending',
				value: 1200.5,
				customerName: 'Ann Able',
				postcode: 'BR1 2AB',
				geminiAnalysis: { analyzed: true, recommendation: 'approve', confidence: 0.9, processingTimeMs: 100 }
			},
			NOW
		),
		readAdminJob(
			'j2',
			{
				status: 'completed',
				installationType: 'heat_pump',
				address: '7 Orchard Row',
				geminiAnalysis: { analyzed: true, recommendation: 'odd', processingTimeMs: 301 }
			},
			NOW
		),
		readAdminJob('j3', { status: 'on_hold', reference: 'BW-77', geminiAnalysis: { analyzed: false, recommendation: 'reject' } }, NOW)
	];

	it('counts, sums and averages over the analysed jobs only', () => {
		expect(jobFigures(jobs)).toEqual({ total: 3, active: 1, completed: 1, value: 1200.5 });
		expect(aiFigures(jobs.map((j) => j.geminiAnalysis))).toEqual({ analyzed: 2, approved: 1, rejected: 0, manual: 0, confidence: 45, time: 201 });
		expect(aiFigures([null])).toBeNull();
		expect([money(1200.5), money(0), money(null)]).toEqual(['£1,200.50', '-', '-']);
	});

	it.each([
		['a postcode, any case', { search: 'br1', status: '', type: '' }, ['j1']],
		['the reference', { search: 'bw-7', status: '', type: '' }, ['j3']],
		['the address and a type', { search: 'orchard', status: '', type: 'heat_pump' }, ['j2']],
		['a status the search rules out', { search: 'ann', status: 'completed', type: '' }, []]
	])('filters by %s', (_, filters, ids) => {
		expect(filterJobs(jobs, filters).map((j) => j.id)).toEqual(ids);
	});
});

describe('the review queue', () => {
	it('reads each kind with its defaults, the submitter from the creator, newest first', () => {
		const [newer, older] = readQueue('expenses', [
			{ id: 'e1', data: { createdAt: stamp('2026-12-01T09:00:00Z'), amount: 'lots' } },
			{ id: 'e2', data: { submittedAt: '2026-12-02T09:00:00Z', createdBy: 'u3', reviewStatus: 4 } }
		]);
		expect(newer).toMatchObject({
			id: 'e2',
			submittedBy: 'u3',
			submittedByName: 'Unknown',
			reviewStatus: 'pending_review',
			description: 'No description',
			category: 'other',
			amount: 0
		});
		expect(older).toMatchObject({ id: 'e1', submittedAt: '2026-12-01T09:00:00.000Z', amount: 0, receiptUrl: null });
		expect(readQueueItem('documents', 'd1', {})).toMatchObject({ name: 'Untitled Document', type: 'other', url: null });
		expect(readQueueItem('timesheets', 't1', { hours: 7.5 })).toMatchObject({ date: '', hours: 7.5, notes: '' });
	});

	it('asks about one submission without an "s"', () => {
		expect(clearAllQuestion(1)).toBe('Dismiss 1 pending document, expense and timesheet submission? They stay in Firestore but leave this queue. Phases stay.');
		expect(clearAllQuestion(3)).toMatch(/^Dismiss 3 pending document, expense and timesheet submissions\?/);
	});
});

describe('developer pages', () => {
	it.each([
		['permission-denied', 'fail'],
		['PERMISSION_DENIED', 'fail'],
		['Missing or insufficient permissions.', 'fail'],
		['Firebase Storage: x (storage/unauthorized)', 'fail'],
		["User does not have permission to access 'a'.", 'fail'],
		['Forbidden', 'fail'],
		['Request failed with 403', 'fail'],
		['Failed to get document because the client is offline.', 'error'],
		['forbidden', 'error']
	])('reads "%s" as %s', (message, outcome) => {
		expect(outcomeOf(new Error(message))).toBe(outcome);
	});

	it('passes a blocked test that expected to be blocked, and calls a network failure an error', async () => {
		const test = (name: string, expected: 'success' | 'fail', error?: string): PermissionTest => ({
			name,
			description: name,
			expected,
			run: async () => {
				if (error) throw new Error(error);
			}
		});
		let t = 0;
		const run = await runPermissionTests(
			[
				test('allowed', 'success'),
				test('blocked', 'fail', 'Missing or insufficient permissions.'),
				test('offline', 'fail', 'Failed to fetch'),
				test('let through', 'fail')
			],
			{ role: 'subcontractor', userId: 'u1', clock: () => (t += 5) }
		);
		expect(run.tests.map((r) => [r.name, r.actual, r.passed, r.duration])).toEqual([
			['allowed', 'success', true, 5],
			['blocked', 'fail', true, 5],
			['offline', 'error', false, 5],
			['let through', 'success', false, 5]
		]);
		expect(run.summary).toEqual({ total: 4, passed: 2, failed: 1, errors: 1 });
	});

	it('tests a manager with the admin set but keeps managers off the pages; a super admin runs the subcontractor set', () => {
		expect([testRoleFor('manager'), testRoleFor('admin'), testRoleFor('super_admin')]).toEqual(['admin', 'admin', 'subcontractor']);
		expect(['/admin/test-admin', '/admin/test-storage', '/settings/permissions-test'].map((path) => canOpen('manager', path))).toEqual([false, false, false]);
	});

	it('lays the storage paths out under the tenant', () => {
		expect(storagePaths('t1').map((p) => p.path)).toEqual([
			'tenants/t1/test-permission.txt',
			'tenants/t1/Test Customer 123 AB1 2CD/test-permission.txt',
			'tenants/t1/Test Customer 123 AB1 2CD/Install Folder/test-permission.txt',
			'tenants/t1/Test Customer 123 AB1 2CD/Install Folder/Solar/Photos/pre install/test-permission.txt',
			'tenants/t1/Test Customer 123 AB1 2CD/Install Folder/Solar/Photos/mid/test-permission.txt',
			'tenants/t1/Test Customer 123 AB1 2CD/Install Folder/Solar/Photos/post/test-permission.txt',
			'tenants/t1/Test Customer 123 AB1 2CD/Install Folder/ASHP/Photos/pre install/test-permission.txt',
			'tenants/t1/Test Customer 123 AB1 2CD/Install Folder/Solar/Manifests/test-manifest.json',
			'tenants/t1/jobs/test-job-123/photos/test-permission.txt'
		]);
	});
});
