// Titles and place of photos filed to a job in bulk: "<postcode>_<PHASE>_001"
// upwards in list order, the postcode without spaces standing for the job.

export interface TitledJob {
	id: string;
	postcode?: string | null;
	address?: string | null;
}

const PHASE_SUFFIX: Record<string, string> = { pre_install: '_PRE', mid_install: '_MID', post_install: '_POST' };

/** The part before the number: the postcode without spaces (else the job id's first eight characters) and the phase. */
export function titleBase(job: TitledJob, phase: string | null | undefined): string {
	const postcode = (job.postcode ?? '').replace(/\s+/g, '');
	return (postcode || job.id.slice(0, 8)) + ((phase && PHASE_SUFFIX[phase]) || '');
}

/** The title of the i-th photo in list order, from 0. */
export const bulkTitle = (base: string, index: number) => `${base}_${String(index + 1).padStart(3, '0')}`;

/** The naming preview under "Photos will be named:". */
export const namingPreview = (base: string) => `${bulkTitle(base, 0)}, 002, 003...`;

/** The address and postcode joined by ", ", either alone when the other is missing. */
export const bulkLocation = (job: TitledJob) => [job.address, job.postcode].filter((part) => part?.trim()).join(', ');
