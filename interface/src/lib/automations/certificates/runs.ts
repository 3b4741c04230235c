// Certificate runs as the website lists them, read strictly: an answer whose
// runs are not a list, or whose counts are not numbers, does not read.

import { fields, written } from '$lib/records/read';

export interface RunFile {
	name: string;
	label: string;
}

export interface CertificateRun {
	id: string;
	jobNumber: string;
	title: string;
	address: string;
	createdAt: string;
	createdBy: string;
	attempt: number;
	group: string;
	missing: boolean;
	steps: { key: string; label: string; state: string }[];
	stuckSince: string | null;
	why: string;
	blank: number;
	vantoryMissing: string[];
	job: { made: boolean; note: string } | null;
	inReview: boolean;
	canRunAgain: boolean;
	canRetry: boolean;
	packet: { state: string; files: number };
	handoff: { state: string; tries: number; error: string } | null;
	outputs: [string, string][];
	files: RunFile[];
	writeBack: { state: string; note: string };
	note: string;
}

export interface RunsPage {
	runs: CertificateRun[];
	page: { page: number; pageCount: number; start: number; total: number; counts: Record<string, number> } | null;
	kinds: { kind: string; title: string }[];
	templateKinds: string[];
	templates: { id: string; name: string; version: number }[];
	jobs: { workItemId: string; jobNumber: string; customer: string; address: string; postcode: string }[] | null;
	jobsCapped: boolean;
	capped: boolean;
	runCount: number;
	totalRuns: number;
	loadError: string;
}

export class UnreadableAnswer extends Error {}

const num = (v: unknown, fallback = 0) => {
	if (v === undefined || v === null) return fallback;
	if (typeof v !== 'number' || !Number.isFinite(v)) throw new UnreadableAnswer();
	return v;
};
const list = (v: unknown): unknown[] => {
	if (v === undefined || v === null) return [];
	if (!Array.isArray(v)) throw new UnreadableAnswer();
	return v;
};

function readRun(value: unknown): CertificateRun {
	const v = fields(value);
	const packet = fields(v.packet);
	const handoff = v.handoff ? fields(v.handoff) : null;
	const job = v.job ? fields(v.job) : null;
	return {
		id: written(v.id),
		jobNumber: written(v.jobNumber),
		title: written(v.title),
		address: written(v.address),
		createdAt: written(v.createdAt),
		createdBy: written(v.createdBy),
		attempt: num(v.attempt, 1),
		group: written(v.group),
		missing: v.missing === true,
		steps: list(v.steps).map((s) => ({ key: written(fields(s).key), label: written(fields(s).label), state: written(fields(s).state) })),
		stuckSince: written(v.stuckSince) || null,
		why: written(v.why),
		blank: num(v.blank),
		vantoryMissing: list(v.vantoryMissing).map(written),
		job: job ? { made: job.made === true, note: written(job.note) } : null,
		inReview: v.inReview === true,
		canRunAgain: v.canRunAgain === true,
		canRetry: v.canRetry === true,
		packet: { state: written(packet.state), files: Array.isArray(packet.files) ? packet.files.length : num(packet.files) },
		handoff: handoff ? { state: written(handoff.state), tries: num(handoff.tries), error: written(handoff.error) } : null,
		outputs: Object.entries(fields(v.outputs)).map(([k, value]) => [k, written(value)]),
		files: list(v.files).map((f) => ({ name: written(fields(f).name), label: written(fields(f).label) || written(fields(f).name) })),
		writeBack: { state: written(fields(v.writeBack).state), note: written(fields(v.writeBack).note) },
		note: written(v.note)
	};
}

export function readRunsPage(answer: unknown): RunsPage {
	const a = fields(answer);
	if (!Array.isArray(a.runs)) throw new UnreadableAnswer();
	const page = a.page ? fields(a.page) : null;
	const counts = page ? Object.fromEntries(Object.entries(fields(page.counts)).map(([k, n]) => [k, num(n)])) : {};
	return {
		runs: a.runs.map(readRun),
		page: page ? { page: num(page.page, 1), pageCount: num(page.pageCount, 1), start: num(page.start), total: num(page.total), counts } : null,
		kinds: list(a.kinds).map((k) => ({ kind: written(fields(k).kind), title: written(fields(k).title) })),
		templateKinds: list(a.templateKinds).map(written),
		templates: list(a.templates).map((t) => ({ id: written(fields(t).id), name: written(fields(t).name), version: num(fields(t).version, 1) })),
		jobs:
			a.jobs === null || a.jobs === undefined
				? null
				: list(a.jobs).map((j) => {
						const o = fields(j);
						return {
							workItemId: written(o.workItemId),
							jobNumber: written(o.jobNumber),
							customer: written(o.customer),
							address: written(o.address),
							postcode: written(o.postcode)
						};
					}),
		jobsCapped: a.jobsCapped === true,
		capped: a.capped === true,
		runCount: num(a.runCount),
		totalRuns: num(a.totalRuns),
		loadError: written(a.loadError)
	};
}

/** The list's address: "automations/certificates?status=…&page=…", with the search and "&jobs=0" when asked. */
export function runsPath(status: string, page: number, q: string, withJobs: boolean): string {
	let path = `automations/certificates?status=${encodeURIComponent(status)}&page=${page}`;
	if (q) path += `&q=${encodeURIComponent(q)}`;
	if (!withJobs) path += '&jobs=0';
	return path;
}
