import { get } from 'svelte/store';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installMockBridge } from '$lib/native/mock-bridge.js';
import { installMockCloud } from '$lib/cloud/mock-cloud.js';
import { authSession, cloudScript, firebaseConfig, PASSWORD } from '$lib/native/mock-replies.js';
import { until } from '$lib/testing/until';
import { freshSession } from '$lib/testing/fresh-session';

// The first import compiles the whole module graph: once, outside every case's time limit.
await import('$lib/session');

let cloud: ReturnType<typeof installMockCloud>;
let records: typeof import('./index');

/** A page load signed in as an engineer, the cloud holding `documents`. */
async function signIn(documents: Record<string, unknown> = {}, project: Record<string, unknown> = {}) {
	vi.resetModules();
	installMockBridge(window, {
		commands: { login: { ok: authSession('engineer') }, get_firebase_config: { ok: firebaseConfig }, logout: { ok: null } }
	});
	const script = cloudScript(['engineer'], project);
	Object.assign(script.projects['halvern-v3'].documents, documents);
	cloud = installMockCloud(window, script);
	const session = await freshSession();
	records = await import('./index');
	await session.login('engineer@morvelenergy.co.uk', PASSWORD, 'morvel-direct');
	await until(session.webviewSignedIn, Boolean);
	await until(records.jobsFeed, (feed) => !feed.loading);
	return session;
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

afterEach(() => {
	vi.useRealTimers();
	delete window.__SOLVARO_CLOUD__;
});

describe('the assigned-jobs feed', () => {
	it('shows a bare job as pending solar, with dates as ISO texts', async () => {
		await signIn({
			'jobs/j1': { assignedSubcontractorId: 'u-engineer', tenantId: 'morvel-direct', customer_name: 'Ann', created_at: { seconds: 1767225600 } }
		});
		const [job] = get(records.jobsFeed).jobs;
		expect(job).toMatchObject({ id: 'j1', status: 'pending', installationType: 'solar', customerName: 'Ann', createdAt: '2026-01-01T00:00:00.000Z' });
		expect(job).not.toHaveProperty('reference');
		expect(job.updatedAt).toMatch(/^\d{4}-\d\d-\d\dT/);
	});

	it('notifies a job added after the first snapshot once, and none of the first', async () => {
		const shown: { title: string; options: NotificationOptions }[] = [];
		vi.stubGlobal(
			'Notification',
			Object.assign(
				function (this: unknown, title: string, options: NotificationOptions) {
					shown.push({ title, options });
				},
				{ permission: 'granted', requestPermission: async () => 'granted' }
			)
		);
		await signIn({ 'jobs/old': { assignedSubcontractorId: 'u-engineer', tenantId: 'morvel-direct' } });
		const changes: string[] = [];
		records.onJobChange((change) => changes.push(`${change.type}:${change.job.id}`));
		cloud.setDocument('jobs/new', {
			assignedSubcontractorId: 'u-engineer',
			tenantId: 'morvel-direct',
			address: '12 High St',
			postcode: 'BS1 4DJ',
			installationType: 'heat_pump_hybrid'
		});
		await settle();
		cloud.updateDocument('jobs/new', { status: 'scheduled' });
		await settle();
		expect(changes).toEqual(['added:new', 'modified:new']);
		expect(shown).toEqual([
			{
				title: 'New Job Assigned',
				options: { body: '12 High St, BS1 4DJ\nheat pump_hybrid', icon: '/favicon.png', tag: 'job-new' }
			}
		]);
		vi.unstubAllGlobals();
	});

	it('shows a listener error and stops at sign-out', async () => {
		const session = await signIn();
		vi.spyOn(console, 'error').mockImplementation(() => {});
		cloud.failQueries('jobs', 'failed-precondition');
		const failed = await until(records.jobsFeedError, Boolean);
		expect(failed).toMatch(/requires an index/);
		expect(get(records.jobsFeed).subscriptionActive).toBe(false);
		await session.logout();
		expect(get(records.jobsFeed).jobs).toEqual([]);
		expect(cloud.openListeners).toBe(0);
	});
});

describe('escalation', () => {
	const escalate = (submissionId?: string) =>
		records.escalatePhase(
			'j1',
			'install',
			['m1'],
			'u-engineer',
			[{ photoId: 'p1', passed: false, qualityOk: true, relevanceOk: false }],
			'blurry',
			'morvel-direct',
			{
				submissionId
			}
		);

	it('writes one submission however often it is retried, then the job', async () => {
		await signIn({ 'jobs/j1': { phases: { install: { status: 'open' } } } });
		const first = await escalate('s1');
		const second = await escalate('s1');
		expect([first, second]).toEqual([
			{ success: true, submissionRecorded: true, submissionId: 's1' },
			{ success: true, submissionRecorded: true, submissionId: 's1' }
		]);
		expect(cloud.calls.filter(([name, d]) => name === 'setDoc' && (d as { path: string }).path.startsWith('phase_submissions'))).toHaveLength(1);
		const submission = cloud.document('phase_submissions/s1')!;
		expect(submission).toMatchObject({ status: 'escalated', notes: 'Escalated to admin review: blurry', validationResults: [{ issues: [], reason: '' }] });
		expect(submission).not.toHaveProperty('installationType');
		const job = cloud.document('jobs/j1')!;
		expect([job.phases.install.status, job.reviewStatus, job.workflowState.currentStageStatus]).toEqual(['escalated', 'pending_review', 'submitted']);
	});

	it('accepts a refused read when the submission turns out to exist', async () => {
		await signIn({ 'jobs/j1': {}, 'phase_submissions/s1': { status: 'escalated' } }, { refuse: { 'phase_submissions/s1': ['read'] } });
		cloud.allow('phase_submissions/s1');
		cloud.refuse('phase_submissions/s1', ['read', 'write']);
		// The first read is refused, the write is refused, the second read sees it.
		let reads = 0;
		const port = window.__SOLVARO_CLOUD__!;
		const getDoc = port.getDoc.bind(port);
		vi.spyOn(port, 'getDoc').mockImplementation((db, path, options) => {
			if (path === 'phase_submissions/s1' && ++reads === 2) cloud.allow('phase_submissions/s1');
			return getDoc(db, path, options);
		});
		expect(await escalate('s1')).toEqual({ success: true, submissionRecorded: true, submissionId: 's1' });
	});

	it('reports a job update that never lands after the time-out, the submission kept', async () => {
		await signIn({ 'jobs/j1': {} });
		vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
		cloud.holdWrites('jobs/j1');
		const outcome = escalate('s2');
		await vi.advanceTimersByTimeAsync(20_000);
		expect(await outcome).toEqual({
			success: false,
			submissionRecorded: true,
			submissionId: 's2',
			error: "The office has your submission, but the job's status didn't update: Couldn't reach the office system. Check your signal and try again."
		});
		expect(cloud.document('phase_submissions/s2')).toBeDefined();
	});

	it('names an unreachable office in the one sentence', async () => {
		await signIn({ 'jobs/j1': {} });
		cloud.setOffline(true);
		const outcome = await escalate('s3');
		expect(outcome).toEqual({
			success: false,
			submissionRecorded: false,
			submissionId: 's3',
			error: "Couldn't reach the office system. Check your signal and try again."
		});
	});
});

describe('photo analyses', () => {
	const submissions = {
		'phase_submissions/old': { jobId: 'j1', phase: 'install', submittedAt: { seconds: 100 }, photos: [] },
		'phase_submissions/new': {
			jobId: 'j1',
			phase: 'install',
			submittedAt: { seconds: 200 },
			photos: [{ filename: 'photo_123.jpg', analysis: 'x' }, { photoId: '12' }]
		}
	};

	it('writes on the newest submission, the exact id before a file name containing it', async () => {
		await signIn({ 'jobs/j1': {}, ...submissions });
		expect(await records.writePhotoAnalysis('j1', 'install', '12', { ok: true })).toEqual({ success: true });
		expect(cloud.document('phase_submissions/new')!.photos).toEqual([
			{ filename: 'photo_123.jpg', analysis: 'x' },
			{ photoId: '12', analysis: { ok: true } }
		]);
		expect(await records.writePhotoAnalysis('j1', 'install', '99', 'a')).toEqual({ success: true });
		expect(cloud.document('phase_submissions/new')!.photos).toHaveLength(3);
		expect(await records.readPhotoAnalysis('j1', 'install', '123')).toBe('x');
		expect(cloud.document('phase_submissions/old')!.photos).toEqual([]);
	});

	it('writes on the job when the submissions cannot be read or there are none', async () => {
		await signIn({ 'jobs/j1': {}, ...submissions }, { refuse: { phase_submissions: ['read'] } });
		expect(await records.writePhotoAnalysis('j1', 'install', 'p1', { v: 1 })).toEqual({ success: true });
		expect(cloud.document('jobs/j1')!.photoAnalysis).toEqual({ p1: { v: 1 } });
		expect(await records.readPhotoAnalysis('j1', 'install', 'p1')).toEqual({ v: 1 });
		expect(await records.syncBoundingBoxes('j1', 'install', 'p1', [{ x: 1 }])).toEqual({ success: true });
		expect(cloud.document('jobs/j1')!.photoAnalysis.p1).toEqual({ v: 1, detected_objects: [{ x: 1 }] });
		expect(await records.writePhotoAnalysis('missing', 'install', 'p1', 1)).toMatchObject({
			success: false,
			error: expect.stringMatching(/No document to update/)
		});
	});
});

describe('statuses', () => {
	it('moves a job with its stage and history, and refuses a status outside the twelve', async () => {
		await signIn({ 'jobs/j1': { status: 'in_progress' } });
		cloud.setTime(Date.UTC(2026, 4, 1));
		const { getDb } = await import('$lib/cloud/firebase');
		await records.moveJobStatus(getDb(), 'j1', 'completed', { byUserId: 'u-engineer', note: ' done ' });
		const job = cloud.document('jobs/j1')!;
		expect([job.status, job.installStage, job.completedAt.toMillis()]).toEqual(['completed', 'Install Complete', Date.UTC(2026, 4, 1)]);
		expect(job.stageHistory).toMatchObject([{ status: 'completed', byUserId: 'u-engineer', note: 'done' }]);
		for (const status of ['draft', 'approved']) expect(() => records.statusFields(status, 'u')).toThrow();
		await expect(records.moveJobStatus(getDb(), 'j1', 'draft', { byUserId: 'u' })).rejects.toThrow();
		expect([records.isOpenStatus('on_hold'), records.isOpenStatus('under_warranty'), records.jobStatusLabel('pending_assignment')]).toEqual([
			true,
			false,
			'Needs Assignment'
		]);
		expect(records.archiveInfo({ archivedAt: '2026-01-01', archivedBy: 'u9', archivedAssignment: { assignedToName: 'Bo' } })).toEqual({
			at: '2026-01-01T00:00:00.000Z',
			byName: 'u9',
			reason: '',
			heldBy: 'Bo'
		});
	});
});
