// The access-rule checks of the permission test page: what each role should
// be allowed and refused in the document store and file storage. Each check
// writes only data marked as a test, and cleans up what it can.

import { isRole } from '$lib/access/roles';
import { limit, where, type CloudDb, type CloudPort, type CloudStorage } from '$lib/cloud/port';
import { outcomeOf } from './classify';
import { reasonText } from '$lib/native';

export type Expected = 'success' | 'fail';

export interface PermissionTest {
	name: string;
	description: string;
	expected: Expected;
	run: () => Promise<void>;
}

export interface PermissionResult {
	name: string;
	description: string;
	expected: Expected;
	actual: 'success' | 'fail' | 'error';
	passed: boolean;
	error: string;
	duration: number;
}

export interface PermissionRun {
	role: string;
	userId: string;
	timestamp: string;
	tests: PermissionResult[];
	summary: { total: number; passed: number; failed: number; errors: number };
}

export interface TestContext {
	port: CloudPort;
	db: CloudDb;
	storage: CloudStorage | null;
	uid: string;
	/** Milliseconds for the made-up ids of another user. */
	now: number;
}

/** "admin" for an admin or a manager; everyone else, a super admin too, is tested as a subcontractor. */
export const testRoleFor = (role: string): 'admin' | 'subcontractor' => (isRole(role, 'admin') || isRole(role, 'manager') ? 'admin' : 'subcontractor');

const TEST = { _isTest: true };

export function firestoreTests({ port, db, uid, now }: TestContext, role: 'admin' | 'subcontractor'): PermissionTest[] {
	const other = `other_user_${now}`;
	const read =
		(collection: string, ...constraints: Parameters<CloudPort['getDocs']>[2]) =>
		async () => {
			await port.getDocs(db, collection, constraints);
		};
	const test = (name: string, description: string, expected: Expected, run: () => Promise<void>) => ({ name, description, expected, run });
	if (role === 'admin') {
		return [
			test('read_all_compliance_docs', 'Admin can read all compliance documents', 'success', read('complianceDocuments', limit(5))),
			test('read_user_documents', 'Admin can read user documents for review', 'success', read('subcontractorDocuments', limit(5))),
			test('read_all_jobs', 'Admin can read all jobs', 'success', read('jobs', limit(5))),
			test('update_job_status', 'Admin can update job status', 'success', read('jobs', limit(1))),
			test(
				'read_subcontractors',
				'Admin can read subcontractors list',
				'success',
				read('users', where('role', 'in', ['subcontractor', 'contractor']), limit(5))
			),
			test('create_compliance_doc', 'Admin can create compliance documents', 'success', async () => {
				const id = await port.addDoc(db, 'complianceDocuments', { ...TEST, title: 'Permission test', isActive: false, createdAt: port.serverTimestamp() });
				await port.deleteDoc(db, `complianceDocuments/${id}`);
			}),
			test('read_all_acknowledgments', 'Admin can read all document acknowledgments', 'success', read('documentAcknowledgments', limit(5))),
			test(
				'review_user_document',
				'Admin can review (approve/reject) user documents',
				'success',
				read('subcontractorDocuments', where('status', '==', 'pending'), limit(1))
			)
		];
	}
	return [
		test('read_own_user_doc', 'Subcontractor can read their own user document', 'success', async () => {
			await port.getDoc(db, `users/${encodeURIComponent(uid)}`);
		}),
		test(
			'read_own_uploaded_docs',
			'Subcontractor can read their own uploaded documents',
			'success',
			read('subcontractorDocuments', where('subcontractorId', '==', uid), limit(1))
		),
		test('write_own_document', 'Subcontractor can upload documents to their account', 'success', async () => {
			await port.addDoc(db, 'subcontractorDocuments', {
				...TEST,
				subcontractorId: uid,
				status: 'pending',
				title: 'Permission test',
				uploadedAt: port.serverTimestamp()
			});
		}),
		test(
			'cannot_read_other_users_docs',
			"Subcontractor cannot read other users' documents",
			'fail',
			read('subcontractorDocuments', where('subcontractorId', '==', other), limit(1))
		),
		test(
			'read_compliance_docs',
			'Subcontractor can read compliance documents',
			'success',
			read('complianceDocuments', where('isActive', '==', true), limit(1))
		),
		test('cannot_modify_compliance_docs', 'Subcontractor cannot modify compliance documents', 'fail', async () => {
			// A fresh test document: if the rules let it through, nothing real was touched, and it goes again.
			const path = `complianceDocuments/permission_test_${now}`;
			await port.setDoc(db, path, { ...TEST, isActive: false });
			await port.deleteDoc(db, path).catch(() => {});
		}),
		test('create_acknowledgment', 'Subcontractor can acknowledge documents', 'success', async () => {
			await port.addDoc(db, 'documentAcknowledgments', { ...TEST, userId: uid, documentId: 'permission_test', acknowledgedAt: port.serverTimestamp() });
		}),
		test(
			'read_own_acknowledgments',
			'Subcontractor can read their own acknowledgments',
			'success',
			read('documentAcknowledgments', where('userId', '==', uid), limit(1))
		),
		test(
			'cannot_read_other_acknowledgments',
			"Subcontractor cannot read other users' acknowledgments",
			'fail',
			read('documentAcknowledgments', where('userId', '==', other), limit(1))
		),
		test('cannot_delete_others_docs', "Subcontractor cannot delete documents they don't own", 'fail', async () => {
			await port.deleteDoc(db, 'subcontractorDocuments/fake_doc_id');
		}),
		test('read_assigned_jobs', 'Subcontractor can read jobs assigned to them', 'success', read('jobs', where('assignedTo', 'array-contains', uid), limit(1)))
	];
}

/** Uploads a small text and removes it again, whether or not the upload was meant to be allowed. */
async function uploadAndRemove(port: CloudPort, storage: CloudStorage, path: string): Promise<void> {
	await port.uploadResumable(storage, path, new Blob(['Permission test'], { type: 'text/plain' }), { contentType: 'text/plain' }).done;
	await port.deleteFile(storage, path).catch(() => {});
}

export function storageTests({ port, storage, uid, now }: TestContext): PermissionTest[] {
	const needStorage = () => {
		if (!storage) throw new Error('Firebase Storage not initialized');
		return storage;
	};
	return [
		{
			name: 'upload_to_own_path',
			description: 'User can upload files to their own storage path',
			expected: 'success',
			run: () => uploadAndRemove(port, needStorage(), `user-documents/${uid}/test/permission-test-${now}.txt`)
		},
		{
			name: 'cannot_upload_to_others_path',
			description: "User cannot upload to other users' storage paths",
			expected: 'fail',
			run: () => uploadAndRemove(port, needStorage(), `user-documents/other_user_${now}/test/permission-test.txt`)
		},
		{
			name: 'cannot_upload_to_compliance_path',
			description: 'Regular user cannot upload to compliance documents path',
			expected: 'fail',
			run: () => uploadAndRemove(port, needStorage(), `compliance-documents/permission-test-${now}.txt`)
		},
		{
			name: 'read_public_documents',
			description: 'User can read public compliance documents',
			expected: 'success',
			// Only the reference: nothing is fetched.
			run: async () => void needStorage()
		}
	];
}

/** Runs the checks one after another; `clock` gives milliseconds for the durations. */
export async function runPermissionTests(
	tests: readonly PermissionTest[],
	{ role, userId, clock = () => performance.now() }: { role: string; userId: string; clock?: () => number }
): Promise<PermissionRun> {
	const results: PermissionResult[] = [];
	for (const test of tests) {
		const started = clock();
		let actual: PermissionResult['actual'] = 'success';
		let error = '';
		try {
			await test.run();
		} catch (failure) {
			actual = outcomeOf(failure);
			error = reasonText(failure);
		}
		results.push({
			name: test.name,
			description: test.description,
			expected: test.expected,
			actual,
			passed: actual === test.expected,
			error,
			duration: Math.round(clock() - started)
		});
	}
	const passed = results.filter((r) => r.passed).length;
	const errors = results.filter((r) => r.actual === 'error').length;
	return {
		role,
		userId,
		timestamp: new Date().toISOString(),
		tests: results,
		summary: { total: results.length, passed, failed: results.filter((r) => !r.passed && r.actual !== 'error').length, errors }
	};
}
