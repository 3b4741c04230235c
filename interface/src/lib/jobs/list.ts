// The jobs list: its status pills, the badge and icon of a card, the address
// line, the empty texts and the dates, from the live `jobs` store's records.

import { documentMillis } from '$lib/cloud/document-time';
import { dayMonth, dayMonthYear } from '$lib/time/uk-dates';
import { readJobDocument } from '$lib/job-records/job-document';

export type ListStatus = 'in_progress' | 'scheduled' | 'completed';

export const STATUS_PILLS: readonly { label: string; status: ListStatus | null }[] = [
	{ label: 'All Jobs', status: null },
	{ label: 'Active', status: 'in_progress' },
	{ label: 'Scheduled', status: 'scheduled' },
	{ label: 'Completed', status: 'completed' }
];

export interface ListJob {
	id: string;
	/** The job number. */
	reference: string;
	customerName: string;
	installationType: string;
	status: string;
	address: string;
	postcode: string;
	scheduledDate: unknown;
	customerPhone: string;
	customerEmail: string;
	notes: string;
}

export function listJob(record: { id: string } & Record<string, unknown>): ListJob {
	const job = readJobDocument(record.id, record);
	return {
		id: record.id,
		reference: job.reference?.trim() ?? '',
		customerName: job.customerName ?? '',
		installationType: job.installationType ?? '',
		status: job.status ?? '',
		address: job.address ?? '',
		postcode: job.postcode ?? '',
		scheduledDate: job.scheduledDate ?? null,
		customerPhone: job.customerPhone ?? '',
		customerEmail: job.customerEmail ?? '',
		notes: job.notes ?? ''
	};
}

/** The jobs of one status in the store's order, and the count of each pill. */
export function filterJobs(jobs: readonly ListJob[], status: ListStatus | null): ListJob[] {
	return status === null ? [...jobs] : jobs.filter((job) => job.status === status);
}

export function pillCounts(jobs: readonly ListJob[]): Map<ListStatus | null, number> {
	const counts = new Map<ListStatus | null, number>(STATUS_PILLS.map(({ status }) => [status, 0]));
	counts.set(null, jobs.length);
	for (const job of jobs) {
		const key = job.status as ListStatus;
		if (key !== null && counts.has(key)) counts.set(key, (counts.get(key) ?? 0) + 1);
	}
	return counts;
}

export type BadgeKind = 'success' | 'info' | 'warning' | 'danger' | 'neutral';

const BADGES: Readonly<Record<string, BadgeKind>> = {
	completed: 'success',
	approved: 'success',
	ready_for_certificate: 'success',
	certificate_issued: 'success',
	in_progress: 'info',
	scheduled: 'info',
	pending_review: 'warning',
	cancelled: 'danger'
};

export const badgeKind = (status: string): BadgeKind => (Object.prototype.hasOwnProperty.call(BADGES, status) ? BADGES[status] : 'neutral');
/** The address of a job's screen, opened on `tab` when given. */
export const jobLink = (job: { id: string }, tab?: string) => `/jobs/${encodeURIComponent(job.id)}${tab ? `?tab=${tab}` : ''}`;

export const badgeText = (status: string) => status.replaceAll('_', ' ').toUpperCase();

export type TypeIcon = 'sun' | 'thermometer' | 'bolt' | 'building';

export function typeIcon(type: string): TypeIcon {
	if (type === 'solar' || type === 'solar_pv') return 'sun';
	if (type === 'heat_pump' || type === 'hybrid_heat_pump') return 'thermometer';
	if (type === 'ev_charger') return 'bolt';
	return 'building';
}

export const typeText = (type: string) => type.replaceAll('_', ' ').replace('pv', 'PV');

export const addressLine = (job: Pick<ListJob, 'address' | 'postcode'>) => (job.address || 'Address pending') + (job.postcode ? `, ${job.postcode}` : '');

export function mapsQuery(address: string, postcode: string): string {
	return [address, postcode].filter(Boolean).join(', ');
}

export const googleMapsLink = (address: string, postcode: string) =>
	`https://www.google.com/maps/search/?api=1&query=${encodeURIComponent(mapsQuery(address, postcode))}`;

export const appleMapsLink = (address: string, postcode: string) => `https://maps.apple.com/?q=${encodeURIComponent(mapsQuery(address, postcode))}`;

/** en-GB day, short month and (unless left out) year in UK time; "No date" when unreadable. */
export function jobDate(value: unknown, { year = true } = {}): string {
	const ms = documentMillis(value);
	if (ms === null) return 'No date';
	return year ? dayMonthYear(ms) : dayMonth(ms);
}

export function emptyText(status: ListStatus | null, companyName: string): { title: string; hint: string } {
	if (status !== null) return { title: `No ${status.replace('_', ' ')} jobs`, hint: 'Try changing the filter or check back later.' };
	return {
		title: 'No Jobs Assigned Yet',
		hint: `When ${companyName || 'the company'} assigns jobs to you, they will appear here. Check back soon!`
	};
}

/** The line under the heading: a subcontractor's list holds his own jobs, a broader role's every job. */
export const listLine = (company: string, everyJob: boolean) =>
	everyJob ? `Every job of ${company}, whoever it is assigned to` : `Jobs assigned to you by ${company}`;

const plain = (text: string) =>
	text
		.toLowerCase()
		.replace(/[\s,]+/g, ' ')
		.trim();
const addressKey = (job: Pick<ListJob, 'address' | 'postcode'>) => (plain(job.address) ? `${plain(job.address)}|${plain(job.postcode)}` : '');

/** The jobs listed at an address that another listed job shares: their cards carry their job numbers to tell them apart. */
export function sharedAddressIds(jobs: readonly ListJob[]): Set<string> {
	const byAddress = new Map<string, string[]>();
	for (const job of jobs) {
		const key = addressKey(job);
		if (key) byAddress.set(key, [...(byAddress.get(key) ?? []), job.id]);
	}
	return new Set([...byAddress.values()].filter((ids) => ids.length > 1).flat());
}
