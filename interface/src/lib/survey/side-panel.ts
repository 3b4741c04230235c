// Which panel stands beside (wide) or under (narrow) the plan.

export type SidePanel = 'checks' | 'readings' | 'whole' | 'sheet';

export interface SideState {
	showingWhole: boolean;
	checksOpen: boolean;
	/** Whether the survey has findings to check. */
	hasChecks: boolean;
	readingsOpen: boolean;
}

/** The whole plan lists its rooms; else an open panel shows, the checks first; else the sheet. */
export function sidePanel(s: SideState): SidePanel {
	if (s.showingWhole) return 'whole';
	if (s.checksOpen && s.hasChecks) return 'checks';
	if (s.readingsOpen) return 'readings';
	return 'sheet';
}
