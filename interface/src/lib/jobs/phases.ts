// A job's install phases and the state of each: the lock rules that decide
// whether photos are taken and a phase may go to the office.

import { phaseTaskCounts, type Checklist } from './checklist';
import type { Requirement, TemplatePhase, WorkflowState } from './job-view';
import { DEFAULT_PHASES, type PhaseState } from './labels';

export interface Phase {
	id: string;
	label: string;
	ordinal: number;
	requirements: Requirement[];
}

/** The template's phases in order, else the three default phases. */
export function phaseList(template: TemplatePhase[] | null): Phase[] {
	if (template && template.length > 0) {
		return template.map((phase, index) => ({ id: phase.id, label: phase.name, ordinal: index + 1, requirements: phase.requirements }));
	}
	return DEFAULT_PHASES.map(({ id, label }, index) => ({ id, label, ordinal: index + 1, requirements: [] }));
}

/**
 * The state of phase `index`. Without a workflow state a phase unlocks once
 * every earlier phase has all its checklist tasks done; with one, a phase's
 * own entry decides, else it unlocks once every earlier phase is approved.
 */
export function phaseState(phases: readonly Phase[], index: number, checklist: Checklist | null, workflow: WorkflowState | null): PhaseState | string {
	if (!workflow) {
		if (index === 0) return 'in_progress';
		const behind = phases.slice(0, index).some((phase) => {
			const { done, total } = phaseTaskCounts(checklist, phase.id);
			return done < total;
		});
		return behind ? 'locked' : 'in_progress';
	}
	const own = workflow.stageExecutions[phases[index].id];
	if (own) return own.status;
	if (index === 0) return 'in_progress';
	const approved = phases.slice(0, index).every((phase) => workflow.stageExecutions[phase.id]?.status === 'approved');
	return approved ? 'in_progress' : 'locked';
}

/** A locked phase still takes photos: only its submission waits for the earlier ones. */
export const acceptsPhotos = (state: string) => state === 'in_progress' || state === 'rejected' || state === 'locked';

export const maySubmit = (state: string, completedTasks: number, photos: number) =>
	(state === 'in_progress' || state === 'rejected') && (completedTasks > 0 || photos > 0);
