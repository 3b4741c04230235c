// The bell's extra rows for users who see every screen, each read from its
// own source. A source that fails is named instead ("Couldn't check: …"), and
// the others still show; without the document store its two sources are
// named together.

import { cloud, collectionName, getDb, isFirebaseInitialized } from '$lib/cloud/firebase';
import { where } from '$lib/cloud/port';
import { formsClient } from '$lib/forms/client';
import type { Submission } from '$lib/forms/engine/records';
import { isArchivedJob, OPEN_JOB_STATUSES } from '$lib/job-records/statuses';
import { adminRow, type AdminRow } from './bell';
import { readCallInbox } from './inbox';

export interface AdminSource {
	/** How the "Couldn't check" line names it. */
	name: string;
	/** Whether it reads the document store. */
	cloud: boolean;
	read: () => Promise<AdminRow[]>;
}

export interface AdminRowsResult {
	rows: AdminRow[];
	failed: string[];
}

const NOT_CONNECTED = 'photo sets and field jobs (not connected to the database yet)';

const escalatedPhotoSets: AdminSource = {
	name: 'photo sets',
	cloud: true,
	read: async () => [adminRow('photos', await cloud().count(getDb(), collectionName('phase_submissions'), [where('status', '==', 'escalated')]))]
};

const blank = (value: unknown) => value === undefined || value === null || (typeof value === 'string' && value.trim() === '');

const fieldJobs: AdminSource = {
	name: 'field jobs',
	cloud: true,
	async read() {
		const open = await cloud().getDocs(getDb(), collectionName('jobs'), [where('status', 'in', [...OPEN_JOB_STATUSES])]);
		const jobs = open.documents.map((document) => document.data ?? {}).filter((job) => !isArchivedJob(job));
		return [
			adminRow('sign_off', jobs.filter((job) => job.status === 'pending_review').length),
			adminRow('unassigned', jobs.filter((job) => blank(job.assignedSubcontractorId) && blank(job.assignedTo)).length)
		];
	}
};

const unknownTexts: AdminSource = {
	name: 'texts from unknown numbers',
	cloud: false,
	async read() {
		const { counts } = await readCallInbox();
		if (!counts) throw new Error('The inbox sent no counts');
		return [adminRow('unknown_texts', counts.text)];
	}
};

/** Forms the office sent back, as the forms client lists the submissions. */
export function returnedForms(list: () => Promise<Submission[]> = () => formsClient().listSubmissions()): AdminSource {
	return {
		name: 'forms',
		cloud: false,
		read: async () => [adminRow('forms', (await list()).filter((submission) => submission.status === 'returned').length)]
	};
}

/** The sources in the order their rows show. */
export const ADMIN_SOURCES: AdminSource[] = [escalatedPhotoSets, fieldJobs, unknownTexts, returnedForms()];

/** Every source's rows above 0, and the names of those that failed; never throws. */
export async function readAdminRows(
	sources: readonly AdminSource[] = ADMIN_SOURCES,
	connected: () => boolean = isFirebaseInitialized
): Promise<AdminRowsResult> {
	const offline = !connected();
	const asked = sources.filter((source) => !(offline && source.cloud));
	const answers = await Promise.allSettled(asked.map((source) => source.read()));
	const failed = offline && asked.length < sources.length ? [NOT_CONNECTED] : [];
	const rows: AdminRow[] = [];
	answers.forEach((answer, i) => {
		if (answer.status === 'fulfilled') rows.push(...answer.value.filter((row) => row.count > 0));
		else failed.push(asked[i].name);
	});
	return { rows, failed };
}
