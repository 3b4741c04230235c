// The words the job screens show for a job's installation type, its install
// phases, its status badge and a phase's state. Pure tables, no I/O.

import { installationTypeName } from '$lib/media/installation-codes';

/** The install phases of a job without a workflow template, in order. */
export const DEFAULT_PHASES: readonly { id: string; label: string }[] = [
	{ id: 'pre_install', label: 'Pre Install' },
	{ id: 'mid_install', label: 'Mid Install' },
	{ id: 'post_install', label: 'Post Install' }
];

/** A default phase's label; any other phase id reads as written. */
export const phaseLabel = (phase: string): string => DEFAULT_PHASES.find(({ id }) => id === phase)?.label ?? phase;

// Other spellings jobs arrive with, read as the canonical type.
const INSTALLATION_TYPE_ALIASES: Readonly<Record<string, string>> = {
	insulation: 'loft_insulation',
	loft: 'loft_insulation',
	'loft-insulation': 'loft_insulation',
	ashp: 'heat_pump',
	'heat-pump': 'heat_pump',
	hhp: 'hybrid_heat_pump',
	'hybrid-heat-pump': 'hybrid_heat_pump',
	esh: 'electric_storage_heater',
	'electric-storage-heater': 'electric_storage_heater',
	vent: 'ventilation',
	'ev-charger': 'ev_charger',
	'air-conditioning': 'air_conditioning'
};

const own = <T>(table: Readonly<Record<string, T>>, key: string): T | undefined => (Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined);

/** The canonical key of an installation type; an unknown one comes back as given. */
export const canonicalInstallationType = (type: string): string => own(INSTALLATION_TYPE_ALIASES, type) ?? type;

/** The installation type as the job's details show it: an unknown type as given, a missing one "Unknown". */
export function installationTypeLabel(type: string | null | undefined): string {
	if (!type) return 'Unknown';
	return installationTypeName(canonicalInstallationType(type));
}

const JOB_STATUS_BADGES: Readonly<Record<string, string>> = {
	draft: 'Draft',
	scheduled: 'Scheduled',
	in_progress: 'In Progress',
	pending_review: 'Pending Review',
	approved: 'Approved',
	completed: 'Completed',
	ready_for_certificate: 'Ready for Certificate',
	certificate_issued: 'Certificate Issued',
	cancelled: 'Cancelled'
};

/** The header badge of a job: its label, or the raw status shown plain when the table lacks it. */
export function jobStatusBadge(status: string): { label: string; known: boolean } {
	const label = own(JOB_STATUS_BADGES, status);
	return label === undefined ? { label: status, known: false } : { label, known: true };
}

export type PhaseState = 'locked' | 'in_progress' | 'submitted' | 'approved' | 'rejected';

/** The phase display's colour: one of the kit's text tones (the checklist names the property of each). */
export type PhaseColour = 'warning' | 'info' | 'success' | 'danger' | 'muted';

const PHASE_STATES: Readonly<Record<string, { label: string; colour: PhaseColour }>> = {
	locked: { label: 'Locked', colour: 'muted' },
	in_progress: { label: 'In Progress', colour: 'warning' },
	submitted: { label: 'Pending Review', colour: 'info' },
	approved: { label: 'Approved', colour: 'success' },
	rejected: { label: 'Needs Revision', colour: 'danger' }
};

export const phaseStateDisplay = (state: string): { label: string; colour: PhaseColour } => own(PHASE_STATES, state) ?? { label: 'Unknown', colour: 'muted' };
