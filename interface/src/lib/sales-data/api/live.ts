// The sales back end that talks to the company's website. One table names
// every operation's method, path and whether it carries an idempotency key;
// one request routine sends them all through the website client and turns
// every failure into a SalesApiFailure.

import { authorisedFetch, WEBSITE_BASE, type ApiInit } from '$lib/website/client';
import { AccessRemovedError, ApiTimeoutError } from '$lib/website/errors';
import { idempotencyKey, IDEMPOTENCY_HEADER } from '$lib/website/idempotency';
import { hasBridge, http, reasonText } from '$lib/native';
import {
	readAppointmentRequest,
	readCallingRules,
	readMessageTemplate,
	readPerson,
	readPersonFile,
	readPersonRow,
	readRep,
	readSalesEvent,
	readSalesJob,
	readStateChange,
	type PersonFile,
	type StateChange
} from '../records';
import { sentPeopleQuery, type PeopleQuery } from '../vocabulary';
import { answerFailure, SalesApiFailure, switchesScreensOff, V2_PREFIX } from './failure';
import { buildPath, queryText, type Query } from './paths';
import { salesScreensState } from './state';
import type { CallingPreview, CallingSession, Changes, FileDescription, Keyed, PeoplePage, Progress, SalesBackend, TimelineQuery } from './types';
import { isObject, textOrNull, texts, type Json } from '$lib/records/read';

type Method = 'GET' | 'POST' | 'PATCH' | 'DELETE';
/** `key`: the caller's key or a fresh one; `fresh`: always a fresh one; `body`: the body's `idempotencyKey`. */
type KeyRule = 'key' | 'fresh' | 'body' | undefined;

const DIALLER = '/api/solvaro/dialler';

export const OPERATIONS = {
	people: ['GET', 'people'],
	person: ['GET', 'people/{key}'],
	timeline: ['GET', 'people/{key}/timeline'],
	sendMessage: ['POST', 'people/{key}/messages'],
	recordOutcome: ['POST', 'people/{key}/outcome', 'key'],
	setStage: ['POST', 'people/{key}/stage', 'key'],
	setNextStep: ['POST', 'people/{key}/next-step', 'key'],
	dismiss: ['POST', 'people/{key}/dismiss'],
	keepOpen: ['POST', 'people/{key}/keep-open'],
	giveBack: ['POST', 'people/{key}/give-back'],
	claim: ['POST', 'people/{key}/claim'],
	report: ['POST', 'people/{key}/report', 'key'],
	removeReport: ['POST', 'people/{key}/report/remove'],
	archive: ['POST', 'people/{key}/archive', 'key'],
	reactivate: ['POST', 'people/{key}/reactivate', 'key'],
	callActions: ['GET', 'people/{key}/calls/{callId}/actions'],
	suggestCallActions: ['POST', 'people/{key}/calls/{callId}/actions', 'key'],
	decideCallAction: ['POST', 'people/{key}/calls/{callId}/actions/{actionId}', 'key'],
	callWithGoTo: ['POST', 'people/{key}/call', 'key'],
	saveStandingNote: ['POST', 'people/{key}/standing-note', 'key'],
	setOwner: ['POST', 'people/{key}/owner', 'key'],
	handover: ['POST', 'people/{key}/handover', 'key'],
	handoverPool: ['GET', 'handover-pool'],
	takeFromPool: ['POST', 'handover-pool/{leadId}/take', 'key'],
	surveys: ['GET', 'surveys'],
	appointmentOutcome: ['POST', 'people/{key}/appointment-outcome', 'key'],
	retryAppointmentOutcome: ['POST', 'people/{key}/appointment-outcome/retry', 'key'],
	contactStop: ['POST', 'people/{key}/contact-stop'],
	undo: ['POST', 'people/{key}/undo'],
	newEnquiry: ['POST', 'people/{key}/enquiries', 'key'],
	generateDocument: ['POST', 'people/{key}/documents'],
	emailBody: ['POST', 'people/{key}/events/{eventId}/email'],
	sendBulk: ['POST', 'bulk-messages'],
	noteAudience: ['GET', 'people/{key}/note-audience'],
	resendContactEmail: ['POST', 'contact-messages/{messageId}/resend', 'fresh'],
	personJobs: ['GET', 'people/{key}/jobs'],
	files: ['GET', 'people/{key}/files'],
	describeFile: ['POST', 'people/{key}/files'],
	completeFile: ['POST', 'people/{key}/files/{fileId}/complete'],
	deleteFile: ['DELETE', 'people/{key}/files/{fileId}'],
	changes: ['GET', 'changes'],
	needsYou: ['GET', 'needs-you'],
	search: ['GET', 'search'],
	personForLead: ['GET', 'leads/{leadId}/person'],
	templates: ['GET', 'templates'],
	appointmentRequests: ['GET', 'appointment-requests'],
	confirmAppointmentRequest: ['POST', 'appointment-requests/{id}/confirm', 'body'],
	declineAppointmentRequest: ['POST', 'appointment-requests/{id}/decline', 'body'],
	callingRules: ['GET', `${DIALLER}/policy`],
	previewCalling: ['POST', `${DIALLER}/queue`],
	startCalling: ['POST', `${DIALLER}/sessions`, 'fresh'],
	placeCall: ['POST', '/api/solvaro/calls', 'fresh'],
	analytics: ['GET', 'analytics'],
	reps: ['GET', 'reps'],
	updateRep: ['PATCH', 'reps/{uid}'],
	repActivity: ['GET', 'reps/{uid}/activity'],
	calls: ['GET', 'calls'],
	callNumber: ['GET', 'calls/{id}'],
	automations: ['GET', 'automations'],
	createRule: ['POST', 'automations'],
	updateRule: ['PATCH', 'automations/{id}'],
	simulate: ['POST', 'automations/simulate'],
	automationRuns: ['GET', 'automations/runs'],
	createTemplate: ['POST', 'templates'],
	updateTemplate: ['PATCH', 'templates/{id}'],
	jobs: ['GET', 'jobs'],
	updateJob: ['PATCH', 'jobs/{id}']
} as const satisfies Record<string, readonly [Method, string, KeyRule?]>;

export type Operation = keyof typeof OPERATIONS;

export const PAGE_ROWS = 100;
export const MAX_PAGES = 10;
export const QUEUE_BATCH = 200;
export const MAX_SESSION_PEOPLE = 200;
export const UPLOAD_TIMEOUT_MS = 120_000;
export const COMPLETE_RETRY_WAITS = [500, 1_500];

export const UNREADABLE_ANSWER = "The website's answer could not be read";
export const NO_UPLOAD_ADDRESS = "The website didn't say where to send the file";

/** The path of an operation from the site root, e.g. "/api/solvaro/v2/people/m%3A1". */
export function operationPath(op: Operation, params: Record<string, string> = {}): string {
	const template = OPERATIONS[op][1];
	const path = buildPath(template, params);
	return path.startsWith('/') ? path : V2_PREFIX + path;
}

interface Call {
	params?: Record<string, string>;
	query?: Query;
	body?: unknown;
	/** The caller's key, for `key` and `body` operations. */
	key?: string;
}

export interface LiveTransport {
	/** Sends a request to the website (bearer, app header and time-out added). */
	fetch(url: string, init: ApiInit): Promise<Response>;
	/** Sends the bytes of an upload to the storage address, through the shell where there is one. */
	upload(url: string, init: { method: string; headers: Headers; body: Uint8Array; signal: AbortSignal }): Promise<Response>;
	sleep(ms: number): Promise<void>;
	newKey(): string;
}

export const defaultTransport = (): LiveTransport => ({
	fetch: authorisedFetch,
	upload: (url, init) => (hasBridge() ? http.fetch(url, init) : fetch(url, { ...init, body: init.body as BodyInit })),
	sleep: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
	newKey: () => idempotencyKey()
});

async function readJson(response: Response): Promise<unknown> {
	try {
		const body = await response.text();
		return body.trim() ? JSON.parse(body) : null;
	} catch {
		return null;
	}
}

const obj = (value: unknown): Json => {
	if (!isObject(value)) throw new SalesApiFailure(UNREADABLE_ANSWER, 'server', 200);
	return value;
};
const rowsOf = <T>(value: unknown, read: (row: Json) => T, keyed?: (row: Json) => boolean): T[] =>
	Array.isArray(value) ? value.filter((row): row is Json => isObject(row) && (!keyed || keyed(row))).map(read) : [];
const hasPersonKey = (row: Json) => !!textOrNull(row.personKey);
/** The field of an answer when it is an object, else the whole answer. */
const unwrap = (answer: unknown, field: string): Json => {
	const whole = obj(answer);
	return isObject(whole[field]) ? whole[field] : whole;
};

function readCounts(value: unknown): Record<string, number> {
	const counts: Record<string, number> = {};
	if (isObject(value)) for (const [k, v] of Object.entries(value)) if (typeof v === 'number') counts[k] = v;
	return counts;
}

/** The calling policy as the dialler reads it: an answer without a `policy` object cannot be read. */
function readPolicy(answer: unknown) {
	if (!isObject(answer) || !isObject(answer.policy)) throw new SalesApiFailure('The calling rules could not be read', 'server', 200);
	const rules = readCallingRules({ ...answer.policy, hours: answer.hours });
	return {
		days: rules.days,
		startMinute: rules.startMinute,
		endMinute: rules.endMinute,
		retryGapHours: rules.retryGapHours,
		attemptCap: rules.attemptCap,
		hours: rules.hours
	};
}

function readQueue(answer: unknown): CallingPreview {
	const v = obj(answer);
	const leads = Array.isArray(v.leads) ? v.leads : [];
	const callable = leads.map((l) => (isObject(l) ? l.id : undefined)).filter((id): id is string => typeof id === 'string');
	const held = rowsOf(v.held, (h) => {
		const reason = textOrNull(h.reason) ?? '';
		return { leadId: textOrNull(h.leadId) ?? '', reason, label: textOrNull(h.label) ?? reason, until: textOrNull(h.until) };
	});
	return { callable, held };
}

export class LiveSalesBackend implements SalesBackend {
	readonly mode = 'live' as const;
	constructor(private readonly transport: LiveTransport = defaultTransport()) {}

	/** Sends one operation; resolves with the answer read as JSON (null when empty or unreadable). */
	async send(op: Operation, call: Call = {}): Promise<unknown> {
		const [method, , keyRule] = OPERATIONS[op] as readonly [Method, string, KeyRule?];
		const path = operationPath(op, call.params);
		const headers = new Headers();
		if (keyRule === 'fresh') headers.set(IDEMPOTENCY_HEADER, this.transport.newKey());
		else if (keyRule === 'key') headers.set(IDEMPOTENCY_HEADER, call.key || this.transport.newKey());
		else if (keyRule === 'body' && call.key) headers.set(IDEMPOTENCY_HEADER, call.key);
		const init: ApiInit = { method, headers };
		if (call.body !== undefined) {
			init.body = JSON.stringify(call.body);
			headers.set('Content-Type', 'application/json');
		}
		let response: Response;
		try {
			response = await this.transport.fetch(WEBSITE_BASE + path + queryText(call.query), init);
		} catch (error) {
			if (error instanceof ApiTimeoutError) throw new SalesApiFailure(error.message, 'timeout');
			if (error instanceof AccessRemovedError) throw new SalesApiFailure(error.message, 'forbidden', 401);
			throw new SalesApiFailure(`The website couldn't be reached: ${reasonText(error)}`, 'network');
		}
		const body = await readJson(response);
		if (!response.ok) {
			const failure = answerFailure(path, response.status, body);
			if (switchesScreensOff(path, failure)) salesScreensState.set('off');
			throw failure;
		}
		if (path.startsWith(V2_PREFIX)) salesScreensState.set('on');
		return body;
	}

	private async change(op: Operation, key: string, body?: unknown, keyed?: Keyed): Promise<StateChange> {
		return readStateChange(obj(await this.send(op, { params: { key }, body, key: keyed?.idempotencyKey })));
	}

	private async json(op: Operation, call: Call = {}): Promise<Json> {
		return obj(await this.send(op, call));
	}

	async people(query: PeopleQuery = {}): Promise<PeoplePage> {
		const wanted = query.limit ?? PAGE_ROWS;
		const rows: PeoplePage['rows'] = [];
		let cursor: string | null = query.cursor ?? null;
		let counts: Record<string, number> = {};
		let archivedMatches: number | undefined;
		const seen = new Set<string>();
		for (let page = 0; page < MAX_PAGES && rows.length < wanted; page++) {
			const sent = sentPeopleQuery({ ...query, cursor: cursor ?? undefined, limit: Math.min(PAGE_ROWS, wanted - rows.length) });
			const answer = await this.json('people', { query: sent });
			if (page === 0) {
				counts = readCounts(answer.counts);
				if (typeof answer.archivedMatches === 'number') archivedMatches = answer.archivedMatches;
			}
			rows.push(...rowsOf(answer.rows, readPersonRow, hasPersonKey));
			cursor = textOrNull(answer.nextCursor);
			// A cursor that comes round again would read the same rows for ever.
			if (cursor === null || seen.has(cursor)) break;
			seen.add(cursor);
		}
		return archivedMatches === undefined ? { rows, nextCursor: cursor, counts } : { rows, nextCursor: cursor, counts, archivedMatches };
	}

	async person(key: string) {
		return readPerson(await this.json('person', { params: { key } }));
	}

	async timeline(key: string, q: TimelineQuery = {}) {
		const answer = await this.json('timeline', { params: { key }, query: { channel: q.channel, before: q.before, limit: q.limit } });
		return { events: rowsOf(answer.events, readSalesEvent), nextBefore: textOrNull(answer.nextBefore) };
	}

	sendMessage = (key: string, body: Json) => this.change('sendMessage', key, body);
	recordOutcome = (key: string, body: Json, o?: Keyed) => this.change('recordOutcome', key, body, o);
	setStage = (key: string, body: Json, o?: Keyed) => this.change('setStage', key, body, o);
	setNextStep = (key: string, step: Json | null, o?: Keyed) => this.change('setNextStep', key, step ?? undefined, o);
	dismiss = (key: string, body: Json) => this.change('dismiss', key, body);
	keepOpen = (key: string) => this.change('keepOpen', key, {});
	giveBack = (key: string) => this.change('giveBack', key, {});
	claim = (key: string) => this.change('claim', key);
	report = (key: string, body: Json, o?: Keyed) => this.change('report', key, body, o);
	removeReport = (key: string, eventId: string) => this.change('removeReport', key, { eventId });
	archive = (key: string, body: Json, o?: Keyed) => this.change('archive', key, body, o);
	reactivate = (key: string, o?: Keyed) => this.change('reactivate', key, undefined, o);
	saveStandingNote = (key: string, note: string, o?: Keyed) => this.change('saveStandingNote', key, { text: note }, o);
	setOwner = (key: string, body: { uid: string | null; note?: string }, o?: Keyed) => this.change('setOwner', key, body, o);
	handover = (key: string, body: Json, o?: Keyed) => this.change('handover', key, body, o);
	appointmentOutcome = (key: string, body: Json, o?: Keyed) => this.change('appointmentOutcome', key, body, o);
	retryAppointmentOutcome = (key: string, o?: Keyed) => this.change('retryAppointmentOutcome', key, {}, o);
	contactStop = (key: string, body: Json) => this.change('contactStop', key, body);
	undo = (key: string, eventId: string) => this.change('undo', key, { eventId });
	newEnquiry = (key: string, body: Json, o?: Keyed) => this.change('newEnquiry', key, body, o);

	async takeFromPool(leadId: string, o?: Keyed) {
		return readStateChange(obj(await this.send('takeFromPool', { params: { leadId }, key: o?.idempotencyKey })));
	}

	callActions = (key: string, callId: string) => this.json('callActions', { params: { key, callId } });
	suggestCallActions = (key: string, callId: string, o?: Keyed) => this.json('suggestCallActions', { params: { key, callId }, key: o?.idempotencyKey });
	decideCallAction = (key: string, callId: string, actionId: string, body: Json, o?: Keyed) =>
		this.json('decideCallAction', { params: { key, callId, actionId }, body, key: o?.idempotencyKey });
	callWithGoTo = (key: string, o?: Keyed) => this.json('callWithGoTo', { params: { key }, key: o?.idempotencyKey });

	async handoverPool() {
		return { rows: rowsOf((await this.json('handoverPool')).rows, (r) => r) };
	}

	async surveys() {
		const answer = await this.json('surveys');
		return { rows: rowsOf(answer.rows, (r) => r), count: typeof answer.count === 'number' ? answer.count : 0 };
	}

	generateDocument = (key: string, body: Json) => this.json('generateDocument', { params: { key }, body });
	emailBody = (key: string, eventId: string) => this.json('emailBody', { params: { key, eventId }, body: {} });
	sendBulk = (body: Json) => this.json('sendBulk', { body });
	noteAudience = (key: string) => this.json('noteAudience', { params: { key } });
	resendContactEmail = (_key: string, messageId: string) => this.json('resendContactEmail', { params: { messageId }, body: {} });

	async personJobs(key: string) {
		return { jobs: rowsOf((await this.json('personJobs', { params: { key } })).jobs, (j) => j) };
	}

	async files(key: string) {
		return { files: rowsOf((await this.json('files', { params: { key } })).files, readPersonFile) };
	}

	async deleteFile(key: string, fileId: string) {
		await this.send('deleteFile', { params: { key, fileId } });
	}

	/** Describes the file, sends its bytes straight to storage, then says it is there. */
	async uploadFile(key: string, description: FileDescription, bytes: Uint8Array, progress?: Progress): Promise<PersonFile> {
		const answer = await this.json('describeFile', { params: { key }, body: description });
		const fileId = textOrNull(answer.fileId);
		const uploadUrl = textOrNull(answer.uploadUrl);
		if (!fileId || !uploadUrl) throw new SalesApiFailure(NO_UPLOAD_ADDRESS, 'server');
		let target: URL;
		try {
			target = new URL(uploadUrl);
		} catch {
			throw new SalesApiFailure(NO_UPLOAD_ADDRESS, 'server');
		}
		if (target.protocol !== 'https:') throw new SalesApiFailure("The website's upload link isn't a secure address", 'server');
		const headers = new Headers();
		if (isObject(answer.headers))
			for (const [name, value] of Object.entries(answer.headers)) {
				if (typeof value !== 'string' || name.toLowerCase() === 'authorization') continue;
				try {
					headers.set(name, value);
				} catch {
					// A header the platform refuses (bad name or value) is left out.
				}
			}
		progress?.(0, description.size);
		await this.putBytes(target.href, headers, bytes);
		progress?.(description.size, description.size);
		for (let attempt = 0; ; attempt++) {
			try {
				return readPersonFile(unwrap(await this.send('completeFile', { params: { key, fileId }, body: {} }), 'file'));
			} catch (error) {
				if (error instanceof SalesApiFailure && error.status === 422)
					throw new SalesApiFailure("That file didn't match its type", 'invalid', 422, error.detail, error.serverCode);
				if (!(error instanceof SalesApiFailure) || error.status !== 409 || attempt >= COMPLETE_RETRY_WAITS.length) throw error;
				await this.transport.sleep(COMPLETE_RETRY_WAITS[attempt]);
			}
		}
	}

	private async putBytes(url: string, headers: Headers, bytes: Uint8Array) {
		const controller = new AbortController();
		let timedOut = false;
		const timer = setTimeout(() => {
			timedOut = true;
			controller.abort();
		}, UPLOAD_TIMEOUT_MS);
		let response: Response;
		try {
			response = await this.transport.upload(url, { method: 'PUT', headers, body: bytes, signal: controller.signal });
		} catch (error) {
			if (timedOut) throw new SalesApiFailure('The file took too long to send', 'timeout');
			throw new SalesApiFailure(`The file couldn't be sent: ${reasonText(error)}`, 'network');
		} finally {
			clearTimeout(timer);
		}
		if (!response.ok && response.status !== 412)
			throw new SalesApiFailure(`The file wasn't stored (storage answered ${response.status})`, 'server', response.status);
	}

	async changes(since: string): Promise<Changes> {
		const answer = await this.json('changes', { query: { since } });
		return { now: textOrNull(answer.now) ?? since, personKeys: texts(answer.personKeys), more: answer.more === true };
	}

	async needsYou(view: 'mine' | 'everyone' | 'sales') {
		try {
			return await this.json('needsYou', { query: { view } });
		} catch (error) {
			if (view !== 'everyone' || !(error instanceof SalesApiFailure) || error.status !== 400) throw error;
			return this.json('needsYou', { query: { view: 'mine' } });
		}
	}

	search = (q: string) => this.json('search', { query: { q } });

	async personForLead(leadId: string) {
		return { personKey: textOrNull((await this.json('personForLead', { params: { leadId } })).personKey) ?? '' };
	}

	async templates(channel?: string, personKey?: string) {
		const answer = await this.json('templates', { query: { channel, personKey } });
		return { templates: rowsOf(answer.templates, readMessageTemplate) };
	}

	async appointmentRequests(status: 'pending' | 'all') {
		const answer = await this.json('appointmentRequests', { query: { status } });
		return { requests: rowsOf(answer.requests, readAppointmentRequest) };
	}

	confirmAppointmentRequest = async (id: string, body: Json & { idempotencyKey?: string }) =>
		readStateChange(obj(await this.send('confirmAppointmentRequest', { params: { id }, body, key: body.idempotencyKey })));
	declineAppointmentRequest = async (id: string, body: Json & { idempotencyKey?: string }) =>
		readStateChange(obj(await this.send('declineAppointmentRequest', { params: { id }, body, key: body.idempotencyKey })));

	async callingRules() {
		return readPolicy(await this.send('callingRules'));
	}

	async previewCalling(leadIds: string[]): Promise<CallingPreview> {
		const joined: CallingPreview = { callable: [], held: [] };
		for (let i = 0; i < leadIds.length; i += QUEUE_BATCH) {
			const part = readQueue(await this.send('previewCalling', { body: { leadIds: leadIds.slice(i, i + QUEUE_BATCH) } }));
			joined.callable.push(...part.callable);
			joined.held.push(...part.held);
		}
		return joined;
	}

	async startCalling(leadIds: string[], autoNext: boolean): Promise<CallingSession> {
		if (!leadIds.length) throw new SalesApiFailure('Pick someone to call', 'invalid');
		if (leadIds.length > MAX_SESSION_PEOPLE) throw new SalesApiFailure('A session calls at most 200 people; pick fewer', 'invalid');
		const queue = readQueue(await this.send('previewCalling', { body: { leadIds } }));
		if (!queue.callable.length) {
			const hold = queue.held[0];
			throw new SalesApiFailure(
				hold ? `None of them can be called right now (${hold.label.toLowerCase()})` : 'None of them can be called right now',
				'invalid'
			);
		}
		const chosen = new Set(leadIds);
		if (queue.callable.some((id) => !chosen.has(id)))
			throw new SalesApiFailure("The website's dialler doesn't take a chosen list yet, so nothing was started (it would have rung other leads)", 'server');
		const answer = await this.json('startCalling', { body: { leadIds, autoNext } });
		return {
			sessionId: textOrNull(answer.sessionId) ?? '',
			ringing: textOrNull(answer.ringing) ?? '',
			queued: typeof answer.queued === 'number' ? answer.queued : queue.callable.length,
			simulated: false
		};
	}

	async placeCall(_key: string, number: string) {
		return { ...(await this.json('placeCall', { body: { number } })), simulated: false };
	}

	analytics = (range: string, uid?: string) => this.json('analytics', { query: { range, uid } });

	async reps() {
		return { reps: rowsOf((await this.json('reps')).reps, readRep) };
	}

	async updateRep(uid: string, patch: Json) {
		await this.send('updateRep', { params: { uid }, body: patch });
	}

	repActivity = (uid: string, before?: string) => this.json('repActivity', { params: { uid }, query: { before } });
	calls = (filter: Json = {}) => this.json('calls', { query: filter as Query });
	callNumber = (id: string) => this.json('callNumber', { params: { id } });
	automations = () => this.json('automations');
	createRule = async (rule: Json) => unwrap(await this.send('createRule', { body: rule }), 'rule');
	updateRule = async (id: string, rule: Json) => unwrap(await this.send('updateRule', { params: { id }, body: rule }), 'rule');

	async simulate(body: Json) {
		return { timeline: rowsOf((await this.json('simulate', { body })).timeline, (t) => t) };
	}

	async automationRuns(ruleId?: string, limit?: number) {
		return { runs: rowsOf((await this.json('automationRuns', { query: { ruleId, limit } })).runs, (r) => r) };
	}

	createTemplate = async (template: Json) => unwrap(await this.send('createTemplate', { body: template }), 'template');
	updateTemplate = async (id: string, template: Json) => unwrap(await this.send('updateTemplate', { params: { id }, body: template }), 'template');

	async jobs(stage?: string) {
		return { jobs: rowsOf((await this.json('jobs', { query: { stage } })).jobs, readSalesJob) };
	}

	async updateJob(id: string, patch: { installStage: string }) {
		return readSalesJob(unwrap(await this.send('updateJob', { params: { id }, body: patch }), 'job'));
	}
}
