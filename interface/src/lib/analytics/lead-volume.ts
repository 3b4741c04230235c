// The website's counts of leads that arrived, by day, by week and by
// pipeline step, split into our own campaigns and paid lead providers. One
// malformed entry makes the whole answer unreadable: a chart that silently
// skips a day would mislead.

import { authorisedFetch, WEBSITE_BASE } from '$lib/website/client';
import { AccessRemovedError, ApiTimeoutError, NoWebsiteError, NOT_SIGNED_IN_TEXT } from '$lib/website/errors';
import { parseUkDateKey } from '$lib/time/uk-time';

export interface Bucket {
	start: string;
	ours: number;
	paid: number;
}

export interface PipelineStep {
	step: string;
	label: string;
	ours: number;
	paid: number;
}

export interface LeadVolume {
	days: Bucket[];
	weeks: Bucket[];
	pipeline: PipelineStep[];
	generatedAt: string;
}

export const LEAD_VOLUME_TEXT = {
	timedOut: 'The website took too long to answer',
	unreachable: 'The website could not be reached',
	refused: 'Your account cannot see the lead charts',
	failed: 'The website could not read the leads just now',
	unreadable: 'The website sent figures the chart cannot read',
	other: 'The lead charts could not load'
};

export class LeadVolumeError extends Error {
	override name = 'LeadVolumeError';
}

const count = (value: unknown): value is number => typeof value === 'number' && Number.isInteger(value) && value >= 0;
const object = (value: unknown): Record<string, unknown> | null =>
	value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : null;

function bucket(value: unknown): Bucket {
	const b = object(value);
	if (!b || typeof b.start !== 'string' || parseUkDateKey(b.start) === null || !count(b.ours) || !count(b.paid))
		throw new LeadVolumeError(LEAD_VOLUME_TEXT.unreadable);
	return { start: b.start, ours: b.ours, paid: b.paid };
}

function step(value: unknown): PipelineStep {
	const s = object(value);
	if (!s || typeof s.step !== 'string' || typeof s.label !== 'string' || !count(s.ours) || !count(s.paid))
		throw new LeadVolumeError(LEAD_VOLUME_TEXT.unreadable);
	return { step: s.step, label: s.label, ours: s.ours, paid: s.paid };
}

const listOf = <T>(value: unknown, read: (entry: unknown) => T): T[] => {
	if (!Array.isArray(value)) throw new LeadVolumeError(LEAD_VOLUME_TEXT.unreadable);
	return value.map(read);
};

/** Throws LeadVolumeError("The website sent figures the chart cannot read") for anything malformed. */
export function readLeadVolume(value: unknown): LeadVolume {
	const answer = object(value);
	const volume = object(answer?.volume);
	if (!answer || !volume) throw new LeadVolumeError(LEAD_VOLUME_TEXT.unreadable);
	return {
		days: listOf(volume.days, bucket),
		weeks: listOf(volume.weeks, bucket),
		pipeline: listOf(answer.pipeline, step),
		generatedAt: typeof answer.generatedAt === 'string' ? answer.generatedAt : ''
	};
}

const ownSentence = (error: unknown) =>
	error instanceof AccessRemovedError || error instanceof NoWebsiteError || (error instanceof Error && error.message === NOT_SIGNED_IN_TEXT);

export async function fetchLeadVolume(fetcher: typeof authorisedFetch = authorisedFetch): Promise<LeadVolume> {
	let response: Response;
	try {
		response = await fetcher(`${WEBSITE_BASE}/api/solvaro/dashboard/lead-volume`);
	} catch (error) {
		if (ownSentence(error)) throw new LeadVolumeError((error as Error).message);
		if (error instanceof ApiTimeoutError) throw new LeadVolumeError(LEAD_VOLUME_TEXT.timedOut);
		throw new LeadVolumeError(LEAD_VOLUME_TEXT.unreachable);
	}
	if (response.status === 401 || response.status === 403) throw new LeadVolumeError(LEAD_VOLUME_TEXT.refused);
	if (!response.ok) throw new LeadVolumeError(LEAD_VOLUME_TEXT.failed);
	let body: unknown;
	try {
		body = JSON.parse(await response.text());
	} catch (error) {
		if (error instanceof SyntaxError) throw new LeadVolumeError(LEAD_VOLUME_TEXT.unreadable);
		throw new LeadVolumeError(LEAD_VOLUME_TEXT.other);
	}
	return readLeadVolume(body);
}
