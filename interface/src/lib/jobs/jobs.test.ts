import { describe, expect, it } from 'vitest';
import { bookingTaskTags, readBookingTask, refusedTickText, toggledStatus } from './booking-tasks';
import { checklistToSave, completeTask, defaultChecklist, shownChecklist, type Checklist } from './checklist';
import { fileLine, fileSizeText, listingIsStale, opensInViewer, readFilesReply } from './customer-files';
import { joinLibrary, libraryPhotoTitle } from './library-photos';
import { mediaFile } from '$lib/native/mock-replies.js';
import { isDocumentId, jobFromDocument, jobFromStore, readTemplate, readWorkflowState } from './job-view';
import { addressLine, badgeKind, emptyText, filterJobs, jobDate, listJob, pillCounts, sharedAddressIds, typeText } from './list';
import { acceptsPhotos, maySubmit, phaseList, phaseState } from './phases';
import { EMPTY_STATES, filterWorkflows, readWorkflows, workflowJobId, WORKFLOW_FILTERS } from './workflows';

const NOW = Date.parse('2026-05-04T09:00:00Z');

describe('the job as the detail screen holds it', () => {
	it('reads a direct document through the property fields and defaults the rest', () => {
		const job = jobFromDocument(
			'J1',
			{ address: '', propertyAddress: '3 Mill Lane', propertyPostcode: 'QQ1 1AA', assignedTo: 'u-sub', status: 7, createdAt: { seconds: 1_700_000_000 } },
			'morvel-direct',
			NOW
		);
		expect(job).toMatchObject({
			address: '3 Mill Lane',
			postcode: 'QQ1 1AA',
			assigned_subcontractor_id: 'u-sub',
			status: 'pending',
			installation_type: 'solar',
			customer_name: 'Unknown',
			tenant_id: 'morvel-direct',
			created_at: '2023-11-14T22:13:20.000Z',
			updated_at: new Date(NOW).toISOString(),
			customer_email: null,
			scheduled_date: null
		});
	});

	it('reads a store record by its plain names only', () => {
		const job = jobFromStore({ id: 'J1', propertyAddress: '3 Mill Lane', workflowId: 'w', completedAt: '2026-01-01T00:00:00Z' }, 't', NOW);
		expect([job.address, job.workflow_id, job.completed_at]).toEqual(['', null, null]);
	});

	it.each([
		['J1', true],
		['job 7', true],
		['', false],
		['.', false],
		['..', false],
		['a/b', false]
	])('route id %j names one document: %s', (id, expected) => {
		expect(isDocumentId(id)).toBe(expected);
	});

	it('reads a template and a workflow state, dropping what is not one', () => {
		expect(
			readTemplate({
				phases: [{ id: 'survey', name: 'Survey', requirements: [{ id: 'r1', type: 'photo', name: 'Roof', minPhotos: 2, required: true }, 'x'] }, 4]
			})
		).toEqual([{ id: 'survey', name: 'Survey', requirements: [{ id: 'r1', type: 'photo', name: 'Roof', minPhotos: 2, required: true, description: '' }] }]);
		expect(readTemplate({ phases: 'none' })).toBeNull();
		expect(readWorkflowState({ stageExecutions: { pre_install: { status: 'rejected', rejectionReason: 'Blurry' }, mid_install: 3 } })?.stageExecutions).toEqual(
			{
				pre_install: { status: 'rejected', rejectionReason: 'Blurry' }
			}
		);
	});
});

const checklistOf = (...tasks: [string, string, string, boolean][]): Checklist => ({
	id: 'wf_J1',
	jobId: 'J1',
	status: 'active',
	progress: 0,
	startedAt: '',
	tasks: tasks.map(([id, phase, status, requiresPhoto]) => ({ id, name: id, phase, status: status as 'pending', isRequired: true, requiresPhoto }))
});

describe('phase states', () => {
	const phases = phaseList(null);
	const states = (checklist: Checklist | null, workflow: unknown = null) =>
		phases.map((_, index) => phaseState(phases, index, checklist, readWorkflowState(workflow)));

	it('without a workflow state locks Mid Install until Pre Install is done, and a locked phase takes photos', () => {
		const fresh = defaultChecklist('J1', NOW);
		expect(states(fresh)).toEqual(['in_progress', 'locked', 'locked']);
		const preDone = completeTask(fresh, 'J1_t1', NOW);
		expect(states(preDone)).toEqual(['in_progress', 'in_progress', 'locked']);
		// Post Install waits for every phase before it, not just Mid Install.
		expect(states(completeTask(fresh, 'J1_t2', NOW))).toEqual(['in_progress', 'locked', 'locked']);
		expect(acceptsPhotos('locked')).toBe(true);
		expect(maySubmit('locked', 1, 3)).toBe(false);
	});

	it("with a workflow state follows the approval chain, a phase's own entry first", () => {
		expect(states(null, { stageExecutions: {} })).toEqual(['in_progress', 'locked', 'locked']);
		expect(states(null, { stageExecutions: { pre_install: { status: 'approved' } } })).toEqual(['approved', 'in_progress', 'locked']);
		// Approval of Mid Install alone does not open Post Install, nor does a completed checklist.
		const allDone = ['J1_t1', 'J1_t2', 'J1_t3'].reduce((list, id) => completeTask(list, id, NOW), defaultChecklist('J1', NOW));
		expect(states(allDone, { stageExecutions: { pre_install: { status: 'submitted' }, mid_install: { status: 'approved' } } })).toEqual([
			'submitted',
			'approved',
			'locked'
		]);
		expect(states(null, { stageExecutions: { pre_install: { status: 'submitted' }, post_install: { status: 'rejected' } } })).toEqual([
			'submitted',
			'locked',
			'rejected'
		]);
	});

	it.each([
		['in_progress', 0, 1, true],
		['rejected', 1, 0, true],
		['in_progress', 0, 0, false],
		['submitted', 2, 2, false]
	])('a phase %s with %i done tasks and %i photos may be submitted: %s', (state, done, photos, expected) => {
		expect(maySubmit(state, done, photos)).toBe(expected);
	});

	it("takes a template's phases in order with their ordinals", () => {
		expect(phaseList([{ id: 'survey', name: 'Survey', requirements: [] }]).map((p) => [p.id, p.label, p.ordinal])).toEqual([['survey', 'Survey', 1]]);
	});
});

describe('the checklist', () => {
	it('shows only the photo tasks of a mixed list, progress recomputed over them', () => {
		const stored = checklistOf(['a', 'pre_install', 'completed', true], ['b', 'pre_install', 'pending', true], ['c', 'pre_install', 'completed', false]);
		const shown = shownChecklist({ ...stored, progress: 67 }, 'J1', NOW);
		expect(shown.tasks.map((t) => t.id)).toEqual(['a', 'b']);
		expect(shown.progress).toBe(50);
	});

	it('falls back to the default checklist when nothing usable is stored', () => {
		for (const stored of [null, 'text', checklistOf(['c', 'pre_install', 'pending', false])]) {
			expect(shownChecklist(stored, 'J1', NOW).tasks.map((t) => [t.id, t.name, t.status])).toEqual([
				['J1_t1', 'Pre Install Photos', 'in_progress'],
				['J1_t2', 'Mid Install Photos', 'pending'],
				['J1_t3', 'Post Install Photos', 'pending']
			]);
		}
	});

	it('completing the last open task finishes the list; a closed task changes nothing', () => {
		const list = checklistOf(['a', 'p', 'completed', true], ['b', 'p', 'in_progress', true]);
		const done = completeTask(list, 'b', NOW);
		expect([done.progress, done.status, done.tasks[1].completedAt]).toEqual([100, 'completed', new Date(NOW).toISOString()]);
		expect(completeTask(done, 'a', NOW)).toBe(done);
	});

	it('completing a task moves the first pending one on', () => {
		const next = completeTask(defaultChecklist('J1', NOW), 'J1_t1', NOW);
		expect(next.tasks.map((t) => t.status)).toEqual(['completed', 'in_progress', 'pending']);
		expect(next.progress).toBe(33);
	});

	it('saving keeps the stored tasks the screen hides, replacing its own by id', () => {
		const stored = { ...checklistOf(['a', 'p', 'pending', true], ['c', 'p', 'pending', false]), extra: 1 };
		const shown = completeTask(shownChecklist(stored, 'J1', NOW), 'a', NOW);
		const saved = checklistToSave(stored, shown);
		expect(saved.tasks.map((t) => [t.id, t.status])).toEqual([
			['a', 'completed'],
			['c', 'pending']
		]);
	});
});

describe('booking tasks', () => {
	it('reads an unknown status as todo and an empty supplier as none', () => {
		const task = readBookingTask('t1', { name: 'Book labour', status: 'waiting', supplierKind: '', question: 'yes' });
		expect([task.status, task.priority, task.supplierKind, task.question]).toEqual(['todo', 'medium', null, false]);
	});

	it.each([
		[{ name: 'Book scaffold', kind: 'scaffold', supplierKind: 'scaffold' }, ['Supplier: Scaffolding']],
		[{ name: 'Notify', kind: 'dno', supplierKind: 'plumbing', question: true }, ['DNO / G99', 'Supplier: plumbing', 'To decide']],
		[{ name: 'Anything', kind: 'mystery' }, []]
	])('tags %j as %j', (data, tags) => {
		expect(bookingTaskTags(readBookingTask('t', data))).toEqual(tags);
	});

	it('toggles done back to todo and words a refusal', () => {
		expect([toggledStatus('done'), toggledStatus('blocked')]).toEqual(['todo', 'done']);
		expect(refusedTickText(403, { message: 'Only the office', error: 'forbidden' })).toBe('Only the office');
		expect(refusedTickText(403, { message: '  ', error: 'forbidden' })).toBe('The website answered 403');
		expect(refusedTickText(500, { error: 'boom' })).toBe('boom');
		expect(refusedTickText(502, null)).toBe('The website answered 502');
	});
});

describe('customer files', () => {
	it.each([
		[1023, '1023 bytes'],
		[1024, '1 KB'],
		[1_572_864, '1.5 MB']
	])('%i bytes read %s', (bytes, shown) => {
		expect(fileSizeText(bytes)).toBe(shown);
	});

	it('reads only a {linked, files} reply', () => {
		expect(readFilesReply({ files: [] })).toBeNull();
		expect(readFilesReply([])).toBeNull();
		expect(readFilesReply({ linked: false, files: [] })).toEqual({ linked: false, files: [] });
	});

	it('lines a file with kind, size, date and its survey, the year only when not this one', () => {
		const [file, older] = readFilesReply({
			linked: true,
			files: [
				{
					id: 'f1',
					kind: 'plan',
					name: 'Plan',
					size: 2048,
					createdAt: '2026-03-02T23:30:00Z',
					contentType: 'application/pdf',
					source: { name: 'Ground floor' }
				},
				{ id: 'f2', kind: 'invoice', name: 'Bill', size: 10, createdAt: '2025-12-01T10:00:00Z', contentType: 'text/plain' }
			]
		})!.files;
		expect(fileLine(file, NOW)).toBe('Plan · 2 KB · 2 Mar · survey Ground floor');
		expect(fileLine(older, NOW)).toBe('File · 10 bytes · 1 Dec 2025');
		expect([opensInViewer(file), opensInViewer(older)]).toEqual([true, false]);
	});

	it('fetches the list again once it is older than 29 minutes', () => {
		expect(listingIsStale(NOW, NOW + 1_740_000)).toBe(false);
		expect(listingIsStale(NOW, NOW + 30 * 60_000)).toBe(true);
	});
});

describe('the jobs list', () => {
	const jobs = [
		{ id: 'a', status: 'in_progress' },
		{ id: 'b', status: 'scheduled' },
		{ id: 'c', status: 'in_progress', address: '', postcode: 'QQ1 1AA' },
		{ id: 'd' }
	].map(listJob);

	it('counts Active as in progress only, keeping the store order', () => {
		const counts = pillCounts(jobs);
		expect([counts.get(null), counts.get('in_progress'), counts.get('scheduled'), counts.get('completed')]).toEqual([4, 2, 1, 0]);
		expect(filterJobs(jobs, 'in_progress').map((j) => j.id)).toEqual(['a', 'c']);
	});

	it('words a card and the empty list', () => {
		expect(addressLine(jobs[2])).toBe('Address pending, QQ1 1AA');
		expect([badgeKind('pending_review'), badgeKind('on_hold'), typeText('solar_pv')]).toEqual(['warning', 'neutral', 'solar PV']);
		expect([jobDate('2026-03-02T10:00:00Z'), jobDate('soon')]).toEqual(['2 Mar 2026', 'No date']);
		expect(emptyText('in_progress', 'X')).toEqual({ title: 'No in progress jobs', hint: 'Try changing the filter or check back later.' });
		expect(emptyText(null, '').hint).toBe('When the company assigns jobs to you, they will appear here. Check back soon!');
	});

	it('numbers only the cards of jobs that share an address, however it is written', () => {
		const listed = [
			{ id: 'a', address: '3 Mill Lane', postcode: 'QQ1 1AA' },
			{ id: 'b', address: ' 3 mill lane,', postcode: 'qq1 1aa' },
			{ id: 'c', address: '3 Mill Lane', postcode: 'QQ2 2BB' },
			{ id: 'd', address: '', postcode: 'QQ1 1AA' },
			{ id: 'e', address: '', postcode: 'QQ1 1AA' }
		].map(listJob);
		expect([...sharedAddressIds(listed)].sort()).toEqual(['a', 'b']);
	});
});

describe('workflows', () => {
	it('filters by status in list order, each filter with its label and empty state', () => {
		const flows = readWorkflows([
			{ id: 'w1', status: 'active' },
			{ id: 'w2', status: 'completed' },
			{ id: 'w3', status: 'paused' },
			{ id: 'w4', status: 'active' }
		]);
		expect(WORKFLOW_FILTERS.map(({ id, label }) => [label, filterWorkflows(flows, id).map((w) => w.id), EMPTY_STATES[id].title])).toEqual([
			['All Jobs', ['w1', 'w2', 'w3', 'w4'], 'No active workflows'],
			['In Progress', ['w1', 'w4'], 'No active workflows'],
			['Completed', ['w2'], 'No completed workflows']
		]);
		expect(readWorkflows(null)).toEqual([]);
	});

	it('completes a task locally and links the job by its reference', () => {
		const [flow] = readWorkflows([
			{
				id: 'w1',
				jobRef: 'JOB-J1',
				status: 'active',
				tasks: [
					{ id: 't1', status: 'in_progress' },
					{ id: 't2', status: 'pending' }
				]
			}
		]);
		const next = completeTask(flow, 't1', NOW);
		expect([next.progress, next.tasks[1].status, next.status]).toEqual([50, 'in_progress', 'active']);
		expect(workflowJobId(flow.jobRef)).toBe('j1');
	});
});

describe('library photos filed to a phase', () => {
	it('titles a photo by type, phase and the UTC time', () => {
		expect(libraryPhotoTitle('ashp', 'mid', Date.parse('2026-05-04T09:08:07Z'))).toBe('ASHP_PIC_M_20260504_090807');
		expect(libraryPhotoTitle('heat_pump', 'snagging', NOW)).toBe('PHOTO_PIC_X_20260504_090000');
	});

	it("offers each photo once, leaving out this job's own", () => {
		const file = (id: string, job_id: string | null) => mediaFile({ id, job_id });
		const offered = joinLibrary([[file('a', null)], [file('b', 'J1'), file('a', null), file('c', 'J9')]], 'J1');
		expect(offered.map((f) => f.id)).toEqual(['a', 'c']);
	});
});
