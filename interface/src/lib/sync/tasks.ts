// How an admin task is shown in the tasks drop-down: its icon by type and
// its colour by priority; anything unknown is "other" and grey.

export type TaskIcon = 'rejected' | 'review' | 'document' | 'other';
export type TaskTone = 'urgent' | 'high' | 'medium' | 'other';

const ICONS: Record<string, TaskIcon> = {
	photo_rejected: 'rejected',
	photo_needs_review: 'review',
	document_required: 'document'
};

export const taskIcon = (taskType: string): TaskIcon => ICONS[taskType] ?? 'other';
export const taskTone = (priority: string): TaskTone => (priority === 'urgent' || priority === 'high' || priority === 'medium' ? priority : 'other');

/** Tasks listed in the drop-down; more are reached on the dashboard. */
export const SHOWN_TASKS = 5;
