// Which media files the gallery asks for and which it shows: the native
// filter, the shown list, the sections of a job's photos by phase, and the
// texts of a tile and of a count.

import type { MediaFile, MediaFilter } from '$lib/media/records';

/** Files asked for at first, and added by each "Show older". */
export const PAGE_SIZE = 100;

export interface ListingState {
	jobId: string | null;
	phase: string | null;
	unassignedOnly: boolean;
}

/** The native filter; the unassigned toggle only counts without a job filter. */
export function galleryFilter(state: Pick<ListingState, 'jobId' | 'unassignedOnly'>, limit: number): MediaFilter {
	return {
		file_type: null,
		favorites_only: false,
		job_id: state.jobId,
		unassigned_only: state.unassignedOnly && !state.jobId,
		search: null,
		limit,
		offset: null
	};
}

const GALLERY_TYPES = new Set(['photo', 'compliance']);

/** The loaded files the gallery shows: photos and compliance photos, narrowed by the toggle and the phase. */
export function shownFiles(files: readonly MediaFile[], state: ListingState): MediaFile[] {
	return files.filter(
		(file) => GALLERY_TYPES.has(file.file_type) && !(state.unassignedOnly && !state.jobId && file.job_id) && !(state.phase && file.phase !== state.phase)
	);
}

/** "Show older" shows while a full page came back: there may be more. */
export const hasOlder = (loaded: number, limit: number) => loaded >= limit;

export const PHASES: readonly { value: string; label: string }[] = [
	{ value: 'pre_install', label: 'Pre Install' },
	{ value: 'mid_install', label: 'Mid Install' },
	{ value: 'post_install', label: 'Post Install' }
];

export const phaseLabel = (phase: string | null | undefined) => PHASES.find((known) => known.value === phase)?.label ?? null;

export interface PhaseSection {
	/** The phase, or null for the files without a known one. */
	phase: string | null;
	label: string;
	files: MediaFile[];
}

/** A job's files under "Pre Install", "Mid Install", "Post Install" and "Unassigned"; empty sections left out. */
export function phaseSections(files: readonly MediaFile[]): PhaseSection[] {
	const sections: PhaseSection[] = [
		...PHASES.map(({ value, label }) => ({ phase: value, label, files: [] as MediaFile[] })),
		{ phase: null, label: 'Unassigned', files: [] }
	];
	for (const file of files) (sections.find((section) => section.phase === file.phase) ?? sections[3]).files.push(file);
	return sections.filter((section) => section.files.length > 0);
}

/** A tile's name: the cloud name, else the title, else the name it came with. */
export const tileName = (file: Pick<MediaFile, 'cloud_filename' | 'title' | 'original_filename'>) =>
	file.cloud_filename || file.title || file.original_filename;

/** "1 photo", "3 photos". */
export const counted = (count: number, noun: string) => `${count} ${noun}${count === 1 ? '' : 's'}`;

/** The job choice's text: "customer - postcode". */
export const jobText = (job: { customerName: string; postcode: string }) => `${job.customerName} - ${job.postcode}`;
