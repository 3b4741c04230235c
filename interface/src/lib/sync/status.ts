// Sync answers read as the native sync commands write them; a missing member
// reads as its default so that an older or partial answer still shows.

import type { AdminTask, SyncStatus } from '$lib/native';
import { num, textOrNull } from '$lib/records/read';

const record = (value: unknown): Record<string, unknown> =>
	typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};

export function readSyncStatus(value: unknown): SyncStatus {
	const status = record(value);
	return {
		last_sync_at: textOrNull(status.last_sync_at),
		pending_uploads: num(status.pending_uploads),
		pending_downloads: num(status.pending_downloads),
		is_syncing: status.is_syncing === true,
		last_error: textOrNull(status.last_error),
		uploaded: num(status.uploaded),
		failed: num(status.failed),
		sync_errors: Array.isArray(status.sync_errors) ? status.sync_errors.filter((item) => typeof item === 'string') : []
	};
}

/** The push half of a `full_sync` answer. */
export const readFullSyncPush = (value: unknown): SyncStatus => readSyncStatus(record(value).push);

export function readAdminTask(value: unknown): AdminTask {
	const task = record(value);
	return {
		id: String(task.id ?? ''),
		task_type: textOrNull(task.task_type) ?? '',
		job_id: textOrNull(task.job_id),
		photo_id: textOrNull(task.photo_id),
		title: textOrNull(task.title) ?? '',
		description: textOrNull(task.description),
		priority: textOrNull(task.priority) ?? '',
		status: textOrNull(task.status) ?? '',
		created_at: textOrNull(task.created_at) ?? '',
		due_date: textOrNull(task.due_date)
	};
}

export const isOpenTask = (task: AdminTask) => task.status === 'pending' || task.status === 'in_progress';
export const isUrgentTask = (task: AdminTask) => task.priority === 'urgent' || task.priority === 'high';
