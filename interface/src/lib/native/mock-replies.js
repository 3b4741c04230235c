// Native replies as the sign-in, company and configuration commands write
// them (snake_case records; the cloud configuration in camelCase), shared by
// the unit and browser tests. Not part of the page.

/**
 * @typedef {import('./commands.gen').AuthSession} AuthSession
 * @param {AuthSession['user_role']} role
 * @param {Partial<AuthSession>} [changes]
 * @returns {AuthSession}
 */
export function authSession(role, changes = {}) {
	return {
		tenant_id: 'morvel-direct',
		tenant_slug: 'morvel-direct',
		user_id: `u-${role}`,
		user_email: `${role}@morvelenergy.co.uk`,
		user_role: role,
		branding: {
			company_name: 'Morvel Direct',
			primary_color: '#22c55e',
			secondary_color: '#16a34a',
			accent_color: '#10B981',
			logo_url: null,
			favicon_url: null,
			custom_css: null
		},
		licensed_types: [
			'solar',
			'heat_pump',
			'hybrid_heat_pump',
			'electric_storage_heater',
			'dmev',
			'ventilation',
			'loft_insulation',
			'ev_charger',
			'air_conditioning'
		],
		access_token: `native-access.${role}`,
		token_expires_at: 4102444800,
		refresh_token: null,
		...changes
	};
}

/** @type {import('./commands.gen').FirebaseWebConfig} */
export const firebaseConfig = {
	apiKey: 'AIzaSyPlaceholder0Web0Api0Key0000000000',
	authDomain: 'halvern-v3.firebaseapp.com',
	projectId: 'halvern-v3',
	storageBucket: 'halvern-v3.firebasestorage.app'
};

/**
 * @param {string} id @param {string} name @param {string | null} [primary]
 * @returns {import('./commands.gen').CompanyInfo}
 */
export function companyInfo(id, name, primary = '#22c55e') {
	return {
		id,
		name,
		exists: true,
		branding: primary ? { primary_color: primary, secondary_color: '#16a34a', logo_url: null } : null
	};
}

export const morvelDirect = companyInfo('morvel-direct', 'Morvel Direct');

/** The password every fake account of the browser tests signs in with. */
export const PASSWORD = 'correct horse';

/** The cloud's view of the same users: one project, one account per role. */
export function cloudScript(roles = ['sales', 'engineer'], project = {}) {
	return {
		projects: {
			'halvern-v3': {
				accounts: roles.map((role) => ({ uid: `u-${role}`, email: `${role}@morvelenergy.co.uk`, password: PASSWORD })),
				documents: Object.fromEntries(roles.map((role) => [`users/u-${role}`, { role }])),
				...project
			}
		}
	};
}

/** The media library's compression settings as `get_compression_settings` writes them; off at 75 until set. */
export function compressionSettings(enabled = false, quality = 75) {
	return { enabled, quality };
}

/**
 * A sync status as `get_sync_status` and `sync_to_cloud` write it: nothing
 * waiting and never synced until changed.
 * @typedef {import('./commands.gen').SyncStatus} SyncStatus
 * @param {Partial<SyncStatus>} [changes]
 * @returns {SyncStatus}
 */
export function syncStatus(changes = {}) {
	return {
		last_sync_at: null,
		pending_uploads: 0,
		pending_downloads: 0,
		is_syncing: false,
		last_error: null,
		uploaded: 0,
		failed: 0,
		sync_errors: [],
		...changes
	};
}

/**
 * A `full_sync` answer: the push's status and the pull's counts.
 * @param {Partial<SyncStatus>} [push]
 * @param {Partial<import('./commands.gen').PullResult>} [pull]
 */
export function fullSyncResult(push = {}, pull = {}) {
	return {
		push: syncStatus(push),
		pull: { jobs_updated: 0, photos_updated: 0, tasks_received: 0, workflows_updated: 0, ...pull }
	};
}

/**
 * One row of `list_admin_tasks`: a pending photo to look at again.
 * @typedef {import('./commands.gen').AdminTask} AdminTask
 * @param {Partial<AdminTask>} [changes]
 * @returns {AdminTask}
 */
export function adminTask(changes = {}) {
	return {
		id: 'task-1',
		task_type: 'photo_rejected',
		job_id: 'job-1',
		photo_id: null,
		title: 'Retake the roof photo',
		description: null,
		priority: 'medium',
		status: 'pending',
		created_at: '2025-06-05T09:00:00Z',
		due_date: null,
		...changes
	};
}

/**
 * A photo in the media library as `list_media_files` and the upload commands
 * write it: unassigned, never uploaded, named for the cloud and with its
 * upload manifest written beside it.
 * @typedef {import('./commands.gen').MediaFile} MediaFile
 * @param {Partial<MediaFile>} [changes]
 * @returns {MediaFile}
 */
export function mediaFile(changes = {}) {
	return {
		id: 'm1',
		tenant_id: 'morvel-direct',
		user_id: 'u-engineer',
		filename: 'm1_1749114000.jpg',
		original_filename: 'roof.jpg',
		file_type: 'photo',
		mime_type: 'image/jpeg',
		file_size: 1024,
		file_path: 'morvel-direct/m1_1749114000.jpg',
		thumbnail_path: null,
		title: null,
		description: null,
		tags: null,
		job_id: null,
		phase: null,
		location: null,
		is_favorite: false,
		quality_status: 'pending',
		created_at: '2025-06-05T09:00:00Z',
		updated_at: '2025-06-05T09:00:00Z',
		cloud_filename: 'PHOTO_PIC_X_20250605_090000.jpg',
		cloud_url: null,
		lat: null,
		long: null,
		heading: null,
		altitude_m: null,
		accuracy_m: null,
		heading_accuracy: null,
		manifest_path: 'morvel-direct/m1_1749114000.jpg.json',
		uploaded_at: null,
		captured_at: '2025-06-05T09:00:00Z',
		...changes
	};
}

/**
 * A photo's AI analysis as `analyze_media_with_ai` writes it for the
 * "combined" profile: a caption and tags, one box and the quality, from the
 * AI answer kept in `raw_response`, on a 4032 × 3024 photo.
 * @typedef {import('./commands.gen').AnalysisResult} AnalysisResult
 * @param {Partial<AnalysisResult>} [changes]
 * @returns {AnalysisResult}
 */
export function analysisResult(changes = {}) {
	const quality = { acceptable: true, issues: [], reason: 'Clear and well lit' };
	const answer = {
		scene: { caption: 'A solar inverter on a garage wall.', tags: ['solar', 'inverter'], equipment_detected: ['inverter'] },
		objects: [{ label: 'inverter', confidence: 0.9, box_2d: [100, 200, 400, 600] }],
		quality
	};
	return {
		profile: 'combined',
		success: true,
		error: null,
		suggested_file_type: null,
		caption: answer.scene.caption,
		suggested_tags: answer.scene.tags,
		extracted_text: null,
		detected_objects: answer.objects,
		segmented_objects: null,
		image_width: 4032,
		image_height: 3024,
		raw_response: JSON.stringify(answer),
		quality_assessment: { is_acceptable: quality.acceptable, issues: quality.issues, reason: quality.reason },
		relevance_assessment: null,
		overlay_metadata: null,
		model_used: 'photo-analysis',
		...changes
	};
}

/**
 * A photo check as `verify_photo_quality` writes it: acceptable, relevant,
 * and the stamp burnt into the photo read back, from the AI answer kept in
 * `raw_response`.
 * @param {Partial<AnalysisResult>} [changes]
 * @returns {AnalysisResult}
 */
export function photoCheck(changes = {}) {
	const answer = {
		quality: { acceptable: true, issues: [], reason: 'Clear and well lit' },
		overlay: {
			has_overlay: true,
			address: '14 Fenwick Lane, Calderby QQ4 7XR, UK',
			postcode: 'QQ4 7XR',
			latitude: 54.123456,
			longitude: -4.987654,
			gps_accuracy: '±3m',
			altitude: '67m',
			compass: '239°SW',
			installer_name: 'Darvek',
			timestamp: '20 Nov 2025 2:29:15 pm'
		},
		site: { plausible: true, reason: 'A garage wall with an inverter' },
		relevance: { relevant: true, equipment_visible: ['inverter'], reason: 'Shows the inverter' }
	};
	const { has_overlay, ...overlay } = answer.overlay;
	return {
		profile: 'photo_verification',
		success: true,
		error: null,
		suggested_file_type: null,
		caption: null,
		suggested_tags: null,
		extracted_text: null,
		detected_objects: null,
		segmented_objects: null,
		image_width: null,
		image_height: null,
		raw_response: JSON.stringify(answer),
		quality_assessment: { is_acceptable: true, issues: [], reason: answer.quality.reason },
		relevance_assessment: {
			is_relevant: true,
			phase_applicable: true,
			expected_equipment: [],
			found_equipment: answer.relevance.equipment_visible,
			missing_equipment: [],
			reason: answer.relevance.reason
		},
		overlay_metadata: { ...overlay, has_overlay },
		model_used: 'photo-analysis',
		...changes
	};
}

/**
 * One row of `get_media_analysis`: an analysis stored by `save_media_analysis`,
 * whose answer is the row's id.
 * @typedef {import('./commands.gen').StoredAnalysis} StoredAnalysis
 * @param {Partial<StoredAnalysis>} [changes]
 * @returns {StoredAnalysis}
 */
export function storedAnalysis(changes = {}) {
	return {
		id: 'a1',
		media_file_id: 'm1',
		profile: 'combined',
		analysis_data: analysisResult(),
		created_at: '2025-06-05T09:05:00Z',
		updated_at: '2025-06-05T09:05:00Z',
		...changes
	};
}

/**
 * The text `export_analysis_jsonl` answers: where the two JSON-lines files
 * were written and how many lines each holds.
 * @param {Partial<{ description_count: number, detection_count: number }>} [changes]
 * @returns {string}
 */
export function analysisExport(changes = {}) {
	return JSON.stringify({
		description_count: 1,
		description_path: '/data/exports/description_20250605_090500.jsonl',
		detection_count: 1,
		detection_path: '/data/exports/detection_20250605_090500.jsonl',
		export_dir: '/data/exports',
		success: true,
		...changes
	});
}

/**
 * The text `generate_phase_manifest` answers: the manifest written for a
 * job's phase and its photo counts.
 * @param {Partial<{ photos_passing_quality: number, photos_relevant: number, total_photos: number }>} [changes]
 * @returns {string}
 */
export function phaseManifest(changes = {}) {
	return JSON.stringify({
		filename: 'job-1_post_install__20250605_090500.json',
		path: '/data/media/manifests/morvel-direct/job-1_post_install__20250605_090500.json',
		photos_passing_quality: 1,
		photos_relevant: 1,
		success: true,
		total_photos: 1,
		...changes
	});
}

/**
 * A reply the program never gives, for tests of how the page refuses one: it
 * passes the reply types on purpose.
 * @param {unknown} value
 * @returns {any}
 */
export function unchecked(value) {
	return value;
}

/**
 * A job's photo checklist as `save_job_workflow` stores it and
 * `get_job_workflow` gives it back (null until one is stored): the default
 * checklist of job "J1".
 */
export function jobChecklist() {
	const task = (/** @type {number} */ n, /** @type {string} */ phase, /** @type {string} */ label) => ({
		id: `J1_t${n}`,
		name: `${label} Photos`,
		status: n === 1 ? 'in_progress' : 'pending',
		isRequired: true,
		phase,
		requiresPhoto: true
	});
	return {
		id: 'wf_J1',
		jobId: 'J1',
		status: 'active',
		progress: 0,
		startedAt: '2025-06-05T09:00:00.000Z',
		tasks: [task(1, 'pre_install', 'Pre Install'), task(2, 'mid_install', 'Mid Install'), task(3, 'post_install', 'Post Install')]
	};
}

/** What `list_workflows` answers in this build: no workflows. @type {import('./commands.gen').WorkflowInstance[]} */
export const workflows = [];

/** The refusal of `advance_workflow_stage` in this build. */
export const WORKFLOW_STAGE_REFUSAL = 'Not implemented';
