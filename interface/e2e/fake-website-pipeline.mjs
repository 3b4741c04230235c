// The pipeline routes of the fake web service: the team's message templates,
// the lead archive search (a page at a time, the cursor an offset), the sales
// jobs with their stage moves and invoices, and a sale's installation jobs.
// Making installation jobs needs an "Idempotency-Key"; a repeated key makes
// nothing and answers `created` false with the same ids.

const V2_JOBS = /^\/api\/solvaro\/v2\/jobs(?:\/([^/]+)(?:\/(field-jobs))?)?$/;
const DOCUMENTS = /^\/api\/solvaro\/v2\/people\/([^/]+)\/documents$/;

/** A sales job as the website lists it. */
export function salesJob(/** @type {string} */ id, /** @type {Record<string, unknown>} */ fields = {}) {
	return {
		id,
		personKey: `m:${id}`,
		leadId: `lead-${id}`,
		items: [],
		price: 7500,
		address: '1 Mill Lane, Leeds',
		installStage: 'deposit_survey',
		stageAt: '2026-09-10T09:00:00.000Z',
		createdAt: '2026-09-01T09:00:00.000Z',
		personName: `Customer ${id}`,
		...fields
	};
}

export function pipelineRoutes() {
	const keys = new Map();
	const routes = {
		/** Templates in the order saved. */
		templates: /** @type {{ id: string, name: string, channel: string, subject: string, body: string }[]} */ ([]),
		/** Lead documents (with `id`) the archive search finds by the start of a name, e-mail, postcode or phone. */
		archive: /** @type {Record<string, any>[]} */ ([]),
		archivePage: 25,
		jobs: /** @type {Record<string, any>[]} */ ([]),
		/** Per sales job id: the sale as the installation-job form reads it. */
		sales: /** @type {Map<string, Record<string, any>>} */ (new Map()),
		subcontractors: /** @type {{ uid: string, name: string, companyName: string }[]} */ ([]),
		/** Every installation-job request: {jobId, key, body}. */
		fieldJobRequests: /** @type {{ jobId: string, key: unknown, body: any }[]} */ ([]),
		/** The next `n` installation-job requests make the jobs, then answer 504 as a gateway that lost the answer. */
		loseFieldJobAnswers: 0,
		/**
		 * @param {{ method: string, path: string, headers: Record<string, string | string[] | undefined>, body: string }} request
		 * @returns {null | { status: number, body?: unknown }}
		 */
		handle({ method, path, headers, body }) {
			const url = new URL(path, 'http://127.0.0.1');
			const sent = body ? JSON.parse(body) : null;
			if (url.pathname === '/api/solvaro/message-templates') return templates(method, url.searchParams, sent);
			if (url.pathname === '/api/solvaro/leads/search' && method === 'GET') return search(url.searchParams);
			const documents = DOCUMENTS.exec(url.pathname);
			if (documents && method === 'POST') {
				const job = routes.jobs.find((j) => j.id === sent?.jobId);
				return { status: 200, body: { id: `doc-${sent?.jobId}`, name: `Invoice – ${job?.personName ?? 'customer'}.pdf`, url: '' } };
			}
			const match = V2_JOBS.exec(url.pathname);
			if (!match) return null;
			const [, rawId, field] = match;
			if (!rawId) return method === 'GET' ? { status: 200, body: { jobs: routes.jobs } } : { status: 405, body: { error: 'Method' } };
			const id = decodeURIComponent(rawId);
			const job = routes.jobs.find((j) => j.id === id);
			if (!job) return { status: 404, body: { error: 'not_found', message: 'No such job' } };
			if (field) return fieldJobs(method, job, headers['idempotency-key'], sent);
			if (method !== 'PATCH') return { status: 405, body: { error: 'Method' } };
			Object.assign(job, { installStage: sent.installStage, stageAt: new Date().toISOString() });
			return { status: 200, body: { job } };
		}
	};

	/** @param {string} method @param {URLSearchParams} query @param {any} sent */
	function templates(method, query, sent) {
		if (method === 'GET') return { status: 200, body: { templates: routes.templates.filter((t) => t.channel === query.get('channel')) } };
		if (method !== 'POST') return { status: 405, body: { error: 'Method' } };
		if (typeof sent?.name !== 'string' || !sent.name.trim() || sent.name.length > 120) return { status: 400, body: { error: 'A name of 1 to 120 characters' } };
		const template = { id: `t${routes.templates.length + 1}`, name: sent.name, channel: sent.channel, subject: sent.subject ?? '', body: sent.body ?? '' };
		routes.templates.push(template);
		return { status: 201, body: { template } };
	}

	/** @param {URLSearchParams} query */
	function search(query) {
		const q = (query.get('q') ?? '').toLowerCase();
		const from = Number(query.get('after') ?? 0);
		const starts = (/** @type {unknown} */ v) => typeof v === 'string' && v.toLowerCase().replace(/\s+/g, '').startsWith(q.replace(/\s+/g, ''));
		const found = routes.archive.filter((l) => [l.firstName, l.lastName, l.email, l.postcode, l.phone].some(starts));
		const rows = found.slice(from, from + routes.archivePage);
		return { status: 200, body: { rows, next: from + routes.archivePage < found.length ? String(from + routes.archivePage) : null } };
	}

	/** @param {string} method @param {any} job @param {unknown} key @param {any} sent */
	function fieldJobs(method, job, key, sent) {
		const sale = routes.sales.get(job.id) ?? {
			saleId: `sale-${job.id}`,
			name: job.personName,
			address: job.address,
			postcode: 'LS1 1AA',
			price: job.price,
			measures: [],
			fieldJobs: []
		};
		if (method === 'GET') return { status: 200, body: { sale, subcontractors: routes.subcontractors } };
		if (method !== 'POST') return { status: 405, body: { error: 'Method' } };
		if (typeof key !== 'string' || !key) return { status: 400, body: { message: 'Idempotency-Key missing' } };
		routes.fieldJobRequests.push({ jobId: job.id, key, body: sent });
		const earlier = keys.get(key);
		if (earlier) return { status: 200, body: { ...earlier, created: false } };
		const jobIds = (sale.measures.length ? sale.measures : [{}]).map((/** @type {unknown} */ _, /** @type {number} */ i) => `FJ-${job.id}-${i + 1}`);
		const answer = { jobIds, created: true, emails: sent.subcontractorId ? [{ to: '', outcome: 'no_address' }] : [] };
		keys.set(key, answer);
		Object.assign(job, { fieldJobId: jobIds[0], fieldJobIds: jobIds });
		if (routes.loseFieldJobAnswers > 0) {
			routes.loseFieldJobAnswers--;
			return { status: 504, body: { message: 'The gateway timed out' } };
		}
		return { status: 200, body: answer };
	}

	return routes;
}
