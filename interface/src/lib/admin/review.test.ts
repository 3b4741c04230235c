// The review client: what it makes of the website's replies, the lines the
// office reads after a decision, and its requests against the fake web
// service over loopback.

import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { ApiInit } from '$lib/website/client';
import { startFakeWebsite } from '../../../e2e/fake-website.mjs';
import { describeAssignment, describeReview } from './describe';
import { submissionJob } from './queue';
import { assignJob, listPhaseSubmissions, readAssignResult, readPhaseSubmissions, readReviewResult, reviewPhase } from './review-client';

describe('reading listed submissions', () => {
	it('drops entries without an id and reads every field by its rule', () => {
		const [full, bare, ...rest] = readPhaseSubmissions({
			submissions: [
				{
					id: 's1',
					jobId: 'j1',
					phase: 'post_install',
					status: 'submitted',
					submittedAt: '2026-12-15T09:00:00Z',
					mediaFileIds: ['m1', 7, 'm2'],
					reviewable: false,
					modelCheck: { suggestion: 'approve', passed: 3, total: Infinity, model: 'gemini', checkedAt: 5 },
					photoChecks: [{ photoId: 'p1', passed: 'yes', issues: ['dark', 1], reason: 'ok', confidence: 0.9 }, { passed: true }]
				},
				{ id: 's2', phase: 'during', status: 'rejected', reviewable: 0, modelCheck: [], submittedBy: 3 },
				{ jobId: 'j3' },
				{ id: '' },
				'junk'
			]
		});
		expect(rest).toEqual([]);
		expect(full).toMatchObject({
			phase: 'post_install',
			status: 'submitted',
			mediaFileIds: ['m1', 'm2'],
			reviewable: false,
			modelCheck: { suggestion: 'approve', passed: 3, total: 0, model: 'gemini', checkedAt: null },
			photoChecks: [{ photoId: 'p1', passed: false, issues: ['dark'], reason: 'ok', confidence: 0.9 }]
		});
		expect(bare).toEqual({
			id: 's2',
			jobId: '',
			phase: 'pre_install',
			status: 'escalated',
			submittedBy: '',
			submittedAt: null,
			notes: '',
			escalationReason: '',
			mediaFileIds: [],
			reviewable: true,
			modelCheck: null,
			photoChecks: []
		});
	});

	it.each([
		['no list', { submissions: { id: 's1' } }],
		['no body', null],
		['text', 'oops']
	])('reads %s as an empty queue', (_, body) => {
		expect(readPhaseSubmissions(body)).toEqual([]);
	});
});

const review = (changes: Record<string, unknown>) => readReviewResult({ changed: true, decision: 'approve', ...changes });
const assignment = (email: unknown, changes: Record<string, unknown> = {}) =>
	readAssignResult({ job: { assignedToName: 'Dan Bright' }, notifications: { email, push: { status: 'triggered' } }, ...changes });

describe("a phase row's job", () => {
	const jobs = [
		{ id: 'demo-review-ann', reference: 'BW-3001', customerName: 'Ann Able' },
		{ id: 'demo-review-bob', reference: '', customerName: 'Bob Brick' }
	];
	it.each([
		['demo-review-ann', 'Job #BW-3001 · Ann Able'],
		['demo-review-bob', 'Job · Bob Brick'],
		['demo-review-gone', 'Job: demo-rev...']
	])('%s reads "%s"', (id, line) => expect(submissionJob(id, jobs)).toBe(line));
});

describe('the line after a decision', () => {
	it.each([
		['not changed', review({ changed: false, decision: 'reject' }), 'Already decided this way: nothing was changed.'],
		[
			'approved, job updated, installer told',
			review({ jobUpdated: true, notifications: { push: { status: 'triggered' } } }),
			'Approved. A notification to the installer was triggered.'
		],
		['sent back, job updated, nobody told', review({ decision: 'reject', jobUpdated: true, notifications: { push: { status: 'sent' } } }), 'Sent back.'],
		['job not updated, with a note', review({ jobUpdated: 'yes', note: 'The job had moved on.' }), 'Approved. The job had moved on.'],
		['job not updated, blank note', review({ decision: 'reject', note: '' }), 'Sent back.'],
		['a reply of nothing', readReviewResult(null), 'Approved.']
	])('%s', (_, result, line) => expect(describeReview(result)).toBe(line));

	it.each([
		[
			'e-mailed with the address',
			assignment({ status: 'sent', to: 'dan@bright.test' }),
			'',
			'Dan Bright has the job: emailed at dan@bright.test; a notification to their app was triggered.'
		],
		['e-mailed, no address back', assignment({ status: 'sent' }), '', 'Dan Bright has the job: emailed; a notification to their app was triggered.'],
		[
			'no address',
			assignment({ status: 'no_address' }, { job: {}, needsDate: true }),
			'Ann Able',
			'Ann Able has the job: not emailed: they have no email address; a notification to their app was triggered. It has no date yet.'
		],
		[
			'failed with the error',
			assignment({ status: 'bounced', error: 'Mailbox full' }, { notifications: { email: { status: 'bounced', error: 'Mailbox full' } } }),
			'',
			'Dan Bright has the job: not emailed: Mailbox full; no app notification was triggered.'
		],
		[
			'failed without one, nobody named',
			assignment(undefined, { job: { assignedToName: 4 }, needsDate: 'true' }),
			'',
			'The subcontractor has the job: not emailed: the email failed; a notification to their app was triggered.'
		]
	])('%s', (_, result, chosen, line) => expect(describeAssignment(result, chosen)).toBe(line));
});

describe('requests, over loopback', () => {
	let website: Awaited<ReturnType<typeof startFakeWebsite>>;
	beforeAll(async () => {
		website = await startFakeWebsite();
		website.accept = (token: string) => token === 'good';
	});
	afterAll(() => website.close());
	beforeEach(() => {
		website.requests.length = 0;
		website.reviews.submissions = [
			{ id: 's1', jobId: 'job/1 a', phase: 'mid_install', status: 'submitted' },
			{ id: 's2', jobId: 'j2', phase: 'pre_install', status: 'approved' }
		];
		website.reviews.decisions = [];
	});

	const toFake = async (url: string, init: ApiInit = {}) => {
		const headers = new Headers(init.headers);
		headers.set('X-Morvel-App', '1.0.0');
		headers.set('Authorization', 'Bearer good');
		if (init.body) headers.set('Content-Type', 'application/json');
		const { pathname, search } = new URL(url);
		return fetch(website.origin + pathname + search, { ...init, headers });
	};

	it('lists what waits, sends the id as one segment and the reason trimmed, and a repeat changes nothing', async () => {
		expect((await listPhaseSubmissions(toFake)).map((s) => s.id)).toEqual(['s1']);
		const first = await reviewPhase('job/1 a', 'mid_install', 'reject', 's1', '  fix it  ', toFake);
		expect(website.requests.at(-1)?.path).toBe('/api/solvaro/jobs/job%2F1%20a/phases/mid_install/review');
		expect(website.reviews.decisions).toEqual([{ jobId: 'job/1 a', phase: 'mid_install', decision: 'reject', submissionId: 's1', reason: 'fix it' }]);
		expect(describeReview(first)).toBe('Sent back. A notification to the installer was triggered.');
		const again = await reviewPhase('job/1 a', 'mid_install', 'reject', 's1', '   ', toFake);
		expect(JSON.parse(website.requests.at(-1)!.body)).toEqual({ decision: 'reject', submissionId: 's1' });
		expect(describeReview(again)).toBe('Already decided this way: nothing was changed.');
	});

	it('assigns with the id encoded', async () => {
		website.reviews.subcontractors['s-dan'] = { name: 'Dan Bright', email: 'dan@bright.test' };
		const result = await assignJob('a?b', 's-dan', toFake);
		expect(website.requests.at(-1)?.path).toBe('/api/solvaro/jobs/a%3Fb/assign');
		expect(describeAssignment(result, '')).toBe(
			'Dan Bright has the job: emailed at dan@bright.test; a notification to their app was triggered. It has no date yet.'
		);
	});

	it.each([
		['its message', { status: 404, body: { error: 'not_found', message: 'No such job' } }, 'No such job'],
		['its error when the message is blank', { status: 409, body: { error: 'Already assigned', message: ' ' } }, 'Already assigned'],
		[
			'the status for a page of markup',
			{ status: 502, body: '<html><b>Bad gateway</b></html>', headers: { 'Content-Type': 'text/html' } },
			'The website answered 502'
		]
	])('a refused reply fails with %s', async (_, scripted, message) => {
		website.answer('/api/solvaro/phase-submissions', scripted);
		await expect(listPhaseSubmissions(toFake)).rejects.toThrow(new Error(message));
	});
});
