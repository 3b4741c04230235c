// The sales jobs board: jobs grouped by install stage (a last group for any
// stage the board does not know), how long a job has sat at its stage, and
// which narrow-screen sections are open, remembered per board.

import { INSTALL_STAGES } from '$lib/sales-data/vocabulary';
import type { SalesJob } from '$lib/sales-data/records';
import { instantOf, type When } from '$lib/time/uk-dates';

export const OTHER_STAGES = { id: 'other', label: 'Other stages' } as const;

export interface JobGroup {
	id: string;
	label: string;
	jobs: SalesJob[];
}

/** The seven stages in order, then "Other stages" only when some job is at none of them. */
export function groupJobs(jobs: readonly SalesJob[]): JobGroup[] {
	const groups: JobGroup[] = INSTALL_STAGES.map((s) => ({ id: s.key, label: s.label, jobs: [] }));
	const other: JobGroup = { ...OTHER_STAGES, jobs: [] };
	const at = new Map(groups.map((g) => [g.id, g]));
	for (const job of jobs) (at.get(job.installStage) ?? other).jobs.push(job);
	return other.jobs.length > 0 ? [...groups, other] : groups;
}

const DAY_MS = 86_400_000;

/** "today" under 24 hours at the stage, else whole days. */
export function stageAge(since: When, now: number): string {
	const at = instantOf(since);
	const days = at === null ? 0 : Math.max(0, Math.floor((now - at) / DAY_MS));
	if (days === 0) return 'today';
	return `${days} ${days === 1 ? 'day' : 'days'}`;
}

/** The name on a card: the job's own, the looked-up one, else "Unknown person". */
export const jobName = (job: Pick<SalesJob, 'personName' | 'personKey'>, names: ReadonlyMap<string, string>) =>
	job.personName || names.get(job.personKey) || 'Unknown person';

/** Whether a job answers a search: its name, id, Vantory job number, address or customer id. */
export function jobMatches(job: SalesJob, names: ReadonlyMap<string, string>, search: string): boolean {
	const wanted = search.trim().toLowerCase();
	if (!wanted) return true;
	return [jobName(job, names), job.id, job.vantoryJobNumber, job.address, job.customerId].some((field) => field?.toLowerCase().includes(wanted));
}

export const openKey = (board = 'jobs') => `kowa.jobs.open:${board}`;

/** The remembered open sections; null when nothing readable is stored. */
export function storedOpen(storage: Pick<Storage, 'getItem'>, board = 'jobs'): string[] | null {
	try {
		const value: unknown = JSON.parse(storage.getItem(openKey(board)) ?? 'null');
		return Array.isArray(value) && value.every((v) => typeof v === 'string') ? value : null;
	} catch {
		return null;
	}
}

export function storeOpen(storage: Pick<Storage, 'setItem'>, open: readonly string[], board = 'jobs'): void {
	try {
		storage.setItem(openKey(board), JSON.stringify(open));
	} catch {
		// A full or refused storage only forgets the choice.
	}
}

/** What opens first: the remembered sections, else the first group with jobs. */
export function initialOpen(groups: readonly JobGroup[], remembered: string[] | null): string[] {
	if (remembered) return remembered;
	const first = groups.find((g) => g.jobs.length > 0);
	return first ? [first.id] : [];
}

/** A made document's link, only when it is https, mailto or tel. */
export function safeLink(url: unknown): string | null {
	if (typeof url !== 'string' || !url) return null;
	try {
		const parsed = new URL(url);
		return ['https:', 'mailto:', 'tel:'].includes(parsed.protocol) ? url : null;
	} catch {
		return null;
	}
}

/** The job's installation job ids: its list, else its single id. */
export function fieldJobIdsOf(job: Pick<SalesJob, 'fieldJobId' | 'fieldJobIds'>): string[] {
	if (job.fieldJobIds && job.fieldJobIds.length > 0) return job.fieldJobIds;
	return job.fieldJobId ? [job.fieldJobId] : [];
}
