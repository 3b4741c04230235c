// The automations routes of the fake web service: the company's standard
// bottom bar ("app/dock"), the sales automation settings, rules, templates,
// runs and reps (v2), certificate runs over three pages with a PDF file each,
// a certificate review with tick, check and text boxes whose corrections go
// back through a redraft, certificate templates, the managed forms (they
// answer before the forms routes take "forms/<id>"; a definition whose id is
// not the form's is refused with 422 and `problems`), and the backlog sweep
// (idle → running → stopped).
// Beyond the bearer and the application header it wants a review action with
// the review's current `revision` (else 409), and a backlog run with
// `confirm` "RUN" and `perRun` within 1…`perRunMax`.

import { makePdf } from './document-fixtures.mjs';

const API = '/api/solvaro/';
// A 1×1 PNG: the draft's page preview.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');
const PAGE_SIZE = 10;

/** A certificate run as the website lists it. */
export function certificateRun(/** @type {number} */ i) {
	const groups = ['attention', 'review', 'moving', 'done'];
	return {
		id: `run-${i}`,
		jobNumber: `J-${1000 + i}`,
		title: `Solar PV install ${i}`,
		address: `${i} Mill Lane, Southampton`,
		createdAt: new Date(Date.UTC(2026, 11, 1, 9, 0) - i * 3_600_000).toISOString(),
		createdBy: 'office@morvelenergy.co.uk',
		attempt: i % 5 === 0 ? 2 : 1,
		group: groups[i % 4],
		missing: i % 7 === 0,
		steps: [
			{ key: 'packet', label: 'Packet', state: 'done' },
			{ key: 'draft', label: 'Draft', state: i % 4 === 3 ? 'done' : 'current' },
			{ key: 'master', label: 'Mastered', state: i % 4 === 3 ? 'done' : 'todo' }
		],
		stuckSince: null,
		why: i % 4 === 0 ? 'The electrician’s sheet has no Ze reading.' : '',
		blank: i % 4 === 0 ? 2 : 0,
		vantoryMissing: i % 7 === 0 ? ['install date'] : [],
		job: null,
		inReview: i % 4 === 1,
		canRunAgain: i % 4 === 0,
		canRetry: false,
		packet: { state: 'complete', files: 3 },
		handoff: { state: 'sent', tries: 1, error: '' },
		outputs: { certificate: `EIC-${2000 + i}` },
		files: [{ name: `certificate ${i}/EIC.pdf`, label: 'Certificate PDF' }],
		writeBack: { state: 'done', note: 'Written back to Vantory' },
		note: ''
	};
}

/** The sales automation settings as the v2 route answers them. */
export function salesAutomations() {
	return {
		mode: 'shadow',
		caps: { perDay: 2, perWeek: 5 },
		sendingHours: { days: [1, 2, 3, 4, 5], startMinute: 540, endMinute: 1080 },
		distribution: { mode: 'off', untouchedHours: 4 },
		rules: [
			{
				id: 'rule-1',
				name: 'Still interested?',
				enabled: true,
				mode: 'would_send',
				when: { kind: 'not_contacted', afterMinutes: 2880 },
				for: ['new'],
				do: { action: 'send', channel: 'sms' },
				using: 'tpl-1',
				who: { arrivedAfter: '2026-01-01T00:00:00.000Z' },
				oncePerPerson: true,
				stopIfReplied: true,
				clock: 'working',
				cap: { perRun: 20 }
			},
			{
				id: 'rule-2',
				name: 'Close the silent ones',
				enabled: false,
				mode: 'would_send',
				when: { kind: 'before_expiry', beforeMinutes: 0 },
				for: [],
				do: { action: 'close', stage: 'no_response' },
				who: {},
				oncePerPerson: true,
				stopIfReplied: true,
				clock: 'calendar',
				cap: { perRun: 50 }
			}
		],
		templates: [
			{ id: 'tpl-1', name: 'Nudge', channel: 'sms', body: 'Hi {first_name}, still thinking about {service}? {keep_open_link}', approvedWhatsApp: false },
			{
				id: 'tpl-2',
				name: 'Quote follow-up',
				channel: 'email',
				subject: 'Your quote',
				body: 'Hello {first_name}, your quote of {quote_price} is ready.',
				approvedWhatsApp: false
			}
		]
	};
}

/** A draft certificate waiting for review. */
export function certificateReview() {
	return {
		id: 'run-1',
		runId: 'run-1',
		revision: 2,
		stage: 'waiting',
		jobNumber: 'J-1001',
		title: 'Solar PV install 1',
		address: '1 Mill Lane, Southampton',
		electrician: 'Dan Spark',
		installDate: '2026-11-28',
		certificate: 'EIC',
		canDecide: true,
		correctionsBy: 'redraft',
		saved: /** @type {{ taken: boolean, revision: number, corrections: unknown[], note: string } | null} */ (null),
		sections: [
			{
				title: 'Inspection',
				boxes: [
					{
						id: 'b-rcd',
						section: 'inspection',
						key: 'rcd',
						label: 'RCD tested',
						codes: ['4.3'],
						type: 'tick',
						value: 'Pass',
						source: 'sheet',
						state: 'constant'
					},
					{ id: 'b-bond', section: 'inspection', key: 'bonding', label: 'Main bonding present', type: 'check', value: 'yes', source: 'sheet', state: '' },
					{
						id: 'b-ze',
						section: 'inspection',
						key: 'ze',
						label: 'Ze (ohms)',
						type: 'text',
						value: '0.35',
						hint: 'e.g. 0.35',
						source: 'sheet',
						state: 'differs',
						expected: '0.32'
					}
				]
			}
		],
		corrections: [],
		unsent: [],
		toType: [],
		issues: [{ kind: 'decide', code: 'C2', meaning: 'RCD trip time over 300 ms', about: 'Circuit 3', values: { tripTime: '320 ms' } }],
		otherNotes: ['The electrician signed the sheet on paper.'],
		hasDraft: true,
		draftError: '',
		previews: [{ n: 1, title: 'Page 1' }]
	};
}

/** A certificate template as the website keeps it. */
export function certificateTemplate(/** @type {Record<string, unknown>} */ fields = {}) {
	return {
		id: 'ct-1',
		name: 'Solar PV',
		version: 3,
		jobTypes: ['Solar PV'],
		values: [
			{ section: 'supply', key: 'earthing', value: 'TN-C-S' },
			{ section: 'circuit', key: 'rcd_type', value: 'A' }
		],
		updatedAt: '2026-12-10T14:30:00.000Z',
		updatedBy: 'office@morvelenergy.co.uk',
		...fields
	};
}

/** The boxes a certificate template can fill. */
const TEMPLATE_BOXES = [
	{ section: 'supply', key: 'earthing', label: 'Earthing arrangement', hint: 'e.g. TN-C-S' },
	{ section: 'supply', key: 'ze', label: 'Ze (ohms)', hint: 'e.g. 0.35' },
	{ section: 'circuit', key: 'rcd_type', label: 'RCD type', hint: 'A, AC or B' },
	{ section: 'circuit', key: 'cable', label: 'Cable size (mm²)', hint: '' }
];

/** A form definition the office manages; `fields` of its one section. */
export function managedDefinition(/** @type {string} */ id, version = 1) {
	return {
		schema: 1,
		id,
		version,
		title: 'Heat pump commissioning',
		subject: 'job',
		roles: ['engineer'],
		sections: [
			{
				id: 'unit',
				title: 'Unit',
				fields: [
					{ id: 'serial', type: 'text', label: 'Serial number', required: true },
					{ id: 'site', type: 'text', label: 'Site', prefill: 'job.address' }
				]
			}
		]
	};
}

/** A board check sent by an electrician and waiting for review: its definition (with a repeated section) and the submission. */
export function sentBoardCheck() {
	const definition = {
		schema: 1,
		id: 'board-check',
		version: 1,
		title: 'Board check',
		subject: 'job',
		roles: ['engineer'],
		sections: [
			{
				id: 'site',
				title: 'Site',
				fields: [
					{ id: 'intro', type: 'heading', label: 'Before you start' },
					{ id: 'earthing', type: 'text', label: 'Earthing' }
				]
			},
			{ id: 'boards', title: 'Boards', repeat: { min: 1, max: 4, itemLabel: 'Board' }, fields: [{ id: 'location', type: 'text', label: 'Location' }] }
		]
	};
	const submission = {
		id: 'sub-board-1',
		formId: 'board-check',
		title: 'Board check',
		status: 'submitted',
		version: 1,
		revision: 1,
		clientId: '',
		warningCount: 1,
		submittedByName: 'Dan Spark',
		submittedAt: '2026-10-16T10:00:00.000Z',
		subject: { kind: 'job', jobNumber: 'J-1001', customerName: 'Ann Lee', address: '1 Mill Lane', postcode: 'SO15 2AB' },
		answers: { site: { earthing: 'TN-C-S' }, boards: [{ location: 'Hall' }, { location: 'Garage' }] }
	};
	return { definition, submission };
}

export function automationRoutes() {
	const pdf = makePdf(1);
	const routes = {
		/** The standard bar per role the website answers; a role without one gets an empty list. */
		dock: /** @type {Record<string, unknown>} */ ({}),
		/** The role "app/dock" answers for (the website knows it from the token). */
		dockRole: 'sales',
		sales: salesAutomations(),
		salesRuns: [
			{
				id: 'sr-1',
				ruleId: 'rule-1',
				ruleName: 'Still interested?',
				status: 'would_send',
				personName: 'Ann Lee',
				channel: 'sms',
				at: '2026-12-14T10:00:00.000Z',
				body: 'Hi Ann, still thinking about solar?',
				reason: 'Nobody has called in 2 days'
			}
		],
		reps: [{ uid: 'u-rep-1', name: 'Tom Baker', email: 'tom@morvelenergy.co.uk', active: true, available: true, paused: false, pauseReason: null, weight: 1 }],
		runs: Array.from({ length: 23 }, (_, i) => certificateRun(i + 1)),
		review: certificateReview(),
		certificateTemplates: [
			certificateTemplate(),
			certificateTemplate({ id: 'ct-2', name: 'Heat pump', version: 1, jobTypes: [], values: [], updatedAt: '2026-11-02T08:15:00.000Z' })
		],
		/** Managed forms by id: the list entry and each published definition by version. */
		managedForms: /** @type {Map<string, { form: any, definitions: Map<number, any> }>} */ (
			new Map([
				[
					'heat-pump',
					{
						form: {
							id: 'heat-pump',
							title: 'Heat pump commissioning',
							current: 1,
							roles: ['engineer'],
							subject: 'job',
							versions: [{ version: 1, publishedAt: '2026-11-20T10:00:00.000Z', publishedBy: 'office@morvelenergy.co.uk' }],
							seeded: false
						},
						definitions: new Map([[1, managedDefinition('heat-pump')]])
					}
				],
				[
					'site-check',
					{ form: { id: 'site-check', title: 'Site check', current: 0, roles: [], subject: 'none', versions: [], seeded: true }, definitions: new Map() }
				]
			])
		),
		/** The Vantory job types a template can cover. */
		jobTypes: ['Solar PV', 'Battery storage', 'Air source heat pump'],
		/** What the next review action answers besides its text, e.g. { sent: 'failed' }. */
		reviewReply: /** @type {Record<string, unknown>} */ ({}),
		/** The file names asked for, decoded: "a/b.pdf" arrives as one segment. */
		filesAsked: /** @type {string[]} */ ([]),
		backlog: {
			today: '2026-12-15',
			defaultPerRun: 25,
			perRunMax: 200,
			mode: 'shadow',
			expiryEnabled: true,
			templates: [{ id: 'tpl-1', name: 'Nudge', channel: 'sms', hasLink: true }],
			job: /** @type {any} */ (null),
			progress: /** @type {any} */ (null),
			left: /** @type {number | null} */ (null)
		},
		/**
		 * @param {{ method: string, path: string, body: string }} request
		 * @returns {{ status: number, body?: unknown, bytes?: Buffer, contentType?: string } | null}
		 */
		handle({ method, path, body }) {
			const url = new URL(path, 'http://127.0.0.1');
			if (!url.pathname.startsWith(API)) return null;
			const parts = url.pathname.slice(API.length).split('/').map(decodeURIComponent);
			const sent = body ? JSON.parse(body) : null;
			const joined = parts.join('/');
			if (joined === 'app/dock' && method === 'GET') return { status: 200, body: { tabs: routes.dock[routes.dockRole] ?? [] } };
			if (parts[0] === 'v2') return salesRoute(method, parts.slice(1), url.searchParams, sent);
			if (parts[0] === 'forms' && parts[1] === 'managed') return managedForms(method, parts[2], parts[3], url.searchParams, sent);
			if (parts[0] !== 'automations') return null;
			if (parts[1] === 'certificates') return certificates(method, parts.slice(2), url.searchParams, sent);
			if (parts[1] === 'backlog') return backlog(method, parts[2], sent);
			if (parts[1] === 'reviews') return reviews(method, parts[2], sent);
			if (parts[1] === 'certificate-templates') return certificateTemplates(method, parts[2], sent);
			return null;
		}
	};

	/** @param {string} method @param {string[]} parts @param {URLSearchParams} query @param {any} sent */
	function salesRoute(method, parts, query, sent) {
		const [head, id] = parts;
		const s = routes.sales;
		if (head === 'automations' && !id && method === 'GET') return { status: 200, body: s };
		if (head === 'automations' && id === 'runs' && method === 'GET') {
			const ruleId = query.get('ruleId');
			return { status: 200, body: { runs: routes.salesRuns.filter((r) => !ruleId || r.ruleId === ruleId) } };
		}
		if (head === 'automations' && id === 'simulate' && method === 'POST') return { status: 200, body: { timeline: [] } };
		if (head === 'automations' && !id && method === 'POST') {
			const rule = { ...sent, id: `rule-${s.rules.length + 1}` };
			s.rules.push(rule);
			return { status: 200, body: { rule } };
		}
		if (head === 'automations' && id && method === 'PATCH') {
			const rule = s.rules.find((r) => r.id === id);
			if (!rule) return { status: 404, body: { error: 'not_found', message: 'No such rule' } };
			Object.assign(rule, sent);
			return { status: 200, body: { rule } };
		}
		if (head === 'reps' && !id && method === 'GET') return { status: 200, body: { reps: routes.reps } };
		if (head === 'reps' && id && method === 'PATCH') {
			const rep = routes.reps.find((r) => r.uid === id);
			if (!rep) return { status: 404, body: { error: 'not_found', message: 'No sales rep with that id' } };
			Object.assign(rep, sent);
			return { status: 200, body: { ok: true } };
		}
		if (head === 'templates' && method === 'POST') {
			const template = { ...sent, id: `tpl-${s.templates.length + 1}` };
			s.templates.push(template);
			return { status: 200, body: { template } };
		}
		if (head === 'templates' && id && method === 'PATCH') {
			const template = s.templates.find((t) => t.id === id);
			if (!template) return { status: 404, body: { error: 'not_found', message: 'No such template' } };
			Object.assign(template, sent);
			return { status: 200, body: { template } };
		}
		return null;
	}

	/** @param {string} method @param {string[]} parts @param {URLSearchParams} query @param {any} sent */
	function certificates(method, parts, query, sent) {
		if (parts.length === 0 && method === 'GET') {
			const status = query.get('status') ?? 'open';
			const q = (query.get('q') ?? '').toLowerCase();
			const inFilter = (/** @type {any} */ r, /** @type {string} */ f) =>
				f === 'all' || (f === 'open' ? r.group !== 'done' : f === 'missing' ? r.missing && r.group !== 'done' : r.group === f);
			const matching = routes.runs.filter((r) => inFilter(r, status) && (!q || `${r.jobNumber} ${r.address}`.toLowerCase().includes(q)));
			const pageCount = Math.max(1, Math.ceil(matching.length / PAGE_SIZE));
			const page = Math.min(Math.max(1, Number(query.get('page') ?? 1)), pageCount);
			const start = (page - 1) * PAGE_SIZE;
			const counts = Object.fromEntries(
				['open', 'missing', 'attention', 'review', 'moving', 'done', 'all'].map((f) => [f, routes.runs.filter((r) => inFilter(r, f)).length])
			);
			return {
				status: 200,
				body: {
					runs: matching.slice(start, start + PAGE_SIZE),
					page: { page, pageCount, start, total: matching.length, counts, status, q },
					kinds: [{ kind: 'eic', title: 'Electrical installation certificate' }],
					templateKinds: ['eic'],
					templates: [{ id: 'ct-1', name: 'Solar PV', version: 3 }],
					jobs:
						query.get('jobs') === '0'
							? null
							: [{ workItemId: 'w-1', jobNumber: 'J-2001', customer: 'Ann Lee', address: '1 High Street', postcode: 'SO15 2AB' }],
					jobsCapped: false,
					capped: false,
					runCount: routes.runs.length,
					totalRuns: routes.runs.length,
					loadError: ''
				}
			};
		}
		if (parts.length === 0 && method === 'POST') {
			const run = { ...certificateRun(routes.runs.length + 1), jobNumber: String(sent?.job ?? ''), group: 'moving' };
			routes.runs.unshift(run);
			return { status: 200, body: { done: `Started for ${run.jobNumber}.` } };
		}
		const [runs, id, what, name] = parts;
		const run = runs === 'runs' ? routes.runs.find((r) => r.id === id) : undefined;
		if (!run) return { status: 404, body: { error: 'not_found', message: 'No such run' } };
		if (what === 'files' && method === 'GET') {
			routes.filesAsked.push(name);
			if (!run.files.some((f) => f.name === name)) return { status: 404, body: { error: 'not_found', message: 'No such file' } };
			return { status: 200, bytes: pdf, contentType: 'application/pdf' };
		}
		if (what === 'preview' && method === 'GET') return { status: 200, bytes: PNG, contentType: 'image/png' };
		if ((what === 'again' || what === 'retry') && method === 'POST')
			return { status: 200, body: { done: what === 'again' ? 'Queued again.' : 'Retrying now.' } };
		return null;
	}

	/** @param {string} method @param {string | undefined} id @param {any} sent */
	function reviews(method, id, sent) {
		const r = routes.review;
		if (!id && method === 'GET') {
			return {
				status: 200,
				body: {
					items: [
						{
							id: r.id,
							stage: r.stage,
							jobNumber: r.jobNumber,
							title: r.title,
							address: r.address,
							electrician: r.electrician,
							revision: r.revision,
							updatedAt: '2026-12-14T09:00:00.000Z',
							savedChanges: r.saved?.corrections.length ?? 0,
							corrections: 0,
							readyToMaster: false,
							decidedBy: '',
							decidedAt: ''
						}
					]
				}
			};
		}
		if (id !== r.id) return { status: 404, body: { error: 'not_found', message: 'No such review' } };
		if (method === 'GET') return { status: 200, body: r };
		if (method !== 'POST') return null;
		if (sent?.action !== 'resend' && sent?.action !== 'send_back' && sent?.revision !== r.revision) {
			return { status: 409, body: { error: 'conflict', message: 'A newer draft has arrived: read it again.' } };
		}
		const extra = routes.reviewReply;
		routes.reviewReply = {};
		if (sent.action === 'save') {
			r.saved = { taken: false, revision: r.revision, corrections: sent.edits, note: sent.note ?? '' };
			return { status: 200, body: { text: 'Saved', ...extra } };
		}
		if (sent.action === 'approve') {
			Object.assign(r, { stage: 'approved', canDecide: false, decidedBy: 'admin@acme.test' });
			return { status: 200, body: { text: `Draft ${r.revision} approved`, ...extra } };
		}
		if (sent.action === 'send_back') {
			Object.assign(r, { stage: 'sent_back', canDecide: false, reason: sent.reason });
			return { status: 200, body: { text: 'Rejected', ...extra } };
		}
		return { status: 200, body: { text: 'Sent again', ...extra } };
	}

	/** @param {string} method @param {string | undefined} id @param {string | undefined} action @param {URLSearchParams} query @param {any} sent */
	function managedForms(method, id, action, query, sent) {
		const forms = routes.managedForms;
		if (!id && method === 'GET') return { status: 200, body: { forms: [...forms.values()].map((f) => f.form) } };
		const held = id ? forms.get(id) : undefined;
		/** Publishes a definition as the form's next version. */
		const publish = (/** @type {any} */ definition) => {
			const entry = held ?? {
				form: { id, title: definition.title || id, current: 0, roles: [], subject: 'none', versions: [], seeded: false },
				definitions: new Map()
			};
			const version = entry.form.current + 1;
			entry.definitions.set(version, { ...definition, version });
			Object.assign(entry.form, { current: version, title: definition.title || id, roles: definition.roles, subject: definition.subject ?? 'none' });
			entry.form.versions.push({ version, publishedAt: '2026-12-15T12:00:00.000Z', publishedBy: 'admin@morvelenergy.co.uk' });
			forms.set(String(id), entry);
			return version;
		};
		if (action === 'seed' && method === 'POST') {
			if (!held?.form.seeded || held.form.current !== 0) return { status: 409, body: { error: 'conflict', message: 'That form is already published' } };
			return { status: 200, body: { version: publish({ ...managedDefinition(String(id)), title: held.form.title }) } };
		}
		if (action) return null;
		if (method === 'GET') {
			const version = Number(query.get('version') ?? held?.form.current ?? 0);
			const definition = held?.definitions.get(version);
			return definition ? { status: 200, body: { form: held?.form, definition } } : { status: 404, body: { error: 'not_found', message: 'No such form' } };
		}
		if (method === 'POST') {
			let definition;
			try {
				definition = JSON.parse(sent?.definition);
			} catch {
				return { status: 400, body: { error: 'invalid', message: 'The definition is not JSON' } };
			}
			/** @type {string[]} */
			const problems = [];
			if (definition?.id !== id) problems.push(`id must be "${id}"`);
			if (!Array.isArray(definition?.roles) || definition.roles.length === 0) problems.push('no role may fill it in');
			if (!Array.isArray(definition?.sections) || definition.sections.length === 0) problems.push('no sections');
			if (problems.length) return { status: 422, body: { error: 'invalid', message: 'The definition has problems', problems } };
			return { status: 200, body: { version: publish(definition) } };
		}
		return null;
	}

	/** @param {string} method @param {string | undefined} id @param {any} sent */
	function certificateTemplates(method, id, sent) {
		const list = routes.certificateTemplates;
		if (!id && method === 'GET') return { status: 200, body: { templates: list } };
		if (!id && method === 'POST') {
			if (typeof sent?.name !== 'string' || !sent.name.trim() || sent.name.length > 80)
				return { status: 400, body: { error: 'invalid', message: 'Give it a name of up to 80 characters' } };
			const fromFastTest = sent.start === 'fasttest';
			const template = certificateTemplate({
				id: `ct-${list.length + 1}`,
				name: sent.name,
				version: 1,
				jobTypes: [],
				values: fromFastTest ? [{ section: 'supply', key: 'earthing', value: 'TN-C-S' }] : [],
				updatedBy: 'admin@morvelenergy.co.uk'
			});
			list.push(template);
			return { status: 200, body: { template } };
		}
		const template = list.find((t) => t.id === id);
		if (!template) return { status: 404, body: { error: 'not_found', message: 'No such template' } };
		if (method === 'GET') return { status: 200, body: { template, boxes: TEMPLATE_BOXES, jobTypes: routes.jobTypes, canDelete: template.id !== 'ct-1' } };
		if (method === 'PUT') {
			if (typeof sent?.name !== 'string' || !sent.name.trim() || !Array.isArray(sent.jobTypes) || !Array.isArray(sent.values))
				return { status: 400, body: { error: 'invalid', message: 'A template needs a name, job types and values' } };
			Object.assign(template, {
				name: sent.name,
				jobTypes: sent.jobTypes,
				values: sent.values,
				version: template.version + 1,
				updatedAt: '2026-12-15T12:00:00.000Z',
				updatedBy: 'admin@morvelenergy.co.uk'
			});
			return { status: 200, body: { done: `Saved as version ${template.version}.` } };
		}
		if (method === 'DELETE') {
			list.splice(list.indexOf(template), 1);
			return { status: 200, body: { done: 'Deleted.' } };
		}
		return null;
	}

	/** @param {string} method @param {string | undefined} action @param {any} sent */
	function backlog(method, action, sent) {
		const b = routes.backlog;
		if (!action && method === 'GET') return { status: 200, body: b };
		if (action === 'preview' && method === 'POST') {
			const template = b.templates.find((t) => t.id === sent?.templateId);
			if (!template) return { status: 400, body: { error: 'invalid', message: 'Choose a template' } };
			return {
				status: 200,
				body: {
					chosen: { before: sent.before, templateId: template.id },
					preview: {
						mode: 'would_send',
						recentFrom: '2026-09-15',
						before: sent.before,
						message: {
							since: '2026-09-15',
							count: 12,
							templateName: template.name,
							channel: template.channel,
							reachable: 10,
							blocked: { sms_opted_out: 2 },
							alreadyDone: 0,
							hasLink: template.hasLink,
							names: [{ name: 'Ann Lee', arrivedAt: '2026-10-01' }],
							more: 11
						},
						close: { before: '2026-09-15', count: 30, alreadyDone: 1, names: [{ name: 'Bob Hart' }] }
					}
				}
			};
		}
		if (action === 'run' && method === 'POST') {
			if (b.job?.status === 'running') return { status: 409, body: { error: 'conflict', message: 'The backlog is already running' } };
			const perRun = sent?.perRun;
			if (sent?.confirm !== 'RUN' || !Number.isInteger(perRun) || perRun < 1 || perRun > b.perRunMax) {
				return { status: 400, body: { error: 'invalid', message: 'Type RUN, and a batch size the website allows' } };
			}
			b.job = {
				status: 'running',
				before: sent.before,
				recentFrom: '2026-09-15',
				templateName: 'Nudge',
				channel: 'sms',
				perRun,
				startedAt: '2026-12-15T11:00:00.000Z',
				startedBy: 'admin@morvelenergy.co.uk',
				finishedAt: null,
				note: null
			};
			b.progress = { sent: 0, would_send: 3, skipped: 1, failed: 0, unknown: 0 };
			b.left = 38;
			return { status: 200, body: { done: 'The backlog is running.' } };
		}
		if (action === 'stop' && method === 'POST') {
			if (b.job) Object.assign(b.job, { status: 'stopped', finishedAt: '2026-12-15T12:00:00.000Z' });
			return { status: 200, body: { done: 'Stopped.' } };
		}
		return null;
	}

	return routes;
}
