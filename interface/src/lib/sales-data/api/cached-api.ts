// The sales API the screens use in live mode: reads through the cache with
// the freshness of their kind, writes straight to the website and then
// brought into every cached copy they touch, so a screen shows the change
// before any list is fetched again.

import { isContactEvent } from '../vocabulary';
import type { LastEvent, Owner, Person, PersonFile, PersonRow, SalesEvent, StateChange } from '../records';
import { readPersonRow } from '../records';
import type { PeopleQuery } from '../vocabulary';
import { SalesCache, type KeyMatch } from './cache';
import { SalesApiFailure } from './failure';
import { FRESH_MS, is, isList, salesKeys } from './keys';
import { tellPersonChanged } from './state';
import type { FileDescription, Keyed, PeoplePage, Progress, SalesBackend, TimelinePage, TimelineQuery } from './types';
import { isObject, type Json } from '$lib/records/read';

const ROW_FIELDS = Object.keys(readPersonRow({})) as (keyof PersonRow)[];
const time = (iso: string | null | undefined) => (iso ? Date.parse(iso) : NaN);

/** Calls `patch` on every row in `data` (an object with the person's key and a sales state) of the person. */
function eachRowOf(data: unknown, personKey: string, patch: (row: Json) => void): boolean {
	let found = false;
	const walk = (value: unknown) => {
		if (Array.isArray(value)) return value.forEach(walk);
		if (!isObject(value)) return;
		if (value.personKey === personKey && 'sales' in value) {
			patch(value);
			found = true;
			return;
		}
		Object.values(value).forEach(walk);
	};
	walk(data);
	return found;
}

function ownerOf(change: StateChange): Owner | null | undefined {
	if ('owner' in change) return change.owner ?? null;
	const event = change.event;
	if (event?.type !== 'owner.set') return undefined;
	const { uid, name } = event.data as { uid?: unknown; name?: unknown };
	return typeof uid === 'string' && uid ? { uid, name: typeof name === 'string' ? name : null, at: event.occurredAt, via: 'set' } : null;
}

const lastEventOf = (e: SalesEvent): LastEvent => ({
	type: e.type,
	occurredAt: e.occurredAt,
	channel: e.channel,
	direction: e.direction,
	body: e.body,
	outcome: e.outcome,
	by: e.by,
	subject: e.subject,
	data: e.data
});

export class CachedSalesApi implements SalesBackend {
	readonly mode = 'live' as const;
	readonly cache: SalesCache;
	private readonly refreshing = new Map<string, Promise<Person | null>>();

	constructor(
		readonly backend: SalesBackend,
		now: () => number = Date.now
	) {
		this.cache = new SalesCache(now);
	}

	// Reads through the cache.
	people = (q: PeopleQuery = {}) => this.cache.read<PeoplePage>(salesKeys.people(q), FRESH_MS.list, () => this.backend.people(q));
	person = (key: string) => this.cache.read<Person>(salesKeys.person(key), FRESH_MS.person, () => this.backend.person(key));
	timeline = (key: string, q: TimelineQuery = {}) =>
		this.cache.read<TimelinePage>(salesKeys.timeline(key, q), FRESH_MS.person, () => this.backend.timeline(key, q));
	needsYou = (view: 'mine' | 'everyone' | 'sales') => this.cache.read<Json>(salesKeys.needsYou(view), FRESH_MS.list, () => this.backend.needsYou(view));
	templates = (channel?: string, personKey?: string) =>
		this.cache.read(salesKeys.templates(channel, personKey), FRESH_MS.slow, () => this.backend.templates(channel, personKey));
	appointmentRequests = (status: 'pending' | 'all') =>
		this.cache.read(salesKeys.appointmentRequests(status), FRESH_MS.list, () => this.backend.appointmentRequests(status));
	callingRules = () => this.cache.read(salesKeys.callingRules(), FRESH_MS.slow, () => this.backend.callingRules());
	analytics = (range: string, uid?: string) => this.cache.read(salesKeys.analytics(range, uid), FRESH_MS.analytics, () => this.backend.analytics(range, uid));
	reps = () => this.cache.read(salesKeys.reps(), FRESH_MS.slow, () => this.backend.reps());
	repActivity = (uid: string, before?: string) =>
		this.cache.read(salesKeys.repActivity(uid, before), FRESH_MS.list, () => this.backend.repActivity(uid, before));
	jobs = (stage?: string) => this.cache.read(salesKeys.jobs(stage), FRESH_MS.list, () => this.backend.jobs(stage));
	files = (key: string) => this.cache.read(salesKeys.files(key), FRESH_MS.files, () => this.backend.files(key));
	personJobs = (key: string) => this.cache.read(salesKeys.personJobs(key), FRESH_MS.person, () => this.backend.personJobs(key));
	handoverPool = () => this.cache.read(salesKeys.handoverPool(), FRESH_MS.list, () => this.backend.handoverPool());
	surveys = () => this.cache.read(salesKeys.surveys(), FRESH_MS.list, () => this.backend.surveys());
	emailBody = (key: string, eventId: string) => this.cache.read(salesKeys.emailBody(key, eventId), FRESH_MS.never, () => this.backend.emailBody(key, eventId));

	// Straight to the back end.
	search = (q: string) => this.backend.search(q);
	personForLead = (leadId: string) => this.backend.personForLead(leadId);
	changes = (since: string) => this.backend.changes(since);
	generateDocument = (key: string, body: Json) => this.backend.generateDocument(key, body);
	previewCalling = (leadIds: string[]) => this.backend.previewCalling(leadIds);
	startCalling = (leadIds: string[], autoNext: boolean) => this.backend.startCalling(leadIds, autoNext);
	placeCall = (key: string, number: string) => this.backend.placeCall(key, number);
	calls = (filter?: Json) => this.backend.calls(filter);
	callNumber = (id: string) => this.backend.callNumber(id);
	automations = () => this.backend.automations();
	createRule = (rule: Json) => this.backend.createRule(rule);
	updateRule = (id: string, rule: Json) => this.backend.updateRule(id, rule);
	simulate = (body: Json) => this.backend.simulate(body);
	automationRuns = (ruleId?: string, limit?: number) => this.backend.automationRuns(ruleId, limit);
	noteAudience = (key: string) => this.backend.noteAudience(key);
	callActions = (key: string, callId: string) => this.backend.callActions(key, callId);
	suggestCallActions = (key: string, callId: string, o?: Keyed) => this.backend.suggestCallActions(key, callId, o);
	callWithGoTo = (key: string, o?: Keyed) => this.backend.callWithGoTo(key, o);

	// Writes on a person, then their effects on the cache.
	sendMessage = (key: string, body: Json) => this.write(key, this.backend.sendMessage(key, body));
	recordOutcome = (key: string, body: Json, o?: Keyed) => this.write(key, this.backend.recordOutcome(key, body, o));
	setStage = (key: string, body: Json, o?: Keyed) => this.write(key, this.backend.setStage(key, body, o));
	setNextStep = (key: string, step: Json | null, o?: Keyed) => this.write(key, this.backend.setNextStep(key, step, o));
	dismiss = (key: string, body: Json) => this.write(key, this.backend.dismiss(key, body));
	keepOpen = (key: string) => this.write(key, this.backend.keepOpen(key));
	giveBack = (key: string) => this.write(key, this.backend.giveBack(key));
	claim = (key: string) => this.write(key, this.backend.claim(key));
	setOwner = (key: string, body: { uid: string | null; note?: string }, o?: Keyed) => this.write(key, this.backend.setOwner(key, body, o));
	removeReport = (key: string, eventId: string) => this.write(key, this.backend.removeReport(key, eventId));
	contactStop = (key: string, body: Json) => this.write(key, this.backend.contactStop(key, body), { person: true });
	undo = (key: string, eventId: string) => this.write(key, this.backend.undo(key, eventId), { person: true });
	newEnquiry = (key: string, body: Json, o?: Keyed) => this.write(key, this.backend.newEnquiry(key, body, o), { person: true });

	async report(key: string, body: Json, o?: Keyed) {
		const change = await this.write(key, this.backend.report(key, body, o));
		if (change.event?.type === 'survey.outcome') this.markPersonAndSurveys(key);
		return change;
	}

	async saveStandingNote(key: string, note: string, o?: Keyed) {
		const change = await this.write(key, this.backend.saveStandingNote(key, note, o));
		const standingNote = change.standingNote ?? note;
		this.cache.update(is.person(key), (p) => ({ ...(p as Json), standingNote }));
		return change;
	}

	async handover(key: string, body: Json, o?: Keyed) {
		const change = await this.write(key, this.backend.handover(key, body, o));
		if (change.handover) {
			const handover = change.handover;
			this.patchRows(key, (row) => void (row.handover = structuredClone(handover)));
		}
		this.cache.markStale((k) => is.pool(k) || is.surveys(k) || is.person(key)(k));
		return change;
	}

	async appointmentOutcome(key: string, body: Json, o?: Keyed) {
		const change = await this.write(key, this.backend.appointmentOutcome(key, body, o));
		this.markPersonAndSurveys(key);
		if (isObject(change.appointment) || change.appointment === null) {
			const fresh = change.appointment;
			this.cache.update(is.person(key), (p) => {
				const person = p as Json;
				const keep = isObject(person.appointment) ? person.appointment.canRecordOutcome === true : false;
				return { ...person, appointment: fresh === null ? null : { ...fresh, canRecordOutcome: keep } };
			});
		}
		return change;
	}

	async retryAppointmentOutcome(key: string, o?: Keyed) {
		const change = await this.write(key, this.backend.retryAppointmentOutcome(key, o));
		this.markPersonAndSurveys(key);
		return change;
	}

	async archive(key: string, body: Json, o?: Keyed) {
		return this.wholeRefresh(key, await this.backend.archive(key, body, o));
	}

	async reactivate(key: string, o?: Keyed) {
		return this.wholeRefresh(key, await this.backend.reactivate(key, o));
	}

	async decideCallAction(key: string, callId: string, actionId: string, body: Json, o?: Keyed) {
		const answer = await this.backend.decideCallAction(key, callId, actionId, body, o);
		if (body.decision === 'approve') {
			this.cache.markStale((k) => is.personAll(key)(k) || isList(k));
			void this.refreshPerson(key);
		}
		return answer;
	}

	async takeFromPool(leadId: string, o?: Keyed) {
		const row = this.poolRow(leadId);
		const removeFromPool = () =>
			this.cache.update(is.pool, (data) => {
				const pool = data as { rows: Json[] };
				const rows = pool.rows.filter((r) => r.leadId !== leadId);
				return rows.length === pool.rows.length ? undefined : { ...pool, rows };
			});
		let change: StateChange;
		try {
			change = await this.backend.takeFromPool(leadId, o);
		} catch (error) {
			if (error instanceof SalesApiFailure && error.status === 409) {
				removeFromPool();
				this.cache.markStale((k) => is.pool(k) || isList(k) || (!!row?.personKey && is.person(String(row.personKey))(k)));
			}
			throw error;
		}
		removeFromPool();
		this.cache.markStale((k) => is.pool(k) || is.surveys(k));
		const personKey = (typeof row?.personKey === 'string' && row.personKey) || this.keyInAnswer(change);
		if (personKey) this.applyChange(personKey, change);
		return change;
	}

	confirmAppointmentRequest = (id: string, body: Json & { idempotencyKey?: string }) =>
		this.settleRequest(id, 'confirmed', this.backend.confirmAppointmentRequest(id, body));
	declineAppointmentRequest = (id: string, body: Json & { idempotencyKey?: string }) =>
		this.settleRequest(id, 'declined', this.backend.declineAppointmentRequest(id, body));

	async sendBulk(body: { templateId: string; channel: string; personKeys: string[] }) {
		const answer = await this.backend.sendBulk(body);
		const skipped = new Set((Array.isArray(answer.skipped) ? answer.skipped : []).map((s) => (isObject(s) ? s.personKey : undefined)));
		const reached = body.personKeys.filter((k) => !skipped.has(k));
		this.cache.markStale((k) => isList(k) || reached.some((p) => is.person(p)(k) || is.timelines(p)(k)));
		return answer;
	}

	async resendContactEmail(key: string, messageId: string) {
		const answer = await this.backend.resendContactEmail(key, messageId);
		this.cache.markStale(is.timelines(key));
		return answer;
	}

	async uploadFile(key: string, description: FileDescription, bytes: Uint8Array, progress?: Progress) {
		const file = await this.backend.uploadFile(key, description, bytes, progress);
		const own = salesKeys.files(key);
		this.cache.update(
			(k) => k === own,
			(data) => {
				const list = data as { files: PersonFile[] };
				return { ...list, files: [file, ...list.files.filter((f) => f.id !== file.id)] };
			}
		);
		this.cache.markStale((k) => is.fileList(k) && k !== own);
		return file;
	}

	async deleteFile(key: string, fileId: string) {
		await this.backend.deleteFile(key, fileId);
		this.cache.update(is.fileList, (data) => {
			const list = data as { files: PersonFile[] };
			const files = list.files.filter((f) => f.id !== fileId);
			return files.length === list.files.length ? undefined : { ...list, files };
		});
	}

	async updateJob(id: string, patch: { installStage: string }) {
		const job = await this.backend.updateJob(id, patch);
		const replace = (jobs: unknown) => (Array.isArray(jobs) ? jobs.map((j) => (isObject(j) && j.id === id ? job : j)) : jobs);
		this.cache.update(is.jobsList, (data) => ({ ...(data as Json), jobs: replace((data as Json).jobs) }));
		if (job.personKey) this.cache.update(is.person(job.personKey), (p) => ({ ...(p as Json), jobs: replace((p as Json).jobs) }));
		this.cache.markStale(is.jobsList);
		return job;
	}

	async updateRep(uid: string, patch: Json) {
		await this.backend.updateRep(uid, patch);
		const defined = Object.fromEntries(Object.entries(patch).filter(([, v]) => v !== undefined));
		this.cache.update(is.reps, (data) => {
			const list = data as { reps: Json[] };
			return { ...list, reps: list.reps.map((r) => (r.uid === uid ? { ...r, ...defined } : r)) };
		});
		this.cache.markStale((k) => is.reps(k) || is.needsYou(k));
	}

	async createTemplate(template: Json) {
		const made = await this.backend.createTemplate(template);
		this.cache.drop(is.templates);
		return made;
	}

	async updateTemplate(id: string, template: Json) {
		const made = await this.backend.updateTemplate(id, template);
		this.cache.drop(is.templates);
		return made;
	}

	// The cache's own operations.

	/** Whether the cache holds the person, a timeline of theirs, or a list row of them. */
	holds(personKey: string): boolean {
		for (const [key, entry] of this.cache.entries) {
			if (!entry.has) continue;
			if (is.person(personKey)(key) || is.timelines(personKey)(key)) return true;
			if (isList(key) && eachRowOf(entry.data, personKey, () => {})) return true;
		}
		return false;
	}

	markListsStale = () => this.cache.markStale(isList);
	revalidateFollowedLists = () => this.cache.revalidateFollowed(isList);
	markAllStale = () => this.cache.markStale(() => true);

	/** Fetches the person again (one refresh per person at a time); null when that failed. */
	refreshPerson(personKey: string): Promise<Person | null> {
		const running = this.refreshing.get(personKey);
		if (running) return running;
		const run = (async () => {
			let person: Person;
			try {
				person = await this.backend.person(personKey);
			} catch {
				this.cache.markStale(is.person(personKey));
				return null;
			}
			this.cache.put(salesKeys.person(personKey), person);
			const row = Object.fromEntries(ROW_FIELDS.map((f) => [f, person[f]]));
			this.patchRows(personKey, (r) => void Object.assign(r, structuredClone(row)));
			this.cache.markStale((k) => is.timelines(personKey)(k) || is.personJobs(personKey)(k));
			this.cache.revalidateFollowed(is.timelines(personKey));
			return person;
		})().finally(() => this.refreshing.delete(personKey));
		this.refreshing.set(personKey, run);
		return run;
	}

	// Effects.

	private async write(key: string, pending: Promise<StateChange>, also: { person?: boolean } = {}) {
		const change = await pending;
		this.applyChange(key, change);
		if (also.person) this.cache.markStale((k) => is.person(key)(k) || is.timelines(key)(k));
		return change;
	}

	/** Brings a write's answer into the cached person, their list rows and their first timeline page. */
	applyChange(personKey: string, change: StateChange): void {
		const owner = ownerOf(change);
		const event = change.event;
		this.patchRows(personKey, (row) => {
			row.sales = structuredClone(change.sales);
			row.view = structuredClone(change.view);
			if (owner !== undefined) row.owner = structuredClone(owner);
			if (change.sales.stage === 'won') row.isCustomer = true;
			if (event && isContactEvent(event.type)) {
				const current = isObject(row.lastEvent) ? time(row.lastEvent.occurredAt as string) : NaN;
				if (!(time(event.occurredAt) < current)) row.lastEvent = lastEventOf(event);
			}
		});
		if (event) {
			const first = is.firstTimeline(personKey);
			this.cache.update(first, (data) => {
				const page = data as TimelinePage;
				return page.events.some((e) => e.id === event.id) ? undefined : { ...page, events: [...page.events, event] };
			});
			this.cache.markStale((k) => is.timelines(personKey)(k) && !first(k));
		}
		this.cache.markStale((k) => is.peopleList(k) || is.needsYou(k) || is.jobsList(k) || is.personJobs(personKey)(k));
		tellPersonChanged(personKey, { sales: change.sales, view: change.view, owner: owner ?? null });
	}

	/** Patches the cached person and every cached people and needs-you row of them. */
	private patchRows(personKey: string, patch: (row: Json) => void): void {
		const rowKeys: KeyMatch = (k) => is.person(personKey)(k) || is.peopleList(k) || is.needsYou(k);
		this.cache.update(rowKeys, (data) => (eachRowOf(data, personKey, patch) ? data : undefined));
	}

	private markPersonAndSurveys(key: string) {
		this.cache.markStale((k) => is.person(key)(k) || is.timelines(key)(k) || is.surveys(k) || is.pool(k));
	}

	private async wholeRefresh(key: string, change: StateChange) {
		this.markListsStale();
		this.revalidateFollowedLists();
		void this.refreshPerson(key);
		tellPersonChanged(key, { sales: change.sales, view: change.view, owner: ownerOf(change) ?? null });
		return change;
	}

	private poolRow(leadId: string): Json | undefined {
		const pool = this.cache.peek<{ rows: Json[] }>(salesKeys.handoverPool());
		return pool?.rows.find((r) => r.leadId === leadId);
	}

	private keyInAnswer(change: StateChange): string | null {
		const raw = change as unknown as Json;
		return typeof raw.personKey === 'string' ? raw.personKey : null;
	}

	private async settleRequest(id: string, status: 'confirmed' | 'declined', pending: Promise<StateChange>) {
		let personKey: string | null = null;
		for (const [key, entry] of this.cache.entries)
			if (is.appointmentRequests(key) && entry.has)
				for (const r of (entry.data as { requests: Json[] }).requests) if (r.id === id && typeof r.personKey === 'string') personKey = r.personKey;
		const change = await pending;
		this.cache.update(is.appointmentRequests, (data, key) => {
			const list = data as { requests: Json[] };
			const requests = key.includes('status=pending')
				? list.requests.filter((r) => r.id !== id)
				: list.requests.map((r) => (r.id === id ? { ...r, status } : r));
			return { ...list, requests };
		});
		personKey = this.keyInAnswer(change) ?? personKey;
		if (personKey) this.applyChange(personKey, change);
		else this.markListsStale();
		return change;
	}
}
