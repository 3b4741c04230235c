import { describe, expect, it, vi } from 'vitest';
import { ApiTimeoutError } from '$lib/website/errors';
import { readWorkflowState } from '$lib/jobs/job-view';
import { mediaFile, syncStatus } from '$lib/native/mock-replies.js';
import { readCheckReply, TIMED_OUT_TEXT, type CheckOutcome } from './check-reply';
import { checkWithFilingRetries, sendCheck } from './check-client';
import { applyPoll } from './review-poll';
import { changeStatus } from './status-change';
import { skipValidation, SubmissionIds, validateAndSubmit, type PhaseToSend, type SubmitDeps } from './submit';
import { checkUploads, shortfallText } from './upload-check';

const passed = { photoId: 'm1', passed: true, qualityOk: true, relevanceOk: true };

describe('reading the office check reply', () => {
	it.each([
		[
			200,
			{ outcome: 'submitted', submissionId: 's1', results: [passed], modelCheck: { suggestion: 'approve', passed: 1, total: 1 } },
			{ kind: 'submitted', submissionId: 's1', modelCheck: { suggestion: 'approve', passed: 1, total: 1 } }
		],
		[
			200,
			{ outcome: 'submitted', submissionId: 's1', results: [{ photoId: 'm1', passed: 'yes' }] },
			{ kind: 'unavailable', message: 'The office system gave an answer this app does not understand. Try again.' }
		],
		[
			200,
			{ outcome: 'submitted', submissionId: '', results: [] },
			{ kind: 'unavailable', message: 'The office system gave an answer this app does not understand. Try again.' }
		],
		[200, { outcome: 'failed', failCount: 1, results: [{ ...passed, passed: false, issues: ['Blurry', 3] }] }, { kind: 'failed', failCount: 1 }],
		[200, { outcome: 'failed', failCount: Number.NaN, results: [] }, { kind: 'unavailable' }],
		[409, { outcome: 'pending_upload', missing: ['m1', 2] }, { kind: 'pending_upload', missing: ['m1'] }],
		[409, { outcome: 'not_open', reason: 'That submission id is already in use' }, { kind: 'not_open', idInUse: true }],
		[409, { outcome: 'not_open' }, { kind: 'not_open', reason: 'This phase cannot be sent in now.', idInUse: false }],
		[0, null, { kind: 'unavailable', message: "Couldn't reach the office system. Check your signal and try again." }],
		[429, null, { kind: 'unavailable', message: 'The photo check is unavailable right now. Try again.' }],
		[503, { message: 'Down for upkeep', error: 'maintenance' }, { kind: 'unavailable', message: 'Down for upkeep' }],
		[418, null, { kind: 'refused', message: 'The office system refused the submission (418).' }],
		[409, { outcome: 'other', message: '', error: 'conflict' }, { kind: 'refused', message: 'conflict' }],
		[302, { message: 'Moved' }, { kind: 'unavailable', message: 'The office system gave an answer this app does not understand. Try again.' }]
	])('%i %j reads %j', (status, body, expected) => {
		expect(readCheckReply(status, body)).toMatchObject(expected);
	});

	it('keeps only text issues and a confidence between 0 and 1', () => {
		const outcome = readCheckReply(200, {
			outcome: 'failed',
			failCount: 1,
			results: [{ ...passed, issues: ['Blurry', 3], confidence: 1.5, qualityOk: 'true' }]
		});
		expect(outcome).toEqual({
			kind: 'failed',
			failCount: 1,
			results: [{ photoId: 'm1', passed: true, qualityOk: false, relevanceOk: true, issues: ['Blurry'], reason: '' }]
		});
	});
});

describe('the check request', () => {
	const request = { jobId: 'J 1', phase: 'pre/install', submissionId: 's1', photoIds: ['m1'], notes: '' };

	it('posts the marked request with an encoded path and no empty notes, reading a non-JSON body as none', async () => {
		const fetcher = vi.fn(async () => new Response('<html>', { status: 503 }));
		expect(await sendCheck(request, fetcher)).toEqual({ kind: 'unavailable', message: 'The photo check is unavailable right now. Try again.' });
		const [url, init] = fetcher.mock.calls[0] as unknown as [string, RequestInit & { timeoutMs: number }];
		expect(url).toMatch(/\/api\/solvaro\/jobs\/J%201\/phases\/pre%2Finstall\/validate$/);
		expect([init.method, init.timeoutMs, (init.headers as Record<string, string>)['X-Solvaro-Phase-Check'], init.body]).toEqual([
			'POST',
			120_000,
			'submitted',
			'{"submissionId":"s1","photoIds":["m1"]}'
		]);
	});

	it('tells a time-out from a lost connection', async () => {
		expect(await sendCheck(request, async () => Promise.reject(new ApiTimeoutError('u', 120_000)))).toEqual({ kind: 'unavailable', message: TIMED_OUT_TEXT });
		expect(await sendCheck(request, async () => Promise.reject(new TypeError('Failed to fetch')))).toMatchObject({
			message: "Couldn't reach the office system. Check your signal and try again."
		});
	});

	it('waits 2, 4, 8 and 15 seconds while the office files the photos, then gives the last answer', async () => {
		const waits: number[] = [];
		const pending: CheckOutcome = { kind: 'pending_upload', missing: ['m1'] };
		const answers: CheckOutcome[] = [pending, pending, pending, pending, { kind: 'refused', message: 'no' }];
		const send = vi.fn(async () => answers.shift()!);
		expect(await checkWithFilingRetries(send, async (ms) => void waits.push(ms))).toEqual({ kind: 'refused', message: 'no' });
		expect(waits).toEqual([2000, 4000, 8000, 15000]);
		const always = vi.fn(async () => pending);
		expect(await checkWithFilingRetries(always, async () => {})).toBe(pending);
		expect(always).toHaveBeenCalledTimes(5);
	});
});

describe('the upload check', () => {
	const deps = (listed: () => Promise<ReturnType<typeof mediaFile>[]>, push = syncStatus({ last_error: 'no signal' })) => ({
		retryRefused: vi.fn(async () => Promise.reject('offline')),
		push: vi.fn(async () => push),
		storeError: () => 'store says',
		listJobMedia: listed
	});

	it("counts photos without an upload time after the push, with the push's reason", async () => {
		const check = await checkUploads(
			['m1'],
			deps(async () => [mediaFile({ id: 'm1' }), mediaFile({ id: 'm2', uploaded_at: 'x' })])
		);
		expect(shortfallText(check)).toBe("1 of 1 photo haven't uploaded yet (no signal).");
		const two = await checkUploads(
			['m1', 'm2'],
			deps(async () => [mediaFile({ id: 'm2', uploaded_at: 'x' })], syncStatus({ sync_errors: ['first'] }))
		);
		expect(shortfallText(two)).toBe("1 of 2 photos haven't uploaded yet (first).");
	});

	it('counts every photo pending when the listing fails, and nothing with no photos', async () => {
		const failed = await checkUploads(
			['m1', 'm2'],
			deps(async () => Promise.reject('database locked'))
		);
		expect(failed).toEqual({ pending: ['m1', 'm2'], total: 2, reason: "couldn't check uploads: database locked" });
		const none = deps(async () => []);
		expect(await checkUploads([], none)).toEqual({ pending: [], total: 0, reason: null });
		expect(none.push).not.toHaveBeenCalled();
	});
});

const NOW = Date.parse('2026-05-04T09:00:00Z');

function phase(changes: Partial<PhaseToSend> = {}): PhaseToSend {
	return {
		jobId: 'J1',
		phase: { id: 'pre_install', label: 'Pre Install' },
		photoIds: ['m1', 'm2'],
		tasks: { done: 1, total: 1 },
		notes: '',
		userId: 'u-sub',
		workflow: null,
		failCount: 0,
		lastResults: [],
		...changes
	};
}

function submitDeps(
	outcomes: Parameters<typeof readCheckReply>[],
	changes: { uploadCheck?: SubmitDeps['uploadCheck']; escalate?: SubmitDeps['escalate'] } = {}
) {
	let made = 0;
	return {
		ids: new SubmissionIds(() => `id${++made}`),
		uploadCheck: vi.fn<SubmitDeps['uploadCheck']>(changes.uploadCheck ?? (async (ids) => ({ pending: [], total: ids.length, reason: null }))),
		check: vi.fn<SubmitDeps['check']>(async () => readCheckReply(...outcomes.shift()!)),
		escalate: vi.fn<SubmitDeps['escalate']>(changes.escalate ?? (async () => ({ success: true, submissionRecorded: true }))),
		manifest: vi.fn(async () => Promise.reject('disk full')),
		now: () => NOW
	};
}

const failedReply = (failCount: number): Parameters<typeof readCheckReply> => [
	200,
	{ outcome: 'failed', failCount, results: [passed, { photoId: 'm2', passed: false, issues: ['Blurry', 'No inverter'] }] }
];

describe('validate and submit', () => {
	it('keeps the id through a time-out and files the phase, writing the default notes', async () => {
		const deps = submitDeps([
			[0, null],
			[200, { outcome: 'submitted', submissionId: 'id1', results: [passed, { ...passed, photoId: 'm2' }] }]
		]);
		expect(await validateAndSubmit(phase(), deps)).toMatchObject({ closed: false, title: 'Not checked' });
		const done = await validateAndSubmit(phase(), deps);
		expect(deps.check.mock.calls.map(([request]) => request.submissionId)).toEqual(['id1', 'id1']);
		expect(deps.check.mock.calls[0][0].notes).toBe('Pre Install submitted from the solvaro app. 1/1 tasks complete.');
		expect(done).toMatchObject({
			closed: true,
			notice: 'Pre Install sent to the office for approval. All 2 photo(s) passed the check.',
			noticeMs: 8000,
			failCount: 0
		});
		expect(done.closed && done.workflow?.stageExecutions.pre_install).toEqual({
			status: 'submitted',
			submittedAt: new Date(NOW).toISOString(),
			submittedBy: 'u-sub',
			notes: 'Sent to the office for approval'
		});
		expect(done.closed && done.workflow?.id).toBe('ws_J1');
		expect(deps.ids.get('pre_install', 'auto')).toBe('id2');
	});

	it('draws a new id after the office says the id is in use', async () => {
		const deps = submitDeps([
			[409, { outcome: 'not_open', reason: 'That submission id is already in use' }],
			[0, null]
		]);
		expect(await validateAndSubmit(phase(), deps)).toMatchObject({ title: 'Not submitted', message: 'That submission id is already in use' });
		await validateAndSubmit(phase(), deps);
		expect(deps.check.mock.calls.map(([request]) => request.submissionId)).toEqual(['id1', 'id2']);
	});

	it('keeps the id after a first failed check and escalates the second with the issues in the reason', async () => {
		const deps = submitDeps([failedReply(1), failedReply(2)]);
		const first = await validateAndSubmit(phase(), deps);
		expect(first).toMatchObject({
			closed: false,
			title: 'Validation Failed',
			message: '1 photo(s) failed validation. Please fix the issues and try again. (Attempt 1/2)',
			failCount: 1
		});
		const workflow = readWorkflowState({ stageExecutions: {} });
		const second = await validateAndSubmit(phase({ failCount: 1, workflow }), deps);
		expect(deps.check.mock.calls.map(([request]) => request.submissionId)).toEqual(['id1', 'id1']);
		expect(deps.escalate).toHaveBeenCalledTimes(1);
		expect(deps.escalate.mock.calls[0][0]).toMatchObject({
			reason: 'Auto-escalated after 2 failed validation attempts. Issues: Blurry, No inverter',
			submissionId: 'id2'
		});
		expect(second).toMatchObject({ closed: true, notice: 'Pre Install submitted for admin review. 1 photo(s) flagged.' });
		expect(second.closed && second.workflow?.stageExecutions.pre_install.notes).toBe('Escalated to admin review');
	});

	it('stops before the check while photos are not uploaded, and says why', async () => {
		const deps = submitDeps([], { uploadCheck: async () => ({ pending: ['m1'], total: 2, reason: 'no signal' }) });
		expect(await validateAndSubmit(phase(), deps)).toMatchObject({
			title: 'Photos not uploaded',
			message:
				"1 of 2 photos haven't uploaded yet (no signal). The office checks the photos it holds, so the phase stays pending until they upload. Try again when you have signal."
		});
		expect(deps.check).not.toHaveBeenCalled();
	});

	it.each([
		[phase({ userId: null }), 'Not logged in'],
		[phase({ photoIds: [] }), 'No photos to submit. Please add at least one photo.']
	])('refuses to start: %#', async (send, message) => {
		expect(await validateAndSubmit(send, submitDeps([]))).toMatchObject({ title: 'Validation Failed', message });
	});

	it('words a failed escalation and still-filing photos', async () => {
		const deps = submitDeps([failedReply(2), [409, { outcome: 'pending_upload', missing: ['m1', 'm2'] }]], {
			escalate: async () => ({ success: false, submissionRecorded: false, error: 'offline' })
		});
		expect(await validateAndSubmit(phase(), deps)).toMatchObject({
			title: 'Not sent to the office',
			message: "Validation failed again and the phase couldn't be sent for admin review: offline. Try again."
		});
		expect(await validateAndSubmit(phase(), deps)).toMatchObject({
			title: 'Photos still being filed',
			message: "The office system hasn't filed 2 of these photos yet. Wait a minute and submit again."
		});
	});
});

describe('skipping the check', () => {
	it('sends unuploaded photos to review with a warning, leaving a job without a state without one', async () => {
		const deps = submitDeps([], { uploadCheck: async () => ({ pending: ['m1'], total: 1, reason: 'no signal' }) });
		const result = await skipValidation(phase({ photoIds: ['m1'] }), deps);
		expect(result).toMatchObject({
			closed: true,
			notice: 'Pre Install submitted for admin review.',
			noticeMs: 5000,
			warning: "1 of 1 photo haven't uploaded yet (no signal). Sync again when you have signal so the office can see them.",
			workflow: null
		});
		expect(deps.escalate.mock.calls[0][0].reason).toBe('Manually escalated by user');
	});

	it('keeps the escalation id when the office did not take it', async () => {
		const deps = submitDeps([], { escalate: async () => ({ success: false, submissionRecorded: false }) });
		expect(await skipValidation(phase(), deps)).toMatchObject({
			title: 'Not sent to the office',
			message: 'Not sent for admin review: unknown error. Try again.'
		});
		await skipValidation(phase(), deps);
		expect(deps.escalate.mock.calls.map(([request]) => request.submissionId)).toEqual(['id1', 'id1']);
	});
});

describe('status changes', () => {
	const deps = (changes = {}) => ({
		ids: new SubmissionIds(() => 'sub1'),
		hasDatabase: () => true,
		userId: () => 'u-sub',
		writeStatus: vi.fn(async () => {}),
		uploadCheck: vi.fn(async () => ({ pending: [], total: 0, reason: null })),
		escalate: vi.fn(async (_r: { phase: string; reason: string }) => ({ success: true, submissionRecorded: true })),
		...changes
	});
	const job = (states: string[]) => ({ phases: states.map((state, i) => ({ id: `p${i}`, state })), photoIds: ['m1'], checklistProgress: 50 });

	it('writes nothing when every phase is approved', async () => {
		const d = deps();
		expect(await changeStatus('pending_review', job(['approved', 'approved']), d)).toMatchObject({
			error: 'Every phase of this job is already approved.',
			status: null
		});
		expect(d.escalate).not.toHaveBeenCalled();
		expect(d.writeStatus).not.toHaveBeenCalled();
	});

	it('sends the first phase not approved to review, then moves the status', async () => {
		const d = deps();
		expect(await changeStatus('pending_review', job(['approved', 'rejected', 'locked']), d)).toMatchObject({
			status: 'pending_review',
			success: { text: 'Submitted for review. It is in the office review queue.', ms: 5000 }
		});
		expect(d.escalate.mock.calls[0][0]).toMatchObject({ phase: 'p1', reason: 'Submitted from solvaro app. Checklist 50% complete.' });
	});

	it('says the office has it when only the status write fails', async () => {
		const d = deps({ writeStatus: vi.fn(async () => Promise.reject(new Error('permission denied'))) });
		expect((await changeStatus('pending_review', job(['in_progress']), d)).error).toBe(
			"The office has your submission, but the job's status didn't update: permission denied. Tap Submit for Review to try again."
		);
	});

	it('moves other statuses directly', async () => {
		expect(await changeStatus('in_progress', job([]), deps())).toMatchObject({
			status: 'in_progress',
			success: { text: 'Status updated to in progress', ms: 3000 }
		});
		expect(await changeStatus('in_progress', job([]), deps({ userId: () => null }))).toMatchObject({ error: 'Not logged in' });
	});
});

describe('review polling', () => {
	const label = (phase: string) => ({ pre_install: 'Pre Install', mid_install: 'Mid Install' })[phase] ?? phase;

	it('raises a notice per decided stage and takes the remote state', () => {
		const local = readWorkflowState({ stageExecutions: { pre_install: { status: 'submitted' }, mid_install: { status: 'submitted' } } });
		const remote = readWorkflowState({ stageExecutions: { pre_install: { status: 'approved' }, mid_install: { status: 'rejected' } } });
		const { state, notices } = applyPoll(local, remote, label);
		expect(state).toBe(remote);
		expect(notices).toEqual([
			{ title: 'Phase Approved!', text: 'Pre Install has been approved!', details: false },
			{ title: 'Revision Required', text: 'Mid Install needs revision: See details', details: true }
		]);
	});

	it('changes nothing when the document holds no state', () => {
		const local = readWorkflowState({ stageExecutions: { pre_install: { status: 'submitted' } } });
		expect(applyPoll(local, null, label)).toEqual({ state: local, notices: [] });
	});
});
