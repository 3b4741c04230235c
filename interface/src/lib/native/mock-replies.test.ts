// The replies the page's tests script must be the replies the program gives:
// each is asked of solvaro-invoke, signed in against the loopback cloud
// services, and compared field by field. Tokens and times differ per run,
// so those compare by their JSON type only.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startFakes } from '../../../../tests/ui/fakes.mjs';
import {
	adminTask,
	analysisExport,
	analysisResult,
	authSession,
	compressionSettings,
	firebaseConfig,
	fullSyncResult,
	jobChecklist,
	mediaFile,
	morvelDirect,
	PASSWORD,
	phaseManifest,
	photoCheck,
	storedAnalysis,
	syncStatus,
	WORKFLOW_STAGE_REFUSAL,
	workflows
} from './mock-replies.js';

// Tests run from interface/; the ci build sits beside it unless the run names another.
const build = (path: string) => join(process.cwd(), '../build/ci', path);
const INVOKE = process.env.SOLVARO_INVOKE ?? build('tools/solvaro-invoke/solvaro-invoke');
const FAKES = process.env.SOLVARO_FAKES ?? build('tests/fakes/solvaro-fakes');

const ROLES = ['sales', 'engineer'] as const;
const emailOf = (role: (typeof ROLES)[number]) => authSession(role).user_email;

let fakes: Awaited<ReturnType<typeof startFakes>>;
beforeAll(async () => {
	fakes = await startFakes(FAKES, {
		projects: [
			{
				id: firebaseConfig.projectId,
				api_key: firebaseConfig.apiKey,
				users: ROLES.map((role) => ({ uid: authSession(role).user_id, email: emailOf(role), password: PASSWORD })),
				documents: {
					...Object.fromEntries(ROLES.map((role) => [`users/${authSession(role).user_id}`, { role: { stringValue: role } }])),
					// The documented admin task, waiting for the engineer.
					[`admin_tasks/${adminTask().id}`]: {
						assignedTo: { stringValue: authSession('engineer').user_id },
						taskType: { stringValue: adminTask().task_type },
						jobId: { stringValue: adminTask().job_id },
						title: { stringValue: adminTask().title },
						priority: { stringValue: adminTask().priority },
						status: { stringValue: adminTask().status },
						createdAt: { stringValue: adminTask().created_at }
					}
				}
			}
		],
		directory: {
			[emailOf('sales')]: [
				{
					id: morvelDirect.id,
					name: morvelDirect.name,
					backend_type: 'firebase',
					backend_config: { api_key: firebaseConfig.apiKey, project_id: firebaseConfig.projectId }
				}
			]
		},
		// The AI proxy answers the documented analysis, then the documented check.
		gemini_replies: [analysisResult(), photoCheck()].map((reply) => ({ json: { candidates: [{ content: { parts: [{ text: reply.raw_response }] } }] } }))
	});
}, 30_000);
afterAll(() => fakes?.close());

/** One command on a fresh data folder, as the page would get it: the reply, or the refusal thrown. */
function invoke(command: string, args: Record<string, unknown>): unknown {
	const dataDir = mkdtempSync(join(tmpdir(), 'documented-replies-'));
	try {
		const out = execFileSync(INVOKE, ['--data-dir', dataDir, command, JSON.stringify(args)], {
			encoding: 'utf8',
			stdio: ['ignore', 'pipe', 'ignore'],
			env: { ...process.env, SOLVARO_TEST_TRANSPORT: fakes.transport }
		});
		return JSON.parse(out);
	} catch (error) {
		const refused = error as { stdout?: string };
		throw new Error(`${command} refused: ${refused.stdout ?? String(error)}`, { cause: error });
	}
}

type Request = { cmd: string; args: Record<string, unknown> };

/** Commands in turn in one run on `dataDir`, each answer as {ok} or {err}. */
function runIn(dataDir: string, requests: Request[]): unknown[] {
	const out = execFileSync(INVOKE, ['--data-dir', dataDir], {
		encoding: 'utf8',
		input: requests.map((request) => JSON.stringify(request)).join('\n') + '\n',
		stdio: ['pipe', 'pipe', 'ignore'],
		env: { ...process.env, SOLVARO_TEST_TRANSPORT: fakes.transport }
	});
	return out
		.split('\n')
		.filter(Boolean)
		.map((line) => JSON.parse(line));
}

/** Commands in turn on one fresh data folder; `then` runs more on the same folder, given the first answers. */
function inTurn(requests: Request[], then?: (answers: unknown[]) => Request[]): unknown[] {
	const dataDir = mkdtempSync(join(tmpdir(), 'documented-replies-'));
	try {
		const answers = runIn(dataDir, requests);
		return then ? [...answers, ...runIn(dataDir, then(answers))] : answers;
	} finally {
		rmSync(dataDir, { recursive: true, force: true });
	}
}

/** The record with the fields named by `varying` replaced by their JSON type. */
function typed(reply: unknown, varying: string[]): unknown {
	const record = reply as Record<string, unknown>;
	return Object.fromEntries(Object.entries(record).map(([key, value]) => [key, varying.includes(key) ? (value === null ? 'null' : typeof value) : value]));
}

describe('the documented native replies', () => {
	it.each(ROLES)('match the session `login` gives %s, key for key and in order', (role) => {
		const real = invoke('login', { email: emailOf(role), password: PASSWORD, companyId: morvelDirect.id }) as Record<string, unknown>;
		const documented: Record<string, unknown> = { ...authSession(role) };
		expect(Object.keys(real)).toEqual(Object.keys(documented));
		// Tokens and their expiry are new each sign-in; a refresh token may be absent (null) in any reply.
		const { refresh_token: _real, ...rest } = real;
		const { refresh_token: _documented, ...documentedRest } = documented;
		expect(typed(rest, ['access_token', 'token_expires_at'])).toEqual(typed(documentedRest, ['access_token', 'token_expires_at']));
	});

	it.each([
		['get_firebase_config', { companyId: morvelDirect.id }, firebaseConfig],
		['lookup_company', { companyId: morvelDirect.id }, morvelDirect],
		['directory_lookup', { email: emailOf('sales') }, [morvelDirect]]
	])('match what `%s` answers', (command, args, documented) => {
		expect(invoke(command, args)).toEqual(documented);
	});

	it('match what the compression settings commands answer, before and after a save', () => {
		expect(
			inTurn([
				{ cmd: 'get_compression_settings', args: {} },
				{ cmd: 'set_compression_settings', args: { enabled: true, quality: 90 } },
				{ cmd: 'get_compression_settings', args: {} }
			])
		).toEqual([{ ok: compressionSettings() }, { ok: null }, { ok: compressionSettings(true, 90) }]);
	});

	const signIn = { cmd: 'login', args: { email: emailOf('engineer'), password: PASSWORD, companyId: morvelDirect.id } };
	const okTyped = (answer: unknown, varying: string[]) => typed((answer as { ok: unknown }).ok, varying);

	it('match what the sync commands answer, signed in', () => {
		const [login, status, push, full, tasks] = inTurn([
			signIn,
			{ cmd: 'get_sync_status', args: {} },
			{ cmd: 'sync_to_cloud', args: {} },
			{ cmd: 'full_sync', args: {} },
			{ cmd: 'list_admin_tasks', args: {} }
		]);
		expect(login).toHaveProperty('ok');
		expect(status).toEqual({ ok: syncStatus() });
		expect(okTyped(push, ['last_sync_at'])).toEqual(typed(syncStatus({ last_sync_at: 'a time' }), ['last_sync_at']));
		const fullAnswer = (full as { ok: ReturnType<typeof fullSyncResult> }).ok;
		expect({ ...fullAnswer, push: typed(fullAnswer.push, ['last_sync_at']) }).toEqual({
			...fullSyncResult({}, { tasks_received: 1 }),
			push: typed(syncStatus({ last_sync_at: 'a time' }), ['last_sync_at'])
		});
		expect(tasks).toEqual({ ok: [adminTask()] });
	});

	it('match what the media library commands answer, signed in', () => {
		const bytes = Buffer.alloc(mediaFile().file_size, 7).toString('base64');
		const [login, uploaded, listed, stats] = inTurn([
			signIn,
			{ cmd: 'upload_media_file_base64', args: { fileData: bytes, originalFilename: 'roof.jpg', input: { file_type: 'photo' } } },
			{ cmd: 'list_media_files', args: { filter: { limit: 50 } } },
			{ cmd: 'get_media_stats', args: {} }
		]);
		expect(login).toHaveProperty('ok');
		// Ids, names made of the id or the time, paths and times differ per run.
		const varying = ['id', 'filename', 'file_path', 'cloud_filename', 'manifest_path', 'created_at', 'updated_at', 'captured_at'];
		expect(okTyped(uploaded, varying)).toEqual(typed(mediaFile(), varying));
		expect((listed as { ok: unknown[] }).ok.map((file) => typed(file, varying))).toEqual([typed(mediaFile(), varying)]);
		expect(stats).toEqual({
			ok: { total_files: 1, total_photos: 1, total_documents: 0, total_compliance: 0, total_size_bytes: 1024, favorites_count: 0, unassigned_photos: 1 }
		});
	});

	it('match what the photo editing, analysis, export and manifest commands answer, signed in', () => {
		// A JPEG head of the documented photo's size, padded to the documented file's.
		const head = Buffer.from([0xff, 0xd8, 0xff, 0xc0, 0, 17, 8, 3024 >> 8, 3024 & 255, 4032 >> 8, 4032 & 255, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1]);
		const bytes = Buffer.concat([head, Buffer.alloc(mediaFile().file_size - head.length)]).toString('base64');
		const filed = { job_id: 'job-1', phase: 'post_install' };
		const [, uploaded, ...answers] = inTurn(
			[signIn, { cmd: 'upload_media_file_base64', args: { fileData: bytes, originalFilename: 'roof.jpg', input: { file_type: 'photo', ...filed } } }],
			([, upload]) => {
				const fileId = (upload as { ok: { id: string } }).ok.id;
				return [
					signIn,
					{
						cmd: 'update_media_file',
						args: {
							fileId,
							title: 'Inverter',
							description: 'On the garage wall',
							tags: ['solar'],
							fileType: 'compliance',
							jobId: filed.job_id,
							phase: filed.phase
						}
					},
					{ cmd: 'update_media_cloud_filename', args: { fileId, cloudFilename: 'SOLAR_PIC_A_20250605_090000.jpg' } },
					{ cmd: 'list_media_files', args: { filter: { limit: 50 } } },
					{ cmd: 'analyze_media_with_ai', args: { fileId, profile: 'combined' } },
					{ cmd: 'verify_photo_quality', args: { fileId, installationType: 'solar', phase: filed.phase } },
					{ cmd: 'save_media_analysis', args: { mediaFileId: fileId, profile: 'combined', analysis: analysisResult() } },
					{ cmd: 'get_media_analysis', args: { mediaFileId: fileId } },
					// The export takes boxes and scenes of their own profiles; the manifest reads the check's relevance.
					...[analysisResult({ profile: 'object_detection' }), analysisResult({ profile: 'scene_description' }), photoCheck()].map((analysis) => ({
						cmd: 'save_media_analysis',
						args: { mediaFileId: fileId, profile: analysis.profile, analysis }
					})),
					{ cmd: 'export_analysis_jsonl', args: { fileIds: [fileId] } },
					{ cmd: 'generate_phase_manifest', args: { jobId: filed.job_id, phase: filed.phase } },
					{ cmd: 'delete_media_file', args: { fileId } },
					{ cmd: 'list_media_files', args: { filter: { limit: 50 } } }
				];
			}
		);
		const { id } = (uploaded as { ok: { id: string } }).ok;
		const [login, updated, renamed, listed, analysed, checked, saved, stored, , , , exported, manifest, deleted, emptied] = answers as { ok: never }[];
		expect(login).toHaveProperty('ok');
		expect([updated, renamed, deleted, emptied]).toEqual([{ ok: null }, { ok: null }, { ok: null }, { ok: [] }]);
		const varying = ['id', 'filename', 'file_path', 'manifest_path', 'created_at', 'updated_at', 'captured_at'];
		const edited = {
			...filed,
			title: 'Inverter',
			description: 'On the garage wall',
			tags: '["solar"]',
			file_type: 'compliance',
			cloud_filename: 'SOLAR_PIC_A_20250605_090000.jpg'
		};
		expect((listed.ok as unknown[]).map((file) => typed(file, varying))).toEqual([typed(mediaFile(edited), varying)]);
		expect([analysed, checked]).toEqual([{ ok: analysisResult() }, { ok: photoCheck() }]);
		expect(saved).toEqual({ ok: expect.any(String) });
		const rows = stored.ok as unknown[];
		expect(rows.map((row) => typed(row, ['created_at', 'updated_at']))).toEqual([
			typed(storedAnalysis({ id: saved.ok, media_file_id: id }), ['created_at', 'updated_at'])
		]);
		// Paths and the names stamped with the time differ per run.
		const parsed = (reply: string, paths: string[]) => typed(JSON.parse(reply), paths);
		const exportPaths = ['description_path', 'detection_path', 'export_dir'];
		expect(parsed(exported.ok, exportPaths)).toEqual(parsed(analysisExport(), exportPaths));
		expect(parsed(manifest.ok, ['filename', 'path'])).toEqual(parsed(phaseManifest(), ['filename', 'path']));
	});

	it('match what the job workflow commands answer, signed in', () => {
		const answers = inTurn([
			signIn,
			{ cmd: 'get_job_workflow', args: { jobId: 'J1' } },
			{ cmd: 'save_job_workflow', args: { jobId: 'J1', checklist: jobChecklist() } },
			{ cmd: 'get_job_workflow', args: { jobId: 'J1' } },
			{ cmd: 'list_workflows', args: { jobId: null } },
			{ cmd: 'advance_workflow_stage', args: { workflowId: 'w1', stageId: 't1', action: 'completed' } },
			{ cmd: 'retry_refused_uploads', args: { jobId: 'J1' } }
		]);
		expect(answers[0]).toHaveProperty('ok');
		expect(answers.slice(1)).toEqual([{ ok: null }, { ok: null }, { ok: jobChecklist() }, { ok: workflows }, { err: WORKFLOW_STAGE_REFUSAL }, { ok: 0 }]);
	});
});
