// Job workflows as the workflows screen reads them from `list_workflows`:
// lenient reading, the filters and their counts, and the links of a card.

import { isObject, text } from '$lib/records/read';

export interface WorkflowTask {
	id: string;
	name: string;
	status: 'pending' | 'in_progress' | 'completed' | 'skipped';
	isRequired: boolean;
	description: string;
	completedAt: string | null;
}

export interface Workflow {
	id: string;
	jobRef: string;
	customerName: string;
	installationType: string;
	status: string;
	address: string;
	progress: number;
	tasks: WorkflowTask[];
}

export type WorkflowFilter = 'all' | 'active' | 'completed';

const TASK_STATUSES: readonly string[] = ['pending', 'in_progress', 'completed', 'skipped'];

function readTask(value: unknown): WorkflowTask | null {
	if (!isObject(value) || typeof value.id !== 'string') return null;
	return {
		id: value.id,
		name: text(value.name),
		status: (TASK_STATUSES.includes(text(value.status)) ? value.status : 'pending') as WorkflowTask['status'],
		isRequired: value.isRequired === true,
		description: text(value.description),
		completedAt: text(value.completedAt) || null
	};
}

/** The workflows of a `list_workflows` answer; entries that are no workflow are left out. */
export function readWorkflows(answer: unknown): Workflow[] {
	if (!Array.isArray(answer)) return [];
	return answer.filter(isObject).flatMap((value) => {
		if (typeof value.id !== 'string') return [];
		const progress = typeof value.progress === 'number' && Number.isFinite(value.progress) ? Math.round(value.progress) : 0;
		return [
			{
				id: value.id,
				jobRef: text(value.jobRef),
				customerName: text(value.customerName),
				installationType: text(value.installationType),
				status: text(value.status),
				address: text(value.address),
				progress,
				tasks: (Array.isArray(value.tasks) ? value.tasks : []).map(readTask).filter((task): task is WorkflowTask => task !== null)
			}
		];
	});
}

export const WORKFLOW_FILTERS: readonly { id: WorkflowFilter; label: string; status: string | null }[] = [
	{ id: 'all', label: 'All Jobs', status: null },
	{ id: 'active', label: 'In Progress', status: 'active' },
	{ id: 'completed', label: 'Completed', status: 'completed' }
];

export function filterWorkflows(workflows: readonly Workflow[], filter: WorkflowFilter): Workflow[] {
	const status = WORKFLOW_FILTERS.find((entry) => entry.id === filter)?.status ?? null;
	return status === null ? [...workflows] : workflows.filter((workflow) => workflow.status === status);
}

export type WorkflowIcon = 'sun' | 'thermometer' | 'bolt' | 'battery' | 'zap';

export function workflowIcon(installationType: string): WorkflowIcon {
	const type = installationType.toLowerCase();
	if (type.includes('solar')) return 'sun';
	if (type.includes('heat pump')) return 'thermometer';
	if (type.includes('ev') || type.includes('charger')) return 'bolt';
	if (type.includes('battery')) return 'battery';
	return 'zap';
}

/** The job a workflow's reference names: lower case, without a leading "job-". */
export const workflowJobId = (jobRef: string) => jobRef.toLowerCase().replace(/^job-/, '');

export const photosLink = (jobRef: string) => `/photos?job=${encodeURIComponent(jobRef)}`;

export const EMPTY_STATES: Readonly<Record<WorkflowFilter, { title: string; hint: string }>> = {
	all: { title: 'No active workflows', hint: 'Job workflows will appear here when you have active jobs.' },
	active: { title: 'No active workflows', hint: 'Job workflows will appear here when you have active jobs.' },
	completed: { title: 'No completed workflows', hint: 'Completed job workflows will appear here.' }
};
