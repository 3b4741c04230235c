// Certificate runs as the website lists them, read strictly: an answer whose
// runs are not a list, or whose counts are not numbers, does not read.

export type Json = Record<string, unknown>;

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

const obj = (v: unknown): Json => (v && typeof v === 'object' && !Array.isArray(v) ? (v as Json) : {});
const text = (v: unknown) => (typeof v === 'string' ? v : typeof v === 'number' ? String(v) : '');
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
	const v = obj(value);
	const packet = obj(v.packet);
	const handoff = v.handoff ? obj(v.handoff) : null;
	const job = v.job ? obj(v.job) : null;
	return {
		id: text(v.id),
		jobNumber: text(v.jobNumber),
		title: text(v.title),
		address: text(v.address),
		createdAt: text(v.createdAt),
		createdBy: text(v.createdBy),
		attempt: num(v.attempt, 1),
		group: text(v.group),
		missing: v.missing === true,
		steps: list(v.steps).map((s) => ({ key: text(obj(s).key), label: text(obj(s).label), state: text(obj(s).state) })),
		stuckSince: text(v.stuckSince) || null,
		why: text(v.why),
		blank: num(v.blank),
		vantoryMissing: list(v.vantoryMissing).map(text),
		job: job ? { made: job.made === true, note: text(job.note) } : null,
		inReview: v.inReview === true,
		canRunAgain: v.canRunAgain === true,
		canRetry: v.canRetry === true,
		packet: { state: text(packet.state), files: Array.isArray(packet.files) ? packet.files.length : num(packet.files) },
		handoff: handoff ? { state: text(handoff.state), tries: num(handoff.tries), error: text(handoff.error) } : null,
		outputs: Object.entries(obj(v.outputs)).map(([k, value]) => [k, text(value)]),
		files: list(v.files).map((f) => ({ name: text(obj(f).name), label: text(obj(f).label) || text(obj(f).name) })),
		writeBack: { state: text(obj(v.writeBack).state), note: text(obj(v.writeBack).note) },
		note: text(v.note)
	};
}

export function readRunsPage(answer: unknown): RunsPage {
	const a = obj(answer);
	if (!Array.isArray(a.runs)) throw new UnreadableAnswer();
	const page = a.page ? obj(a.page) : null;
	const counts = page ? Object.fromEntries(Object.entries(obj(page.counts)).map(([k, n]) => [k, num(n)])) : {};
	return {
		runs: a.runs.map(readRun),
		page: page ? { page: num(page.page, 1), pageCount: num(page.pageCount, 1), start: num(page.start), total: num(page.total), counts } : null,
		kinds: list(a.kinds).map((k) => ({ kind: text(obj(k).kind), title: text(obj(k).title) })),
		templateKinds: list(a.templateKinds).map(text),
		templates: list(a.templates).map((t) => ({ id: text(obj(t).id), name: text(obj(t).name), version: num(obj(t).version, 1) })),
		jobs: a.jobs === null || a.jobs === undefined ? null : list(a.jobs).map((j) => {
			const o = obj(j);
			return { workItemId: text(o.workItemId), jobNumber: text(o.jobNumber), customer: text(o.customer), address: text(o.address), postcode: text(o.postcode) };
		}),
		jobsCapped: a.jobsCapped === true,
		capped: a.capped === true,
		runCount: num(a.runCount),
		totalRuns: num(a.totalRuns),
		loadError: text(a.loadError)
	};
}

/** The list's address: "automations/certificates?status=…&page=…", with the search and "&jobs=0" when asked. */
export function runsPath(status: string, page: number, q: string, withJobs: boolean): string {
	let path = `automations/certificates?status=${encodeURIComponent(status)}&page=${page}`;
	if (q) path += `&q=${encodeURIComponent(q)}`;
	if (!withJobs) path += '&jobs=0';
	return path;
}
