// A job's photo checklist, kept natively per job, and the task completion the
// job and workflow screens share. Pure: the clock is passed in.

import { DEFAULT_PHASES } from './labels';
import { isObject, text } from '$lib/records/read';

export type TaskStatus = 'pending' | 'in_progress' | 'completed' | 'skipped';

export interface ChecklistTask {
	id: string;
	name: string;
	status: TaskStatus;
	isRequired: boolean;
	phase: string;
	requiresPhoto: boolean;
	description?: string;
	completedAt?: string;
}

export interface Checklist {
	id: string;
	jobId: string;
	status: 'active' | 'completed';
	progress: number;
	tasks: ChecklistTask[];
	startedAt: string;
}

const TASK_STATUSES: readonly string[] = ['pending', 'in_progress', 'completed', 'skipped'];

export function defaultChecklist(jobId: string, now: number): Checklist {
	return {
		id: `wf_${jobId}`,
		jobId,
		status: 'active',
		progress: 0,
		startedAt: new Date(now).toISOString(),
		tasks: DEFAULT_PHASES.map(({ id, label }, index) => ({
			id: `${jobId}_t${index + 1}`,
			name: `${label} Photos`,
			status: index === 0 ? 'in_progress' : 'pending',
			isRequired: true,
			phase: id,
			requiresPhoto: true
		}))
	};
}

function readTask(value: unknown): ChecklistTask | null {
	if (!isObject(value) || typeof value.id !== 'string') return null;
	const task: ChecklistTask = {
		id: value.id,
		name: text(value.name),
		status: (TASK_STATUSES.includes(text(value.status)) ? value.status : 'pending') as TaskStatus,
		isRequired: value.isRequired === true,
		phase: text(value.phase),
		requiresPhoto: value.requiresPhoto === true
	};
	if (typeof value.description === 'string') task.description = value.description;
	if (typeof value.completedAt === 'string') task.completedAt = value.completedAt;
	return task;
}

/** A stored checklist as written, or null when `value` is not one. */
export function readChecklist(value: unknown): Checklist | null {
	if (!isObject(value) || !Array.isArray(value.tasks)) return null;
	return {
		id: text(value.id),
		jobId: text(value.jobId),
		status: value.status === 'completed' ? 'completed' : 'active',
		progress: typeof value.progress === 'number' && Number.isFinite(value.progress) ? value.progress : 0,
		tasks: value.tasks.map(readTask).filter((task): task is ChecklistTask => task !== null),
		startedAt: text(value.startedAt)
	};
}

const percent = (done: number, all: number) => (all === 0 ? 0 : Math.round((done / all) * 100));
const completedCount = (tasks: readonly { status: string }[]) => tasks.filter((task) => task.status === 'completed').length;

/**
 * The checklist the screen shows: the stored one's photo tasks, progress
 * recomputed over them when some were left out; the default checklist when
 * nothing usable is stored.
 */
export function shownChecklist(stored: unknown, jobId: string, now: number): Checklist {
	const checklist = readChecklist(stored);
	const photoTasks = checklist?.tasks.filter((task) => task.requiresPhoto) ?? [];
	if (!checklist || photoTasks.length === 0) return defaultChecklist(jobId, now);
	if (photoTasks.length === checklist.tasks.length) return checklist;
	return { ...checklist, tasks: photoTasks, progress: percent(completedCount(photoTasks), photoTasks.length) };
}

/**
 * What to store after the screen changed its checklist: the shown tasks
 * replace their stored copies by id, and the tasks the screen hides stay.
 */
export function checklistToSave(stored: unknown, shown: Checklist): Checklist {
	const before = isObject(stored) && Array.isArray(stored.tasks) ? (stored.tasks as unknown[]) : null;
	if (!before) return shown;
	const mine = new Map(shown.tasks.map((task) => [task.id, task]));
	const idOf = (task: unknown) => (isObject(task) && typeof task.id === 'string' ? task.id : null);
	// Stored tasks are kept as written, so fields this build does not know survive.
	const kept = before.map((task) => mine.get(idOf(task) ?? '') ?? task) as ChecklistTask[];
	const storedIds = new Set(before.map(idOf));
	return { ...shown, tasks: [...kept, ...shown.tasks.filter((task) => !storedIds.has(task.id))] };
}

interface TaskList<T extends { id: string; status: string }> {
	tasks: T[];
	progress: number;
	status: string;
}

/** Whether a task may still be completed. */
export const isOpenTask = (task: { status: string }) => task.status === 'pending' || task.status === 'in_progress';

/**
 * `list` with task `taskId` completed: the first pending task moves on, the
 * progress is recomputed and the list completes with its last task. A task
 * that is not open leaves the list unchanged.
 */
export function completeTask<T extends { id: string; status: string; completedAt?: string | null }, L extends TaskList<T>>(
	list: L,
	taskId: string,
	now: number
): L {
	const target = list.tasks.find((task) => task.id === taskId);
	if (!target || !isOpenTask(target)) return list;
	const tasks = list.tasks.map((task) => (task.id === taskId ? { ...task, status: 'completed', completedAt: new Date(now).toISOString() } : task));
	const next = tasks.findIndex((task) => task.status === 'pending');
	if (next >= 0) tasks[next] = { ...tasks[next], status: 'in_progress' };
	const done = completedCount(tasks);
	return { ...list, tasks, progress: percent(done, tasks.length), status: done === tasks.length ? 'completed' : list.status };
}

/** Completed and total tasks of one phase. */
export function phaseTaskCounts(checklist: Checklist | null, phase: string): { done: number; total: number } {
	const tasks = checklist?.tasks.filter((task) => task.phase === phase) ?? [];
	return { done: completedCount(tasks), total: tasks.length };
}
