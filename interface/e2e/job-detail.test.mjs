// The job detail screen of an approved subcontractor against the cloud fake,
// a scripted media library and the fake web service's photo check: filing
// retries, time-outs, ids in use, escalation after two failed checks, photos
// still uploading, review polling and library photos.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startHarness, until } from './harness.mjs';
import { startFakeWebsite } from './fake-website.mjs';
import { jobRoutes } from './fake-website-jobs.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript, mediaFile, phaseManifest } from '../src/lib/native/mock-replies.js';

const UID = 'u-subcontractor';
const JOB = {
	customerName: 'Ada Lovelace',
	installationType: 'ashp',
	status: 'in_progress',
	address: '3 Mill Lane',
	postcode: 'QQ1 1AA',
	assignedSubcontractorId: UID,
	createdAt: '2026-03-01T10:00:00.000Z'
};
const photo = (id, changes = {}) =>
	mediaFile({ id, filename: `${id}.jpg`, job_id: 'J1', phase: 'pre_install', uploaded_at: '2026-03-01T10:00:00Z', ...changes });

/** A media library in the page: listing by job, type and assignment, edits, deletes, a push that uploads (unless `offline`). */
function mediaLibrary({ files, offline, manifest }) {
	const control = window.__SOLVARO_MOCK__;
	const key = 'fake-media';
	const read = () => JSON.parse(sessionStorage.getItem(key) ?? 'null') ?? files;
	const write = (list) => sessionStorage.setItem(key, JSON.stringify(list));
	control.answer('list_media_files', ({ filter }) =>
		read().filter(
			(file) =>
				(filter.job_id == null || file.job_id === filter.job_id) &&
				(!filter.unassigned_only || !file.job_id) &&
				(filter.file_type == null || file.file_type === filter.file_type)
		)
	);
	control.answer('update_media_file', ({ fileId, title, fileType, jobId, phase }) => {
		write(
			read().map((file) =>
				file.id === fileId
					? {
							...file,
							title: title ?? file.title,
							file_type: fileType ?? file.file_type,
							job_id: jobId === null ? file.job_id : jobId || null,
							phase: phase === null ? file.phase : phase || null
						}
					: file
			)
		);
		return null;
	});
	control.answer('delete_media_file', ({ fileId }) => (write(read().filter((file) => file.id !== fileId)), null));
	control.answer('get_media_file_path', ({ filename }) => `/data/media/${filename}`);
	control.answer('get_media_stats', {
		ok: { total_files: 0, total_photos: 0, total_documents: 0, total_compliance: 0, total_size_bytes: 0, favorites_count: 0, unassigned_photos: 0 }
	});
	control.answer('get_job_workflow', { ok: null });
	control.answer('save_job_workflow', { ok: null });
	control.answer('retry_refused_uploads', { ok: 0 });
	control.answer('generate_phase_manifest', { ok: manifest });
	control.answer('get_sync_status', {
		ok: { last_sync_at: null, pending_uploads: 0, pending_downloads: 0, is_syncing: false, last_error: null, uploaded: 0, failed: 0, sync_errors: [] }
	});
	control.answer('sync_to_cloud', () => {
		if (!offline) write(read().map((file) => ({ ...file, uploaded_at: file.uploaded_at ?? '2026-03-01T11:00:00Z' })));
		return {
			last_sync_at: null,
			pending_uploads: 0,
			pending_downloads: 0,
			is_syncing: false,
			last_error: offline ? 'no signal' : null,
			uploaded: 0,
			failed: 0,
			sync_errors: []
		};
	});
}

describe('job detail', () => {
	let harness;
	let website;
	before(async () => {
		harness = await startHarness();
		website = await startFakeWebsite();
		website.accept = () => true;
	});
	after(async () => {
		await harness?.close();
		await website?.close();
	});

	async function open({
		role = 'subcontractor',
		job = {},
		documents = {},
		files = [photo('m1')],
		offline = false,
		clock = false,
		tab = 'checklist',
		customerFiles
	} = {}) {
		website.jobs = jobRoutes();
		if (customerFiles) website.jobs.files.set('J1', customerFiles);
		const session = authSession(role);
		const cloud = cloudScript([role], {
			documents: { [`users/${session.user_id}`]: { role, approvalStatus: 'approved' }, 'jobs/J1': { ...JOB, ...job }, ...documents },
			restoredUser: { uid: session.user_id, email: session.user_email }
		});
		const { context, page } = await harness.newPage({
			...signedIn(session, { cloud }),
			bridge: { http: { 'https://morvelenergy.co.uk': website.origin }, commands: { 'plugin:opener|open_url': { ok: null } } },
			reachable: [website.origin]
		});
		await context.addInitScript(mediaLibrary, { files, offline, manifest: phaseManifest() });
		if (clock) await page.clock.install();
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(dashboard|activity)$/);
		await clientGo(page, `/jobs/J1?tab=${tab}`);
		await page.getByRole('heading', { name: 'Ada Lovelace' }).waitFor();
		const mock = (body) => page.evaluate((text) => new Function('cloud', text)(window.__SOLVARO_CLOUD_MOCK__), body);
		return { context, page, mock };
	}

	async function submitPre(page) {
		await page.getByRole('button', { name: 'Submit Pre Install for Review' }).click();
		return page.getByRole('dialog', { name: 'Submit for Review' });
	}

	it('files the phase under one id after waits of 2, 4, 8 and 15 seconds while the office files the photo', async () => {
		const { context, page } = await open({ clock: true });
		website.jobs.unfiled.set('m1', 4);
		const dialog = await submitPre(page);
		await dialog.getByRole('button', { name: 'Validate & Submit' }).click();
		for (const [ms, sent] of [
			[2000, 1],
			[4000, 2],
			[8000, 3],
			[15000, 4]
		]) {
			await waitForChecks(sent);
			// One millisecond short of the wait sends nothing more.
			await page.clock.runFor(ms - 1);
			assert.equal(website.jobs.checks.length, sent);
			await page.clock.runFor(1);
		}
		await page.getByText('Pre Install sent to the office for approval. All 1 photo(s) passed the check.').waitFor();
		const ids = website.jobs.checks.filter((c) => c.jobId === 'J1').map((c) => c.submissionId);
		assert.equal(ids.length, 5);
		assert.equal(new Set(ids).size, 1);
		await page.getByText('Pending Review').first().waitFor();
		await context.close();
	});

	const waitForChecks = (count) => until(() => website.jobs.checks.length >= count, `${count} checks`);

	it('keeps the id after a time-out, and draws a new one after the office says it is in use', async () => {
		const { context, page } = await open({ clock: true });
		const first = website.requests.length;
		website.answer('/api/solvaro/jobs/J1/phases/pre_install/validate', { hang: true });
		const dialog = await submitPre(page);
		await dialog.getByRole('button', { name: 'Validate & Submit' }).click();
		await dialog.getByRole('button', { name: 'Validating...' }).waitFor();
		await page.clock.runFor(120_000);
		await dialog.getByText(/^No answer from the office system in time/).waitFor();
		website.answer('/api/solvaro/jobs/J1/phases/pre_install/validate', {
			status: 409,
			body: { outcome: 'not_open', reason: 'That submission id is already in use' }
		});
		await dialog.getByRole('button', { name: 'Retry Validation' }).click();
		await dialog.getByText('That submission id is already in use').waitFor();
		await dialog.getByRole('button', { name: 'Retry Validation' }).click();
		await page.getByText(/sent to the office for approval/).waitFor();
		const sent = website.requests
			.slice(first)
			.filter((r) => r.path === '/api/solvaro/jobs/J1/phases/pre_install/validate')
			.map((r) => JSON.parse(r.body).submissionId);
		assert.equal(sent.length, 3);
		assert.equal(sent[0], sent[1]);
		assert.notEqual(sent[2], sent[1]);
		await context.close();
	});

	it('escalates the second failed check once, with the issues in the reason', async () => {
		const { context, page, mock } = await open({ files: [photo('m2')] });
		website.jobs.failing.set('m2', ['Blurry', 'Dark']);
		website.jobs.failing.set('m2b', ['No inverter']);
		const dialog = await submitPre(page);
		await dialog.getByRole('button', { name: 'Validate & Submit' }).click();
		await dialog.getByText('Attempt 1/2', { exact: true }).waitFor();
		await dialog.getByText('1 photo(s) failed validation. Please fix the issues and try again. (Attempt 1/2)').waitFor();
		// A retake lands in the library; the same request again is not counted twice, the new photos are.
		await page.evaluate((retake) => {
			const list = JSON.parse(sessionStorage.getItem('fake-media') ?? 'null');
			sessionStorage.setItem('fake-media', JSON.stringify([...list, retake]));
		}, photo('m2b'));
		await dialog.getByRole('button', { name: 'Retry Validation' }).click();
		await dialog.getByText('Attempt 1/2', { exact: true }).waitFor();
		await dialog.getByRole('button', { name: 'Retry Validation' }).click();
		await page.getByText('Pre Install submitted for admin review. 2 photo(s) flagged.').waitFor();
		const written = await mock('return cloud.documents("phase_submissions").map((d) => d.data.escalationReason)');
		assert.deepEqual(written, ['Auto-escalated after 2 failed validation attempts. Issues: Blurry, Dark; No inverter']);
		await context.close();
	});

	it('blocks the check while a photo has not uploaded, but sends it to review with a warning', async () => {
		const { context, page, mock } = await open({ files: [photo('m3', { uploaded_at: null })], offline: true });
		const dialog = await submitPre(page);
		await dialog.getByRole('button', { name: 'Validate & Submit' }).click();
		await dialog.getByText('Photos not uploaded').waitFor();
		await dialog.getByText(/^1 of 1 photo haven't uploaded yet \(no signal\)\./).waitFor();
		await dialog.getByRole('button', { name: 'Skip validation - Send to Admin Review' }).click();
		await page.getByText('Pre Install submitted for admin review.', { exact: true }).waitFor();
		await page.getByText("1 of 1 photo haven't uploaded yet (no signal). Sync again when you have signal so the office can see them.").waitFor();
		assert.equal(await mock('return cloud.documents("phase_submissions").length'), 1);
		await context.close();
	});

	it('says so when every phase is approved, writing nothing', async () => {
		const approved = { status: 'approved' };
		const { context, page, mock } = await open({
			tab: 'overview',
			job: { workflowState: { stageExecutions: { pre_install: approved, mid_install: approved, post_install: approved } } }
		});
		await page.getByRole('button', { name: 'Submit for Review' }).click();
		await page.getByText('Every phase of this job is already approved.').waitFor();
		assert.equal(await mock('return cloud.documents("phase_submissions").length'), 0);
		assert.equal(await mock('return cloud.document("jobs/J1").status'), 'in_progress');
		await context.close();
	});

	for (const [how, workflowState, midOpens] of [
		['without an office workflow Mid Install opens once Pre Install is done', undefined, true],
		['with one it waits for the office to approve Pre Install', { stageExecutions: {} }, false]
	]) {
		it(`keeps a phase locked until every phase before it is through: ${how}`, async () => {
			const { context, page } = await open({ role: 'engineer', job: { workflowState } });
			const card = (name) => page.getByRole('region', { name });
			const locked = 'Complete and get approval for previous phases to unlock';
			await card('Mid Install').getByText(locked).waitFor();
			await card('Pre Install').getByRole('button', { name: 'Confirm' }).click();
			await card('Pre Install')
				.getByText(/^Completed /)
				.waitFor();
			if (midOpens) await card('Mid Install').getByRole('button', { name: 'Complete Mid Install Photos' }).waitFor();
			assert.equal(await card('Mid Install').getByText(locked).count(), midOpens ? 0 : 1);
			assert.equal(await card('Post Install').getByText(locked).count(), 1);
			await context.close();
		});
	}

	it('raises "Revision Required" when a poll finds the phase rejected, and opens the checklist from it', async () => {
		const { context, page, mock } = await open({
			tab: 'photos',
			job: { status: 'pending_review', workflowState: { stageExecutions: { pre_install: { status: 'submitted' } } } }
		});
		await page.getByText('This phase is under review. You cannot add photos until reviewed.').waitFor();
		assert.equal(await page.getByRole('button', { name: 'Take Photo' }).count(), 0);
		await mock(
			'cloud.updateDocument("jobs/J1", { workflowState: { stageExecutions: { pre_install: { status: "rejected", rejectionReason: "Roof not visible" } } } })'
		);
		await page.getByRole('tab', { name: /^Overview/ }).click();
		await page.getByRole('button', { name: 'Check for updates' }).click();
		await page.getByText('Pre Install needs revision: Roof not visible').waitFor();
		await page.getByRole('button', { name: 'View Details' }).click();
		await page.getByRole('tab', { name: /^Checklist/, selected: true }).waitFor();
		await page.getByText('Roof not visible', { exact: true }).waitFor();
		await context.close();
	});

	it('moves a library photo of another job to this job and phase as a compliance photo', async () => {
		const { context, page } = await open({ tab: 'photos', files: [photo('m9', { job_id: 'J7', phase: 'post_install', title: 'Old roof' })] });
		await page.getByText('No pre install photos yet').waitFor();
		await page.getByRole('button', { name: 'Pick from Library' }).first().click();
		const picker = page.getByRole('dialog', { name: 'Pick from Library' });
		await picker.getByRole('button', { name: /Old roof/ }).click();
		await picker.getByRole('button', { name: 'Assign 1 Photo to Pre Install' }).click();
		await page.getByRole('button', { name: '1. Pre Install (1)' }).waitFor();
		const [moved] = await page.evaluate(() => JSON.parse(sessionStorage.getItem('fake-media') ?? '[]'));
		assert.deepEqual({ job: moved.job_id, phase: moved.phase, type: moved.file_type }, { job: 'J1', phase: 'pre_install', type: 'compliance' });
		assert.match(moved.title, /^ASHP_PIC_P_\d{8}_\d{6}$/);
		await context.close();
	});

	it('lists the customer files again before opening one listed over 29 minutes ago', async () => {
		const customerFile = (url) => ({
			id: 'f1',
			kind: 'other',
			name: 'Survey sheet.xlsx',
			size: 2048,
			createdAt: '2026-03-01T10:00:00.000Z',
			contentType: 'application/vnd.ms-excel',
			url,
			source: null
		});
		const { context, page } = await open({
			role: 'engineer',
			tab: 'overview',
			clock: true,
			customerFiles: { linked: true, files: [customerFile('https://files.test/sheet?sig=old')] }
		});
		const sheet = page.getByRole('button', { name: /Survey sheet\.xlsx/ });
		await sheet.waitFor();
		const opened = () => page.evaluate(() => window.__SOLVARO_MOCK__.calls.filter((c) => c.command === 'plugin:opener|open_url').map((c) => c.args.url));
		const fetches = () => website.jobs.fileFetches.get('J1');
		const listed = fetches();
		// Within the signed addresses' life the listing is used as it is.
		await sheet.click();
		await page.waitForFunction(() => window.__SOLVARO_MOCK__.calls.some((c) => c.command === 'plugin:opener|open_url'));
		assert.equal(fetches(), listed);
		website.jobs.files.set('J1', { linked: true, files: [customerFile('https://files.test/sheet?sig=new')] });
		await page.clock.runFor(30 * 60_000);
		await sheet.click();
		await page.waitForFunction(() => window.__SOLVARO_MOCK__.calls.filter((c) => c.command === 'plugin:opener|open_url').length === 2);
		assert.equal(fetches(), listed + 1);
		assert.deepEqual(await opened(), ['https://files.test/sheet?sig=old', 'https://files.test/sheet?sig=new']);
		await context.close();
	});
});
