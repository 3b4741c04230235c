// The sample sales back end: a sample company's enquiries held in the page,
// answering the sales operations with the website's records, rules and
// refusals. Every change stays in memory; every answer is a deep copy and
// comes after a short delay, as the website's would.

import {
	readAppointmentRequest,
	readMessageTemplate,
	readPerson,
	readPersonFile,
	readPersonRow,
	readRep,
	readSalesEvent,
	readSalesJob,
	readStateChange,
	type Handover,
	type PersonFile,
	type SalesEvent,
	type StateChange
} from '../records';
import { foldTimeline } from '../rules/fold';
import { salesView } from '../rules/view';
import { DEFAULT_WORKING_HOURS } from '../rules/working-time';
import { contactStatuses } from '../rules/contact-status';
import { callHold, type DiallerPerson } from '../rules/dialler';
import { needsYou } from '../rules/needs-you';
import { canOwnEnquiries, isAdminRole, isOfficeRole, isRole } from '$lib/access/roles';
import { isContactEvent, isOpenStage, stageLabel, type PeopleQuery } from '../vocabulary';
import { ukDateKey, startOfUkDay } from '$lib/time/uk-time';
import { SalesApiFailure, type SalesFailureCode } from '../api/failure';
import type { CallingPreview, Changes, FileDescription, Keyed, PeoplePage, Progress, SalesBackend, TimelineQuery } from '../api/types';
import { contactedToday, sampleAnalytics, sampleStrip, type AnalyticsPerson } from './analytics';
import { sampleReference } from './reference';
import { simulateEnquiry } from './simulation';
import { callLogPage, callLogRows, numberCalls, type CallLogQuery, type TelephoneCall } from './call-log';
import {
	APPOINTMENT_CHANGED,
	closerSurvey,
	NO_APPOINTMENT,
	NOTHING_TO_RETRY,
	OFFICE_WHY,
	outcomeFollowOns,
	outcomeFormProblem,
	surveyDoer,
	surveyPendingForCloser,
	type OutcomeForm,
	type Told
} from '../rules/appointments';
import { alertSentence } from '../wording/appointments';
import {
	CANNOT_TAKE,
	clashQuestion,
	closerChoices,
	handoverFormProblem,
	handoverRefusal,
	isWaitingInPool,
	NOT_POOLED,
	ownershipPassesAt,
	takeAction,
	takeRaceRefusal
} from '../rules/handover';
import { ownershipPassedText, takenFromPoolNote, TAKEN_NOTE_ACTIVITY } from '../wording/handover';
import { appointmentTime } from '../wording/times';
import { approvedOutcome, editedAction, sampleSuggestions, type SuggestedAction } from './call-actions';
import { alreadyDecided } from '../rules/call-actions';
import { ENQUIRY_CHANGING_KINDS } from '../wording/call-actions';
import { sampleReps, samplePeople, sampleRules, sampleTemplates, sampleTelephoneCalls, type SamplePerson, type SampleRep, type SampleViewer } from './data';
import { type Json } from '$lib/records/read';

export const SAMPLE_DELAY_MS = 120;
const MIN = 60_000;
const DAY = 86_400_000;
const DUPLICATE_WINDOW_MS = 15 * MIN;
const REPLY_WINDOW_MS = 72 * 3_600_000;
export const SAMPLE_CALLING_RULES = { ...DEFAULT_WORKING_HOURS, retryGapHours: 24, attemptCap: 4, hours: 'Mon–Fri 09:00–18:00' };

export interface SampleOptions {
	viewer: SampleViewer;
	now?: () => number;
	delayMs?: number;
	sleep?: (ms: number) => Promise<void>;
	company?: string;
}

const fail = (status: number, message: string, code?: SalesFailureCode, reason = ''): never => {
	const byStatus: SalesFailureCode = status === 403 ? 'forbidden' : status === 404 ? 'not_found' : status >= 500 ? 'server' : 'invalid';
	throw new SalesApiFailure(message, code ?? byStatus, status, null, reason);
};
const firstName = (name: string | null | undefined) => (name ?? '').trim().split(/\s+/)[0] || 'Someone';
const t = (iso: string | null | undefined) => (iso ? Date.parse(iso) : NaN);

export class SampleSalesBackend implements SalesBackend {
	readonly mode = 'fixtures' as const;
	readonly viewer: SampleViewer;
	private readonly now: () => number;
	private readonly delayMs: number;
	private readonly sleep: (ms: number) => Promise<void>;
	readonly company: string;
	/** Everything the sample company holds; tests and staged scenes reach in here. */
	readonly world: {
		people: SamplePerson[];
		reps: SampleRep[];
		templates: ReturnType<typeof sampleTemplates>;
		rules: Json[];
		jobs: Json[];
		files: Json[];
		requests: Json[];
	};
	readonly standingNotes = new Map<string, string>();
	readonly archives = new Map<string, Json>();
	readonly telephoneCalls: TelephoneCall[];
	private readonly stored = new Map<string, unknown>();
	private seq = 0;

	constructor(options: SampleOptions) {
		this.viewer = options.viewer;
		this.now = options.now ?? Date.now;
		this.delayMs = options.delayMs ?? SAMPLE_DELAY_MS;
		this.sleep = options.sleep ?? ((ms) => new Promise((resolve) => setTimeout(resolve, ms)));
		this.company = options.company ?? 'Sample Solar';
		const now = this.now();
		const people = samplePeople(this.viewer, now, this.company);
		this.world = {
			people,
			reps: sampleReps(this.viewer),
			templates: sampleTemplates(this.company),
			rules: sampleRules(now),
			jobs: [],
			files: [],
			requests: []
		};
		this.world.jobs = this.sampleJobs(now);
		this.world.files = this.sampleFiles(now);
		this.world.requests = this.sampleRequests(now);
		this.telephoneCalls = sampleTelephoneCalls(now, this.world.people);
	}

	// The machinery of an answer.

	private async answer<T>(work: () => T): Promise<T> {
		await this.sleep(this.delayMs);
		this.passDueOwnership();
		return structuredClone(work());
	}

	private newId(prefix: string) {
		return `${prefix}-${this.now().toString(36)}-${++this.seq}`;
	}

	private find(key: string): SamplePerson {
		const person = this.world.people.find((p) => p.key === key);
		return person ?? fail(404, 'Nobody with that key', 'not_found');
	}

	private fold(p: SamplePerson) {
		return foldTimeline(p.events, this.now());
	}

	private ownerOf(p: SamplePerson) {
		return this.fold(p).owner;
	}

	private get isAdmin() {
		return isAdminRole(this.viewer.role);
	}

	private mayAct(p: SamplePerson): boolean {
		const role = this.viewer.role;
		const owner = this.ownerOf(p);
		return isOfficeRole(role) || isRole(role, 'sales') || !owner || owner.uid === this.viewer.uid;
	}

	private mustAct(p: SamplePerson) {
		if (this.mayAct(p)) return;
		const owner = this.ownerOf(p);
		fail(403, `${owner?.name || 'Someone'} is working this enquiry — ask them or an admin to reassign it`);
	}

	private mayContact(p: SamplePerson) {
		return canOwnEnquiries(this.viewer.role) || this.mayAct(p);
	}

	private replyWindows(p: SamplePerson) {
		const s = this.fold(p).sales;
		if (!s.contactStop) return [];
		const stoppedAt = t(s.contactStop.at);
		const latest = new Map<string, { channel: string; eventId: string; at: string; until: string }>();
		for (const e of p.events) {
			const at = t(e.occurredAt);
			if (!(at > stoppedAt)) continue;
			const channel = e.type === 'call.in' || e.type === 'call.missed' ? 'phone' : e.type === 'message.in' ? e.channel : null;
			if (!channel || !['phone', 'sms', 'whatsapp', 'email'].includes(channel)) continue;
			const until = at + REPLY_WINDOW_MS;
			if (until > this.now()) latest.set(channel, { channel, eventId: e.id, at: e.occurredAt, until: new Date(until).toISOString() });
		}
		return [...latest.values()];
	}

	private row(p: SamplePerson): Json {
		const folded = this.fold(p);
		const now = this.now();
		const sales = { ...folded.sales, personKey: p.key } as Json;
		if (p.reservedBy && t(p.reservedBy.until) > now) sales.reservedBy = p.reservedBy;
		const view = salesView({ sales: folded.sales, lastSign: folded.lastSign, hasEmail: !!p.email }, now, DEFAULT_WORKING_HOURS);
		const last = [...p.events].reverse().find((e) => isContactEvent(e.type) && !(e.data as Json).undone);
		return {
			personKey: p.key,
			leadId: p.leadId,
			leadCollection: 'leads',
			name: p.name,
			phone: p.phone,
			email: p.email,
			postcode: p.postcode,
			address: p.address,
			source: p.source,
			sourceLabel: p.sourceLabel,
			arrivedAt: p.arrivedAt,
			owner: folded.owner,
			sales,
			view,
			isCustomer: p.isCustomer || folded.sales.stage === 'won',
			lastEvent: last ? { ...last } : null,
			handover: this.handovers.get(p.key) ?? null,
			qualifiedBy: null,
			reference: sampleReference(p.leadId),
			archive: this.archives.get(p.key) ?? null
		};
	}

	private change(p: SamplePerson, event?: SalesEvent): StateChange {
		const row = this.row(p);
		return readStateChange({ sales: row.sales, view: row.view, owner: row.owner, event });
	}

	private write(p: SamplePerson, type: string, fields: Json = {}): SalesEvent {
		const event = readSalesEvent({
			id: `${p.leadId}:${p.events.length + 1}-${++this.seq}`,
			leadId: p.leadId,
			type,
			occurredAt: new Date(this.now()).toISOString(),
			by: { kind: 'person', uid: this.viewer.uid, name: this.viewer.name, email: this.viewer.email },
			...fields
		});
		p.events.push(event);
		return event;
	}

	/** The stored first answer of a keyed request, or the new one stored. */
	private once<T>(op: string, key: string, o: Keyed | undefined, work: () => T): T {
		if (!o?.idempotencyKey) return work();
		const id = `${op}|${key}|${this.viewer.uid}|${o.idempotencyKey}`;
		if (this.stored.has(id)) return structuredClone(this.stored.get(id)) as T;
		const answer = work();
		this.stored.set(id, structuredClone(answer));
		return answer;
	}

	// Reads.

	people(query: PeopleQuery = {}): Promise<PeoplePage> {
		return this.answer(() => {
			if (query.ownerUid && query.ownerUid !== this.viewer.uid && !this.isAdmin) fail(403, "Only an admin can see another rep's people");
			const filter = query.filter ?? 'open';
			const q = (query.q ?? '').trim();
			let rows = this.world.people.map((p) => ({ p, row: this.row(p) }));
			rows = rows.filter(({ row }) => {
				const stage = (row.sales as Json).stage as string;
				if (filter === 'open' && !isOpenStage(stage)) return false;
				if (filter === 'customers' && !row.isCustomer) return false;
				const owner = row.owner as { uid: string } | null;
				if (query.ownerUid) return owner?.uid === query.ownerUid;
				if (query.owner === 'mine') return owner?.uid === this.viewer.uid;
				if (query.owner === 'none') return !owner;
				return true;
			});
			if (query.source) rows = rows.filter(({ p }) => p.source === query.source);
			const searched = rows.filter(({ p }) => this.matches(p, q));
			let archivedMatches = 0;
			rows = searched.filter(({ p }) => {
				if (!this.archives.has(p.key) || query.includeArchived) return true;
				archivedMatches++;
				return false;
			});
			rows = rows.filter(({ p, row }) => this.passesFilters(p, row, query));
			const counts: Record<string, number> = {};
			for (const { row } of rows) {
				const stage = (row.sales as Json).stage as string;
				counts[stage] = (counts[stage] ?? 0) + 1;
			}
			const stages = query.stages?.length ? query.stages : query.stage ? [query.stage] : null;
			if (stages) rows = rows.filter(({ row }) => stages.includes((row.sales as Json).stage as string));
			rows.sort((a, b) => this.latestAt(b.p) - this.latestAt(a.p));
			const from = Number(query.cursor ?? 0) || 0;
			const limit = query.limit ?? 100;
			const page = rows.slice(from, from + limit).map(({ row }) => readPersonRow(row));
			const nextCursor = from + limit < rows.length ? String(from + limit) : null;
			const answer: PeoplePage = { rows: page, nextCursor, counts };
			if (q && archivedMatches) answer.archivedMatches = archivedMatches;
			return answer;
		});
	}

	private latestAt(p: SamplePerson) {
		return Math.max(...p.events.map((e) => t(e.occurredAt)).filter(Number.isFinite), t(p.arrivedAt));
	}

	private matches(p: SamplePerson, q: string): boolean {
		if (!q) return true;
		const digits = q.replace(/\D/g, '').replace(/^(44|0)/, '');
		if (q.replace(/\D/g, '').length >= 4 && p.phone.replace(/\D/g, '').slice(-10).includes(digits)) return true;
		const lower = q.toLowerCase();
		if ([p.name, p.email, p.address, p.leadId].some((f) => f.toLowerCase().includes(lower))) return true;
		if (p.postcode.replace(/\s/g, '').toLowerCase().includes(lower.replace(/\s/g, ''))) return true;
		return sampleReference(p.leadId) === q;
	}

	private passesFilters(p: SamplePerson, row: Json, q: PeopleQuery): boolean {
		const sales = readPersonRow(row).sales;
		if (q.contact?.length && !contactStatuses(sales).some((c) => q.contact!.includes(c))) return false;
		const arrivedKey = ukDateKey(t(p.arrivedAt));
		if (q.arrivedOnOrAfter && arrivedKey < q.arrivedOnOrAfter) return false;
		if (q.arrivedOnOrBefore && arrivedKey > q.arrivedOnOrBefore) return false;
		if (q.contactStopped && !sales.contactStop) return false;
		if (q.nextStep) {
			const at = t(sales.nextStep?.at);
			const now = this.now();
			if (q.nextStep === 'none' && sales.nextStep) return false;
			if (q.nextStep === 'overdue' && !(at < now)) return false;
			if (q.nextStep === 'today' && !(at >= startOfUkDay(now) && at < startOfUkDay(now) + DAY)) return false;
		}
		if (q.channel) {
			const wanted = q.channel === 'phone' ? (e: SalesEvent) => e.type.startsWith('call.') : (e: SalesEvent) => e.channel === q.channel;
			if (!p.events.some(wanted)) return false;
		}
		return true;
	}

	person(key: string) {
		return this.answer(() => {
			const p = this.find(key);
			const row = this.row(p);
			const folded = this.fold(p);
			const canAct = this.mayAct(p);
			const closing = this.isCloser(p);
			return readPerson({
				...row,
				phones: [p.phone],
				emails: p.email ? [p.email] : [],
				linkedLeads: [{ col: 'leads', id: p.leadId, stage: folded.sales.stage }],
				customerIds: row.isCustomer ? [`cust-${p.leadId}`] : [],
				jobs: this.world.jobs.filter((j) => j.personKey === p.key),
				formAnswers: p.formAnswers,
				whatsappWindowClosesAt: folded.whatsappWindowClosesAt,
				contactStopped: !!folded.sales.contactStop,
				standingNote: this.standingNotes.get(p.key) ?? '',
				contactStop: folded.sales.contactStop,
				replyWindows: this.replyWindows(p),
				canMessage: this.mayContact(p),
				canAct,
				canHandOver: canAct && isOpenStage(folded.sales.stage),
				handoverTo: closerChoices(
					this.world.reps.map((r) => readRep(r)),
					this.viewer.uid,
					folded.owner?.uid ?? null
				).map(this.peer),
				appointment: folded.sales.surveyAt
					? { id: folded.sales.surveyId ?? '', kind: folded.sales.surveyKind, at: folded.sales.surveyAt, canRecordOutcome: canAct || closing }
					: null,
				appointmentProblem: this.appointmentProblem(p),
				survey: closing ? closerSurvey(this.handovers.get(p.key)!, folded.owner) : null,
				youAreSurveyor: closing
			});
		});
	}

	timeline(key: string, q: TimelineQuery = {}) {
		return this.answer(() => {
			let events = [...this.find(key).events].sort((a, b) => t(a.occurredAt) - t(b.occurredAt));
			if (q.channel) events = events.filter((e) => (q.channel === 'phone' ? e.type.startsWith('call.') : e.channel === q.channel));
			if (q.before) {
				const at = events.findIndex((e) => e.id === q.before);
				events = at < 0 ? [] : events.slice(0, at);
			}
			const limit = q.limit ?? 200;
			const page = events.slice(-limit);
			return { events: page, nextBefore: events.length > page.length ? page[0].id : null };
		});
	}

	// Writes on a person.

	sendMessage(key: string, body: Json) {
		return this.answer(() => {
			const p = this.find(key);
			const channel = String(body.channel ?? '');
			const text = typeof body.body === 'string' ? body.body.trim() : '';
			if (!text && !body.templateId) fail(400, 'Nothing to send');
			if (channel === 'note')
				return this.change(p, this.write(p, 'note', { channel: 'app', body: text, data: { tell: body.tell ?? null, mentions: body.mentions ?? [] } }));
			if (!this.mayContact(p)) this.mustAct(p);
			const folded = this.fold(p);
			if (folded.sales.contactStop && !this.replyWindows(p).some((w) => w.channel === channel)) fail(409, 'They asked not to be contacted', 'contact_stopped');
			if (channel === 'whatsapp') {
				const open = t(folded.whatsappWindowClosesAt) > this.now();
				const template = this.world.templates.find((x) => x.id === body.templateId);
				if (!open && !(template?.channel === 'whatsapp' && template.approved))
					fail(409, "WhatsApp's 24-hour window is closed: send an approved template", 'whatsapp_window_closed');
			}
			const recent = [...p.events].reverse().find((e) => (e.type === 'message.out' || e.type === 'call.out') && e.by.kind === 'person');
			if (!folded.owner && recent && recent.by.uid !== this.viewer.uid && this.now() - t(recent.occurredAt) < DUPLICATE_WINDOW_MS && !body.override) {
				const by = firstName(recent.by.name);
				throw new SalesApiFailure(`${by} contacted them a few minutes ago`, 'recently_contacted', 409, {
					error: 'recently_contacted',
					message: `${by} contacted them a few minutes ago`,
					by,
					at: recent.occurredAt,
					channel: recent.channel ?? ''
				});
			}
			return this.change(
				p,
				this.write(p, 'message.out', { channel, direction: 'out', body: text, subject: body.subject ?? null, data: { attachDocIds: body.attachDocIds ?? [] } })
			);
		});
	}

	recordOutcome(key: string, body: Json, o?: Keyed) {
		return this.answer(() =>
			this.once('outcome', key, o, () => {
				const p = this.find(key);
				this.mustAct(p);
				const spoke = body.outcome === 'spoke' || body.outcome === 'answered';
				const talkSec = spoke ? Math.max(30, typeof body.talkSec === 'number' ? body.talkSec : 60) : 0;
				const event = this.write(p, 'call.out', {
					channel: 'phone',
					direction: 'out',
					outcome: spoke ? 'answered' : body.outcome,
					talkSec,
					body: body.note ?? null
				});
				if (body.nextStep) this.write(p, 'next_step.set', { data: body.nextStep });
				return this.change(p, event);
			})
		);
	}

	setStage(key: string, body: Json, o?: Keyed) {
		return this.answer(() =>
			this.once('stage', key, o, () => {
				const p = this.find(key);
				this.mustAct(p);
				const s = this.fold(p).sales;
				const stage = String(body.stage ?? '');
				const open = isOpenStage(s.stage);
				const survey = body.survey as Json | undefined;
				if (stage === 'survey_booked' && !(survey?.kind && survey?.at)) fail(400, 'A survey needs a kind and a time');
				if (stage === 'quoted' && !(body.quote as Json | undefined)?.price) fail(400, 'A quote needs a price');
				if (stage === 'reopen' && open) fail(400, 'It is still open');
				if (stage === 'won' && !open) fail(400, 'Only an open enquiry can be won');
				if ((stage === 'lost' || stage === 'cancelled') && !body.reason) fail(400, 'Say why');
				if (stage === 'cancelled' && s.stage !== 'won') fail(400, 'Only a won enquiry can be cancelled');
				if (stage === 'lost' && !open) fail(400, 'Only an open enquiry can be lost');
				const effect = `Stage: ${stageLabel(s.stage)} → ${stageLabel(stage === 'reopen' ? 'new' : stage)}`;
				const event =
					stage === 'survey_booked'
						? this.write(p, 'survey.booked', { data: { kind: survey!.kind, at: survey!.at }, effects: [effect] })
						: stage === 'quoted'
							? this.write(p, 'quote.sent', { data: { price: (body.quote as Json).price }, effects: [effect] })
							: this.write(p, 'stage.set', { data: { stage, reason: body.reason ?? null }, body: body.note ?? null, effects: [effect] });
				return this.change(p, event);
			})
		);
	}

	setNextStep(key: string, step: Json | null, o?: Keyed) {
		return this.answer(() =>
			this.once('next-step', key, o, () => {
				const p = this.find(key);
				this.mustActOrClose(p);
				return this.change(p, this.write(p, 'next_step.set', { data: step ?? { clear: true } }));
			})
		);
	}

	dismiss(key: string, body: Json) {
		return this.answer(() => {
			const p = this.find(key);
			this.mustAct(p);
			if (body.group === 'new' || body.group === 'expiring') fail(400, 'New and expiring clear by contacting them or Keep open, not Dismiss');
			const event = this.write(p, 'item.dismissed', { data: { group: body.group, reason: body.reason ?? null } });
			if (body.group === 'overdue' || body.group === 'due_today') this.write(p, 'next_step.set', { data: { clear: true } });
			return this.change(p, event);
		});
	}

	keepOpen(key: string) {
		return this.answer(() => {
			const p = this.find(key);
			this.mustAct(p);
			return this.change(p, this.write(p, 'keep_open'));
		});
	}

	giveBack(key: string) {
		return this.answer(() => {
			const p = this.find(key);
			if (!this.ownerOf(p)) fail(400, 'Nobody owns them');
			this.mustAct(p);
			return this.change(p, this.write(p, 'owner.set', { body: 'Owner: none', data: {} }));
		});
	}

	claim(key: string) {
		return this.answer(() => {
			const p = this.find(key);
			const pooled = this.pooled(p);
			if (pooled) return this.take(p, pooled);
			const owner = this.ownerOf(p);
			if (owner && owner.uid !== this.viewer.uid) fail(409, `${owner.name ?? 'Someone'} already owns this enquiry`, 'forbidden');
			if (owner) return this.change(p);
			return this.change(p, this.write(p, 'owner.set', { data: { uid: this.viewer.uid, name: this.viewer.name, via: 'claim' } }));
		});
	}

	setOwner(key: string, body: { uid: string | null; note?: string }, o?: Keyed) {
		return this.answer(() =>
			this.once('owner', key, o, () => {
				const p = this.find(key);
				if (!this.isAdmin) fail(403, 'Only an admin can reassign people');
				const rep = body.uid ? this.world.reps.find((r) => r.uid === body.uid) : null;
				if (body.uid && !rep) fail(400, 'Not one of the sales team');
				const pooled = this.pooled(p);
				if (pooled) pooled.pool = false;
				return this.change(p, this.write(p, 'owner.set', { body: body.note ?? null, data: rep ? { uid: rep.uid, name: rep.name } : {} }));
			})
		);
	}

	report(key: string, body: Json, o?: Keyed) {
		return this.answer(() =>
			this.once('report', key, o, () => {
				const p = this.find(key);
				const kind = String(body.kind ?? '');
				if (kind !== 'note') {
					const closing = (kind === 'call' || kind === 'survey_done') && this.isCloser(p);
					if (!closing && (kind === 'call' ? !this.mayContact(p) : !this.mayAct(p))) this.mustAct(p);
				}
				const entry = kind === 'log' ? String(body.entry ?? '') : '';
				const [type, fields] = this.reportedEvent(kind, entry, body);
				const at = typeof body.at === 'string' ? body.at : new Date(this.now()).toISOString();
				if ((type === 'call.out' || type === 'message.out') && !body.confirmDuplicate) {
					const near = p.events.find(
						(e) => e.type === type && e.channel === (fields.channel ?? null) && Math.abs(t(e.occurredAt) - t(at)) < DUPLICATE_WINDOW_MS
					);
					if (near) fail(409, 'The system already has one at that time', 'invalid', 'duplicate');
				}
				const mark = { reported: true, via: 'manual', reportedBy: this.viewer.uid, reportedAt: new Date(this.now()).toISOString() };
				const closerBefore = kind === 'survey_done' && this.isCloser(p) ? surveyDoer(this.handovers.get(p.key)!) : null;
				const event = this.write(p, type, { ...fields, occurredAt: at, data: { ...((fields.data as Json) ?? {}), ...mark } });
				if (closerBefore) this.passOwnership(p, closerBefore, true);
				return this.change(p, event);
			})
		);
	}

	/** The event a hand-logged report becomes. */
	private reportedEvent(kind: string, entry: string, body: Json): [string, Json] {
		const words = [body.reason, body.note].filter((x) => typeof x === 'string' && x).join(' · ') || null;
		const call = (outcome: string): [string, Json] => [
			'call.out',
			{ channel: 'phone', direction: 'out', outcome, talkSec: outcome === 'answered' ? 60 : 0, body: words }
		];
		const stage = (to: string, reason?: string): [string, Json] => ['stage.set', { body: words, data: { stage: to, reason: reason ?? null } }];
		if (kind === 'log') {
			if (['first_call', 'second_call', 'third_call', 'fourth_call', 'no_answer'].includes(entry)) return call('no_answer');
			if (entry === 'left_message') return call('voicemail');
			if (entry === 'contacted') return call('answered');
			if (entry === 'left_email') return ['message.out', { channel: 'email', direction: 'out', body: words }];
			if (entry === 'texted') return ['message.out', { channel: 'sms', direction: 'out', body: words }];
			if (entry === 'in_talks' || entry === 'qualified') return stage('connected');
			if (entry === 'lost' || entry === 'disqualified') return stage('lost', String(body.lostReason ?? 'other'));
			if (entry === 'not_interested') return body.lost ? stage('lost', 'not_interested') : ['note', { channel: 'app', body: words }];
			if (entry === 'virtual_appointment' || entry === 'home_appointment')
				return ['survey.booked', { body: words, data: { kind: entry === 'home_appointment' ? 'onsite' : 'virtual', at: body.at } }];
			if (entry === 'quote_sent') return ['quote.sent', { body: words, data: { price: body.price ?? null } }];
			return ['note', { channel: 'app', body: words }];
		}
		if (kind === 'call') return call(String(body.outcome ?? 'no_answer'));
		if (kind === 'message') return ['message.out', { channel: body.channel ?? 'sms', direction: 'out', body: words }];
		if (kind === 'call_in') return ['call.in', { channel: 'phone', direction: 'in', by: { kind: 'customer' }, body: words }];
		if (kind === 'message_in') return ['message.in', { channel: body.channel ?? 'sms', direction: 'in', by: { kind: 'customer' }, body: words }];
		if (kind === 'survey_booked') return ['survey.booked', { body: words, data: body.survey as Json }];
		if (kind === 'survey_done') return ['survey.outcome', { body: words, outcome: 'done' }];
		if (kind === 'quote') return ['quote.sent', { body: words, data: { price: body.price ?? null } }];
		return ['note', { channel: 'app', body: words }];
	}

	removeReport(key: string, eventId: string) {
		return this.answer(() => {
			const p = this.find(key);
			const at = p.events.findIndex((e) => e.id === eventId);
			if (at < 0) fail(404, 'That event is not on this person');
			const event = p.events[at];
			if (event.data.reported !== true) fail(403, 'Only something logged by hand can be removed');
			const allScreens = isAdminRole(this.viewer.role);
			const recent = this.now() - t(String(event.data.reportedAt ?? event.occurredAt)) <= DAY;
			if (!recent || !(event.data.reportedBy === this.viewer.uid || allScreens)) fail(403, 'Only whoever logged it, or an admin, can remove it, within a day');
			p.events.splice(at, 1);
			return this.change(p, this.write(p, 'note', { channel: 'app', body: 'Removed something logged by hand' }));
		});
	}

	archive(key: string, body: Json, o?: Keyed) {
		return this.answer(() =>
			this.once('archive', key, o, () => {
				const p = this.find(key);
				if (this.archives.has(p.key)) fail(409, 'This lead is already archived');
				let event: SalesEvent | undefined;
				if (isOpenStage(this.fold(p).sales.stage))
					event = this.write(p, 'stage.set', { body: 'Archived from Lead records', data: { stage: 'lost', reason: 'other' } });
				const reason = String(body.reason ?? 'other') + (body.note ? ` (${body.note})` : '');
				this.archives.set(p.key, { leadId: p.leadId, self: false, at: new Date(this.now()).toISOString(), by: this.viewer.name, reason });
				return this.change(p, event);
			})
		);
	}

	reactivate(key: string, o?: Keyed) {
		return this.answer(() =>
			this.once('reactivate', key, o, () => {
				const p = this.find(key);
				if (!this.archives.has(p.key)) fail(409, 'This lead is not archived');
				this.archives.delete(p.key);
				return this.change(p, this.write(p, 'stage.set', { data: { stage: 'reopen' } }));
			})
		);
	}

	contactStop(key: string, body: Json) {
		return this.answer(() => {
			const p = this.find(key);
			const stopped = !!this.fold(p).sales.contactStop;
			if (body.lifted) {
				if (!stopped) fail(409, 'They are not marked do not contact');
				if (body.gotInTouch) {
					this.mustAct(p);
					if (!this.replyWindows(p).length) fail(409, 'They have not been in touch in the last 72 hours');
				} else if (!this.isAdmin) fail(403, 'Only an admin can allow contact again');
			} else this.mustAct(p);
			const data = { reason: body.reason ?? null, how: body.how ?? null, note: body.note ?? null, lifted: !!body.lifted, gotInTouch: !!body.gotInTouch };
			return this.change(p, this.write(p, 'contact_stop', { data }));
		});
	}

	undo(key: string, eventId: string) {
		return this.answer(() => {
			const p = this.find(key);
			this.mustAct(p);
			const event = p.events.find((e) => e.id === eventId);
			if (!event || (event.by.kind !== 'assistant' && event.by.kind !== 'automation')) fail(400, 'Only an assistant or automation action can be undone');
			event!.data = { ...event!.data, undone: true };
			return this.change(p, this.write(p, 'note', { channel: 'app', body: `Undid: ${event!.body || 'assistant action'}` }));
		});
	}

	newEnquiry(key: string, body: Json, o?: Keyed) {
		return this.answer(() =>
			this.once('enquiries', key, o, () => {
				const p = this.find(key);
				if (isOpenStage(this.fold(p).sales.stage)) fail(400, 'They already have an open enquiry');
				const words = ['New enquiry', body.interest, body.note].filter((x) => typeof x === 'string' && x).join(' · ');
				const event = this.write(p, 'lead.arrived', { by: { kind: 'system' }, channel: 'app', body: words, data: { newEnquiry: true } });
				this.write(p, 'owner.set', { data: { uid: this.viewer.uid, name: this.viewer.name } });
				return this.change(p, event);
			})
		);
	}

	saveStandingNote(key: string, note: string, o?: Keyed) {
		return this.answer(() =>
			this.once('standing-note', key, o, () => {
				const p = this.find(key);
				if (note.length > 10_000) fail(400, 'text: The note can be 10,000 characters at most');
				this.standingNotes.set(p.key, note);
				return { ...this.change(p), standingNote: note };
			})
		);
	}

	// Handing an appointment to a closer, and the pool.

	/** Each person's latest handover. */
	readonly handovers = new Map<string, Handover>();

	private peer = (rep: { uid: string; name: string }) => ({ uid: rep.uid, name: rep.name });

	/** The closer doing a person's pending survey, when it is the viewer. */
	private isCloser(p: SamplePerson) {
		const h = this.handovers.get(p.key);
		return !!h && surveyPendingForCloser(h) && surveyDoer(h)?.uid === this.viewer.uid;
	}

	private mustActOrClose(p: SamplePerson) {
		if (!this.isCloser(p)) this.mustAct(p);
	}

	/** Ownership passes to the closer at the first five-minute mark after the appointment. */
	private passDueOwnership() {
		for (const p of this.world.people) {
			const h = this.handovers.get(p.key);
			const doer = h && surveyPendingForCloser(h) ? surveyDoer(h) : null;
			const passesAt = doer && h!.appointment ? ownershipPassesAt(h!.appointment.at) : null;
			if (doer && passesAt && t(passesAt) <= this.now()) this.passOwnership(p, doer, false, passesAt);
		}
	}

	/** Hands the enquiry to the closer, at the appointment or once the survey is done; a closed or archived one stays. */
	private passOwnership(p: SamplePerson, closer: { uid: string; name: string }, surveyDone: boolean, at = new Date(this.now()).toISOString()) {
		const h = this.handovers.get(p.key)!;
		h.ownerPassedAt = at;
		if (!isOpenStage(this.fold(p).sales.stage) || this.archives.has(p.key)) return;
		this.write(p, 'owner.set', {
			body: ownershipPassedText(closer.name, surveyDone, h.from?.name ?? null),
			data: { ...closer, handoverId: h.id, atAppointment: true }
		});
	}

	handover(key: string, body: Json, o?: Keyed): Promise<StateChange> {
		return this.answer(() =>
			this.once('handover', key, o, () => {
				const p = this.find(key);
				const folded = this.fold(p);
				const appointment = (body.appointment ?? {}) as Json;
				const to = (body.to ?? {}) as Json;
				const pool = to.pool === true;
				const form = {
					at: typeof appointment.at === 'string' ? appointment.at : null,
					note: String(body.note ?? ''),
					pool,
					toUid: typeof to.uid === 'string' ? to.uid : null
				};
				const problem = handoverFormProblem(form, this.now());
				if (problem) fail(400, problem);
				const closer = pool ? null : (this.world.reps.find((r) => r.uid === form.toUid) ?? null);
				const existing = this.handovers.get(p.key);
				const refusal = handoverRefusal({
					viewer: this.viewer,
					owner: folded.owner,
					archived: this.archives.has(p.key),
					contactStopped: !!folded.sales.contactStop,
					stage: folded.sales.stage,
					inPool: !!existing && isWaitingInPool(existing, folded.owner?.uid ?? null),
					to: pool ? { pool: true } : { pool: false, uid: form.toUid!, canOwn: !!closer && closer.active && canOwnEnquiries(closer.role) }
				});
				if (refusal) fail(refusal.status, refusal.message, undefined, refusal.reason);
				const at = form.at!;
				if (closer && body.confirmClash !== true) {
					const clash = this.world.people.find((other) => {
						const h = other.key !== p.key ? this.handovers.get(other.key) : null;
						return !!h?.appointment && surveyDoer(h)?.uid === closer.uid && !h.appointmentEnded && Math.abs(t(h.appointment.at) - t(at)) < 3_600_000;
					});
					if (clash) fail(409, clashQuestion(closer.name, clash.name, appointmentTime(this.handovers.get(clash.key)!.appointment!.at)), 'invalid', 'clash');
				}
				const now = new Date(this.now()).toISOString();
				const id = this.newId('handover');
				const becameOwner = !folded.owner;
				if (becameOwner) this.write(p, 'owner.set', { data: { ...this.peer(this.viewer), via: 'handover', handoverId: id } });
				const keeper = folded.owner ?? this.peer(this.viewer);
				const kind = appointment.kind === 'virtual' ? 'virtual' : 'onsite';
				const h: Handover = {
					id,
					pool,
					pooledAt: pool ? now : null,
					note: form.note.trim(),
					appointment: { kind, at },
					from: this.peer(this.viewer),
					to: closer ? this.peer(closer) : null,
					at: now,
					claimedBy: null,
					claimedAt: null,
					ownerStays: { uid: keeper.uid, name: keeper.name ?? '' },
					ownerPassedAt: null,
					appointmentEnded: null,
					becameOwner
				};
				this.handovers.set(p.key, h);
				const event = this.write(p, 'survey.booked', { body: h.note, data: { kind, at, handoverId: id } });
				return { ...this.change(p, event), handover: structuredClone(h) };
			})
		);
	}

	/** Stages a scene: `fromUid` booked an appointment at `at` and handed it to `toUid`, or to the pool. */
	handedOverBy(key: string, fromUid: string, at: string, toUid: string | null) {
		const p = this.find(key);
		const rep = (uid: string) => this.peer(this.world.reps.find((r) => r.uid === uid) ?? { uid, name: uid });
		const keeper = this.ownerOf(p) ?? rep(fromUid);
		const now = new Date(this.now()).toISOString();
		this.handovers.set(p.key, {
			id: this.newId('handover'),
			pool: !toUid,
			pooledAt: toUid ? null : now,
			note: 'Keen on a battery; ring before going round.',
			appointment: { kind: 'onsite', at },
			from: rep(fromUid),
			to: toUid ? rep(toUid) : null,
			at: now,
			claimedBy: null,
			claimedAt: null,
			ownerStays: { uid: keeper.uid, name: keeper.name ?? '' },
			ownerPassedAt: null,
			appointmentEnded: null,
			becameOwner: false
		});
	}

	/** Stages a scene: `uid` took the pooled survey of `key` first. */
	takenBy(key: string, uid: string) {
		const h = this.handovers.get(this.find(key).key);
		const rep = this.world.reps.find((r) => r.uid === uid);
		if (h && rep) Object.assign(h, { claimedBy: this.peer(rep), claimedAt: new Date(this.now()).toISOString() });
	}

	handoverPool = () =>
		this.answer(() => {
			const rows = this.world.people.flatMap((p) => {
				const h = this.pooled(p);
				return h
					? [
							{
								leadId: p.leadId,
								personKey: p.key,
								name: p.name,
								appointment: h.appointment,
								from: h.from,
								pooledAt: h.pooledAt,
								note: h.note,
								take: takeAction(h, this.viewer.uid),
								ownerStays: h.ownerStays
							}
						]
					: [];
			});
			const when = (r: Json) => [t((r.appointment as Json).at as string), t(r.pooledAt as string)];
			return { rows: rows.sort((a, b) => when(a)[0] - when(b)[0] || when(a)[1] - when(b)[1]) as Json[] };
		});

	takeFromPool = (leadId: string, o?: Keyed): Promise<StateChange> =>
		this.answer(() =>
			this.once('take', leadId, o, () => {
				const refuse = (r: { status: number; message: string; reason?: string }) => fail(r.status, r.message, undefined, r.reason);
				if (!canOwnEnquiries(this.viewer.role)) refuse(CANNOT_TAKE);
				const p = this.world.people.find((x) => x.leadId === leadId);
				const h = p ? this.handovers.get(p.key) : undefined;
				if (!p || !h || !h.pool) return refuse(NOT_POOLED);
				if (h.claimedBy) refuse(takeRaceRefusal(h.claimedBy.uid, h.claimedBy.name, this.viewer.uid, t(h.claimedAt), this.now()));
				if (!isWaitingInPool(h, this.ownerOf(p)?.uid ?? null)) refuse(NOT_POOLED);
				return this.take(p, h);
			})
		);

	/** The viewer takes a pooled handover: the survey becomes theirs, and the lead at its time. */
	private take(p: SamplePerson, h: Handover): StateChange {
		const takingBack = takeAction(h, this.viewer.uid) === 'take_back';
		h.claimedBy = this.peer(this.viewer);
		h.claimedAt = new Date(this.now()).toISOString();
		const waited = takingBack ? null : this.now() - t(h.pooledAt ?? h.at);
		const passesAt = h.appointment ? ownershipPassesAt(h.appointment.at) : null;
		const event = this.write(p, 'note', {
			channel: 'app',
			body: takenFromPoolNote(this.viewer.name, takingBack, waited, passesAt),
			data: { activity: TAKEN_NOTE_ACTIVITY, handoverId: h.id }
		});
		return { ...this.change(p, event), handover: structuredClone(h) };
	}

	/** A handover waiting in the pool that nobody has taken yet. */
	private pooled(p: SamplePerson): Handover | null {
		const h = this.handovers.get(p.key);
		return h && !h.claimedBy && isWaitingInPool(h, this.ownerOf(p)?.uid ?? null) ? h : null;
	}

	surveys = () =>
		this.answer(() => {
			const rows = this.world.people.flatMap((p) => {
				const h = this.handovers.get(p.key);
				const owner = this.ownerOf(p);
				return h && surveyPendingForCloser(h) && surveyDoer(h)?.uid === this.viewer.uid && owner?.uid !== this.viewer.uid
					? [{ leadId: p.leadId, personKey: p.key, name: p.name, appointment: h.appointment, owner, from: h.from, note: h.note }]
					: [];
			});
			rows.sort((a, b) => t(a.appointment!.at) - t(b.appointment!.at));
			return { rows: rows as Json[], count: rows.length };
		});

	/** Users with no phone registered for push: telling them about an appointment fails. */
	readonly withoutPush = new Set<string>();
	/** Per person, the last recorded appointment outcome: its answer, and who was to be told. */
	private readonly appointmentTells = new Map<
		string,
		{
			surveyId: string;
			sentence: string;
			outcome: OutcomeForm['outcome'];
			at: string | null;
			told: (Told & { key: string })[];
			recorderTold: boolean;
			answer: StateChange;
		}
	>();

	/** Stages a scene: `uid` has no phone registered for push. */
	noPushDevice(uid: string) {
		this.withoutPush.add(uid);
	}

	private followOns(tell: { outcome: OutcomeForm['outcome']; sentence: string; at: string | null; told: (Told & { key: string })[]; recorderTold: boolean }) {
		const lines = outcomeFollowOns(tell.outcome, tell.sentence, tell.told, tell.recorderTold, tell.at);
		const statusOf = (i: number) => {
			const told = tell.told[i - (tell.recorderTold ? 1 : 0)];
			return told ? { key: told.key, status: told.reached ? 'done' : 'failed' } : { key: '', status: 'none' };
		};
		return lines.map((text, i) => ({ ...statusOf(i), text }));
	}

	appointmentOutcome = (key: string, body: Json, o?: Keyed): Promise<StateChange> =>
		this.answer(() =>
			this.once('appointment-outcome', key, o, () => {
				const p = this.find(key);
				const s = this.fold(p).sales;
				const asked = typeof body.appointmentId === 'string' ? body.appointmentId : null;
				const stored = this.appointmentTells.get(p.key);
				if (stored && asked === stored.surveyId) return { ...stored.answer, replayed: true };
				const surveyId = (s.surveyAt && s.surveyId) || fail(409, NO_APPOINTMENT, 'invalid', 'no_appointment');
				if (asked && asked !== surveyId) fail(409, APPOINTMENT_CHANGED, 'invalid', 'no_appointment');
				this.mustActOrClose(p);
				const outcome = ['cancelled', 'no_show', 'rescheduled'].includes(String(body.outcome))
					? (body.outcome as OutcomeForm['outcome'])
					: fail(400, 'Pick what happened');
				const form: OutcomeForm = {
					outcome,
					newAt: body.newAt as string | null,
					nextStep: body.nextStep,
					reason: body.reason as string | null,
					note: body.note as string | null
				};
				const problem = outcomeFormProblem(form, s.surveyAt, this.now());
				if (problem) fail(400, problem);
				const cancelledBy = body.by === 'us' ? 'us' : 'customer';
				const kind = s.surveyKind;
				const slot = { at: s.surveyAt, kind, cancelledBy, reason: form.reason ?? null, via: 'app', outcome: outcome === 'rescheduled' ? 'moved' : outcome };
				const event = this.write(p, 'survey.outcome', {
					outcome: slot.outcome,
					body: form.note ?? null,
					data: { ...slot, ...(outcome === 'rescheduled' ? { newAt: form.newAt } : {}) }
				});
				if (outcome === 'rescheduled')
					this.write(p, 'survey.booked', {
						data: { kind: body.newKind === 'onsite' || body.newKind === 'virtual' ? body.newKind : kind, at: form.newAt, movedFrom: s.surveyAt }
					});
				else if (body.nextStep) this.write(p, 'next_step.set', { data: body.nextStep as Json });
				const h = this.handovers.get(p.key);
				if (h?.appointment && t(h.appointment.at) === t(s.surveyAt)) h.appointmentEnded = { how: slot.outcome, at: new Date(this.now()).toISOString() };
				const owner = this.ownerOf(p);
				const sentence = alertSentence({ outcome, cancelledBy, name: p.name || 'They', kind, at: s.surveyAt, newAt: form.newAt ?? null });
				const toTell = owner ? [{ key: owner.uid, name: owner.name || 'Someone' }] : [{ key: 'office', name: 'The office', why: OFFICE_WHY }];
				const told = toTell.filter((x) => x.key !== this.viewer.uid).map((x) => ({ ...x, reached: !this.withoutPush.has(x.key) }));
				const tell = { surveyId, sentence, outcome, at: s.surveyAt, told, recorderTold: told.length < toTell.length };
				const answer: StateChange = { ...this.change(p, event), followOns: this.followOns(tell) };
				this.appointmentTells.set(p.key, { ...tell, answer });
				return answer;
			})
		);

	retryAppointmentOutcome = (key: string, o?: Keyed): Promise<StateChange> =>
		this.answer(() =>
			this.once('appointment-retry', key, o, () => {
				const p = this.find(key);
				const tell = this.appointmentTells.get(p.key);
				if (!tell || tell.told.every((x) => x.reached)) fail(409, NOTHING_TO_RETRY);
				for (const x of tell!.told) x.reached ||= !this.withoutPush.has(x.key);
				return { ...this.change(p), followOns: this.followOns(tell!) };
			})
		);

	/** The first person not reached about the last ended appointment. */
	private appointmentProblem(p: SamplePerson): string | null {
		const missed = this.appointmentTells.get(p.key)?.told.find((x) => !x.reached);
		return missed ? `${missed.name}: No phone registered for push` : null;
	}

	// Calls, documents, messages to many.

	private readonly callActionSets = new Map<string, { actions: SuggestedAction[]; askedBy: string; customerCall: boolean }>();

	private callOn(p: SamplePerson, callId: string) {
		return p.events.find((e) => e.id === callId && e.type.startsWith('call.')) ?? fail(404, 'No such call on this person');
	}

	private actionSet(p: SamplePerson, callId: string, extra: Json = {}) {
		const set = this.callActionSets.get(`${p.key}|${callId}`) ?? { actions: [] };
		return { ...set, ...extra, staff: this.world.reps.map((r) => ({ uid: r.uid, name: r.name })) } as Json;
	}

	callActions = (key: string, callId: string) =>
		this.answer(() => {
			const p = this.find(key);
			this.callOn(p, callId);
			return this.actionSet(p, callId);
		});

	suggestCallActions = (key: string, callId: string, o?: Keyed) =>
		this.answer(() =>
			this.once('suggest', `${key}|${callId}`, o, () => {
				const p = this.find(key);
				const summary = (this.callOn(p, callId).data.callSummary as Json | undefined)?.text;
				if (typeof summary !== 'string' || !summary) fail(409, 'this call has no summary yet');
				const colleague = this.world.reps.find((r) => r.active && r.uid !== this.viewer.uid) ?? null;
				const actions = sampleSuggestions(callId, summary as string, firstName(p.name), this.company, colleague, this.now());
				this.callActionSets.set(`${p.key}|${callId}`, { actions, askedBy: this.viewer.name, customerCall: true });
				return this.actionSet(p, callId);
			})
		);

	decideCallAction = (key: string, callId: string, actionId: string, body: Json, o?: Keyed) =>
		this.answer(() =>
			this.once('decide', `${key}|${callId}|${actionId}`, o, () => {
				const p = this.find(key);
				this.callOn(p, callId);
				const actions = this.callActionSets.get(`${p.key}|${callId}`)?.actions ?? [];
				const at = actions.findIndex((a) => a.id === actionId);
				if (at < 0) fail(404, 'no such suggestion');
				const found = actions[at];
				if (found.state) fail(409, alreadyDecided(found.state, found.decidedBy?.name ?? 'someone else'));
				const decided = { decidedBy: { uid: this.viewer.uid, name: this.viewer.name }, decidedAt: new Date(this.now()).toISOString() };
				if (body.decision === 'reject') {
					actions[at] = { ...found, ...decided, state: 'rejected' };
					return this.actionSet(p, callId);
				}
				const edited = editedAction(found, (body.edits ?? {}) as Json);
				if ('refusal' in edited) return fail(400, edited.refusal);
				if (ENQUIRY_CHANGING_KINDS.includes(edited.kind)) this.mustAct(p);
				this.applyCallAction(p, edited);
				const label = (uid: string) => this.world.reps.find((r) => r.uid === uid)?.name ?? 'Someone';
				actions[at] = { ...edited, ...decided, state: 'approved', outcome: approvedOutcome(edited, label, this.viewer.uid) };
				return this.actionSet(p, callId, edited.kind === 'draft_message' ? { draft: { channel: edited.how ?? 'sms', text: edited.text } } : {});
			})
		);

	/** What an approved suggestion changes on the enquiry; drafts and to-dos change nothing here. */
	private applyCallAction(p: SamplePerson, a: SuggestedAction) {
		if (a.kind === 'next_step') this.write(p, 'next_step.set', { data: { at: a.whenIso, how: a.how ?? 'call', note: a.text || null } });
		else if (a.kind === 'note') this.write(p, 'note', { channel: 'app', body: a.text });
		else if (a.kind === 'survey_booked') this.write(p, 'survey.booked', { data: { kind: a.how === 'onsite' ? 'onsite' : 'virtual', at: a.whenIso } });
		else if (a.kind === 'stage') this.write(p, 'stage.set', { data: a.how === 'won' ? { stage: 'won' } : { stage: 'lost', reason: a.lostReason } });
		else if (a.kind === 'owner') this.write(p, 'owner.set', { data: { uid: a.whoUid, name: this.world.reps.find((r) => r.uid === a.whoUid)?.name ?? null } });
	}

	callWithGoTo(key: string, _o?: Keyed) {
		return this.answer(() => {
			const p = this.find(key);
			if (!this.mayContact(p)) this.mustAct(p);
			if (this.fold(p).sales.contactStop && !this.replyWindows(p).some((w) => w.channel === 'phone'))
				fail(409, 'They asked not to be contacted', 'contact_stopped');
			return {
				method: 'goto_app',
				message: `Your GoTo app is ringing. Answer it and it calls ${firstName(p.name)}.`,
				hint: 'If your GoTo app did not ring, check you are signed in to it on extension 1003. The call goes on this lead when it ends.',
				line: { name: 'Sample line', extension: '1003' }
			} as Json;
		});
	}

	generateDocument(key: string, body: Json) {
		return this.answer(() => {
			const p = this.find(key);
			const kind = String(body.kind ?? '');
			if (kind === 'certificate') fail(422, "Certificates come from the electrician's test results, not from here");
			if (kind === 'solar_report' && !p.formAnswers.yearlyKwh) fail(422, "The Solar Buyer's Report needs their finished quiz answers");
			const names: Record<string, string> = { solar_report: "Solar Buyer's Report", quote: 'Quote', invoice: 'Invoice', certificate: 'Electrical certificate' };
			return { id: this.newId('doc'), name: `${names[kind] ?? 'Document'} – ${p.name}.pdf`, url: '', contentType: 'application/pdf' } as Json;
		});
	}

	emailBody(key: string, eventId: string) {
		return this.answer(() => {
			const p = this.find(key);
			const event = p.events.find((e) => e.id === eventId);
			if (!event || event.channel !== 'email') fail(404, 'That email is not in the mailbox');
			const escape = (s: string) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
			const text = event!.body ?? '';
			const html = text
				.split(/\n\s*\n/)
				.map((para) => `<p>${escape(para).replace(/\n/g, '<br>')}</p>`)
				.join('');
			const cached = this.stored.has(`email|${eventId}`);
			this.stored.set(`email|${eventId}`, true);
			const company = `${this.company} <sales@example.com>`;
			const them = `${p.name} <${p.email}>`;
			const out = event!.direction === 'out';
			return {
				subject: event!.subject ?? '',
				from: out ? company : them,
				to: out ? them : company,
				date: event!.occurredAt,
				text,
				html,
				attachments: [],
				cached
			} as Json;
		});
	}

	sendBulk(body: { templateId: string; channel: string; personKeys: string[] }) {
		return this.answer(() => {
			const template = this.world.templates.find((x) => x.id === body.templateId);
			if (!template) fail(400, 'Pick a template');
			const skipped: { personKey: string; reason: string }[] = [];
			let sent = 0;
			for (const key of body.personKeys) {
				const p = this.world.people.find((x) => x.key === key);
				const reason = !p
					? 'Not found'
					: this.fold(p).sales.contactStop
						? 'Asked not to be contacted'
						: body.channel === 'sms' && !/^07\d{9}$/.test(p.phone.replace(/\s/g, ''))
							? 'No UK mobile'
							: body.channel === 'email' && !p.email
								? 'No email address'
								: null;
				if (reason) skipped.push({ personKey: key, reason });
				else {
					this.write(p!, 'message.out', { channel: body.channel, direction: 'out', body: this.fill(template!.body, p!), bulk: true });
					sent++;
				}
			}
			return { sent, skipped } as Json;
		});
	}

	private fill(body: string, p: SamplePerson) {
		const owner = this.ownerOf(p);
		const values: Record<string, string> = {
			first_name: firstName(p.name),
			rep_name: firstName(owner?.name ?? this.viewer.name),
			postcode: p.postcode,
			keep_open_link: 'https://example.com/keep-open/sample',
			source: p.sourceLabel
		};
		return body.replace(/\{(\w+)\}/g, (whole, name: string) => values[name] ?? whole);
	}

	noteAudience(key: string) {
		return this.answer(() => {
			const p = this.find(key);
			const owner = this.ownerOf(p);
			const others = this.world.reps.filter((r) => r.uid !== this.viewer.uid);
			const staff = others.map((r) => ({ uid: r.uid, name: r.name }));
			if (owner && owner.uid !== this.viewer.uid)
				return { automatic: [{ uid: owner.uid, name: owner.name, why: 'owner' }], empty: null, route: null, staff, tickDefault: true } as Json;
			if (owner) return { automatic: [], empty: 'self', route: null, staff, tickDefault: true } as Json;
			const first = others.find((r) => r.active);
			return first
				? ({ automatic: [{ uid: first.uid, name: first.name, why: 'team' }], empty: null, route: 'enquiries', staff, tickDefault: true } as Json)
				: ({ automatic: [], empty: 'no_team', route: 'enquiries', staff, tickDefault: true } as Json);
		});
	}

	// The message is found by its id wherever it is, as the website does.
	resendContactEmail(_key: string, messageId: string) {
		return this.answer(() => {
			if (!this.isAdmin) fail(403, 'Only an admin can send it again');
			const message = this.world.people
				.flatMap((p) => p.events)
				.map((e) => (e.type === 'lead.arrived' ? (e.data.contactMessage as Json | undefined) : undefined))
				.find((m) => m?.messageId === messageId);
			if (!message) fail(404, 'No such message');
			if (message!.emailStatus === 'sent') fail(409, 'It was emailed already');
			Object.assign(message!, { emailStatus: 'sent', emailError: null, emailSince: new Date(this.now()).toISOString() });
			return { emailStatus: 'sent', emailError: null } as Json;
		});
	}

	// Files and jobs.

	personJobs(key: string) {
		return this.answer(() => {
			this.find(key);
			const jobs = this.world.jobs
				.filter((j) => j.personKey === key)
				.map((j) => ({
					key: j.vantoryId ? `vantory:${j.vantoryId}` : `sale:${j.id}`,
					source: j.vantoryId ? 'vantory' : 'website',
					ref: j.vantoryNumber ?? '',
					what: ((j.items as Json[]) ?? []).map((i) => i.label).join(', '),
					stage: j.installStage,
					stageAt: j.stageAt,
					opportunity: false,
					survey: null,
					install: null,
					address: '',
					link: this.isAdmin ? { to: 'board', id: j.id } : null,
					installs: j.fieldJobId ? [{ id: j.fieldJobId, ref: '' }] : [],
					archived: false,
					sortAt: j.createdAt,
					...(this.isAdmin && (j.price as number) > 0 ? { price: j.price } : {})
				}))
				.sort((a, b) => t(b.sortAt as string) - t(a.sortAt as string));
			return { jobs };
		});
	}

	files(key: string) {
		return this.answer(() => {
			const p = this.find(key);
			const property = `${p.address}|${p.postcode}`;
			const files = this.world.files
				.filter((f) => f.personKey === key || f.property === property)
				.sort((a, b) => t(b.createdAt as string) - t(a.createdAt as string))
				.map(readPersonFile);
			return { files };
		});
	}

	uploadFile(key: string, description: FileDescription, bytes: Uint8Array, progress?: Progress): Promise<PersonFile> {
		return this.answer(() => {
			const p = this.find(key);
			progress?.(0, description.size);
			const file: Json = {
				id: this.newId('file'),
				personKey: p.key,
				property: `${p.address}|${p.postcode}`,
				kind: description.kind,
				name: description.name,
				contentType: description.contentType,
				size: bytes.byteLength,
				url: typeof URL.createObjectURL === 'function' ? URL.createObjectURL(new Blob([bytes as BlobPart], { type: description.contentType })) : '',
				createdAt: new Date(this.now()).toISOString(),
				createdBy: this.viewer.uid,
				source: description.source ?? null
			};
			this.world.files.push(file);
			progress?.(description.size, description.size);
			return readPersonFile(file);
		});
	}

	deleteFile(key: string, fileId: string) {
		return this.answer(() => {
			this.find(key);
			const at = this.world.files.findIndex((f) => f.id === fileId && f.personKey === key);
			if (at < 0) fail(404, 'That file is not on them');
			if (this.world.files[at].createdBy !== this.viewer.uid && !isOfficeRole(this.viewer.role))
				fail(403, 'Only whoever put it there, or the office, can delete it');
			this.world.files.splice(at, 1);
		});
	}

	jobs(stage?: string) {
		return this.answer(() => ({ jobs: this.world.jobs.filter((j) => !stage || j.installStage === stage).map(readSalesJob) }));
	}

	updateJob(id: string, patch: { installStage: string }) {
		return this.answer(() => {
			const job = this.world.jobs.find((j) => j.id === id) ?? fail(404, 'No such job');
			Object.assign(job, { installStage: patch.installStage, stageAt: new Date(this.now()).toISOString() });
			return readSalesJob(job);
		});
	}

	// The feed, the worklist, search and lookups.

	changes(since: string): Promise<Changes> {
		return this.answer(() => {
			const from = t(since);
			const now = this.now();
			if (!Number.isFinite(from) || from < now - DAY) fail(400, 'since must be an ISO time within the last 24 hours');
			const changed = this.world.people
				.map((p) => ({ key: p.key, at: Math.max(...p.events.map((e) => t(e.occurredAt))) }))
				.filter((x) => x.at > from)
				.sort((a, b) => b.at - a.at);
			return { now: new Date(now - 2 * MIN).toISOString(), personKeys: changed.slice(0, 200).map((x) => x.key), more: changed.length > 200 };
		});
	}

	needsYou(view: 'mine' | 'everyone' | 'sales') {
		return this.answer(() => {
			const people = this.world.people.filter((p) => {
				const owner = this.ownerOf(p);
				return view !== 'mine' || !owner || owner.uid === this.viewer.uid;
			});
			const rows = new Map(people.map((p) => [p.key, this.row(p)]));
			const pending = this.world.requests.filter((r) => r.status === 'pending').map(readAppointmentRequest);
			const lists = needsYou(
				people.map((p) => {
					const row = readPersonRow(rows.get(p.key));
					return {
						personKey: p.key,
						sourceLabel: p.sourceLabel,
						postcode: p.postcode,
						sales: row.sales,
						view: row.view,
						events: p.events,
						dismissedAt: this.fold(p).dismissedAt,
						pendingRequests: pending.filter((r) => r.personKey === p.key)
					};
				}),
				this.now()
			);
			const groups = lists.map((list) => ({ ...list, items: list.items.map((item) => ({ ...item, row: rows.get(item.personKey) })) }));
			const analysed = this.analysed();
			const answer: Json = { groups, strip: sampleStrip(analysed, this.viewer.uid, this.now()) };
			if (view === 'sales')
				answer.team = this.world.reps
					.filter((r) => r.active)
					.map((r) => {
						const owned = this.world.people.filter((p) => this.ownerOf(p)?.uid === r.uid).map((p) => this.row(p));
						const open = owned.filter((o) => isOpenStage((o.sales as Json).stage as string));
						return {
							uid: r.uid,
							name: r.name,
							available: r.available && !r.paused,
							open: open.length,
							waiting: open.filter((o) => (o.view as Json).waitingOnUs).length,
							overdue: open.filter((o) => (o.view as Json).overdue).length,
							contactedToday: contactedToday(analysed, r.uid, this.now())
						};
					});
			return answer;
		});
	}

	search(q: string) {
		return this.answer(() => ({
			people: this.world.people.filter((p) => q.trim() && this.matches(p, q.trim())).map((p) => readPersonRow(this.row(p))),
			messages: [] as Json[]
		}));
	}

	personForLead(leadId: string) {
		return this.answer(() => ({ personKey: (this.world.people.find((p) => p.leadId === leadId) ?? fail(404, 'Nobody with that key')).key }));
	}

	templates(channel?: string, personKey?: string) {
		return this.answer(() => {
			const p = personKey ? this.find(personKey) : null;
			const list = this.world.templates
				.filter((x) => !channel || x.channel === channel)
				.map((x) => ({
					...x,
					contentSid: isRole(this.viewer.role, 'super_admin') ? x.contentSid : null,
					resolved: p ? this.fill(x.body, p) : x.body
				}));
			return { templates: list.map(readMessageTemplate) };
		});
	}

	appointmentRequests(status: 'pending' | 'all') {
		return this.answer(() => ({
			requests: this.world.requests
				.filter((r) => status === 'all' || r.status === 'pending')
				.sort((a, b) => t(b.createdAt as string) - t(a.createdAt as string))
				.map(readAppointmentRequest)
		}));
	}

	confirmAppointmentRequest(id: string, body: Json & { idempotencyKey?: string }) {
		return this.answer(() =>
			this.once('confirm', id, { idempotencyKey: body.idempotencyKey }, () => {
				const r = this.world.requests.find((x) => x.id === id) ?? fail(404, 'That request has gone');
				if (r.status !== 'pending') fail(409, `Already handled by ${r.handledByName || 'someone else'}`, 'already_handled');
				const p = this.find(String(r.personKey));
				this.mustAct(p);
				const at = typeof body.at === 'string' ? body.at : String(r.preferredAt ?? '');
				if (!Number.isFinite(t(at))) fail(400, 'Pick a day and time for the survey');
				const kind = body.kind === 'onsite' || r.kind === 'onsite' ? 'onsite' : 'virtual';
				const event = this.write(p, 'survey.booked', { body: `Confirmed their request (${r.words})`, data: { kind, at, requestId: id } });
				if (!this.ownerOf(p)) this.write(p, 'owner.set', { data: { uid: this.viewer.uid, name: this.viewer.name } });
				const message =
					typeof body.message === 'string' && body.message
						? body.message
						: `Hi ${firstName(p.name)}, your ${kind === 'onsite' ? 'home survey' : 'video survey'} with ${this.company} is booked for ${new Date(at).toUTCString()}. Reply here if you need to change it.`;
				this.write(p, 'message.out', {
					channel: r.channel === 'email' && p.email ? 'email' : r.channel === 'whatsapp' ? 'whatsapp' : 'sms',
					direction: 'out',
					body: message
				});
				Object.assign(r, {
					status: 'confirmed',
					bookedAt: at,
					handledBy: this.viewer.uid,
					handledByName: this.viewer.name,
					handledAt: new Date(this.now()).toISOString()
				});
				return { ...this.change(p, event), personKey: p.key } as StateChange;
			})
		);
	}

	declineAppointmentRequest(id: string, body: Json & { idempotencyKey?: string }) {
		return this.answer(() =>
			this.once('decline', id, { idempotencyKey: body.idempotencyKey }, () => {
				const r = this.world.requests.find((x) => x.id === id) ?? fail(404, 'That request has gone');
				if (r.status !== 'pending') fail(409, `Already handled by ${r.handledByName || 'someone else'}`, 'already_handled');
				const p = this.find(String(r.personKey));
				this.mustAct(p);
				const event = this.write(p, 'note', { channel: 'app', body: `Declined their appointment request (${r.words})` });
				if (typeof body.message === 'string' && body.message)
					this.write(p, 'message.out', { channel: r.channel ?? 'sms', direction: 'out', body: body.message });
				Object.assign(r, { status: 'declined', handledBy: this.viewer.uid, handledByName: this.viewer.name, handledAt: new Date(this.now()).toISOString() });
				return { ...this.change(p, event), personKey: p.key } as StateChange;
			})
		);
	}

	/** Stages a scene: another user handles a request first. */
	requestHandledBy(id: string, name: string) {
		const r = this.world.requests.find((x) => x.id === id);
		if (r) Object.assign(r, { status: 'confirmed', handledBy: `rep-${name.toLowerCase()}`, handledByName: name });
	}

	/** Stages a scene: a message received from the person. */
	messageFromPerson(key: string, channel: string, body: string, minutesAgo = 0) {
		const p = this.find(key);
		p.events.push(
			readSalesEvent({
				id: this.newId(p.leadId),
				leadId: p.leadId,
				type: 'message.in',
				occurredAt: new Date(this.now() - minutesAgo * MIN).toISOString(),
				by: { kind: 'customer' },
				channel,
				direction: 'in',
				body
			})
		);
	}

	// The dialler.

	callingRules = () => this.answer(() => ({ ...SAMPLE_CALLING_RULES, days: [...SAMPLE_CALLING_RULES.days] }));

	previewCalling(leadIds: string[]): Promise<CallingPreview> {
		return this.answer(() => {
			const preview: CallingPreview = { callable: [], held: [] };
			for (const id of leadIds) {
				const p = this.world.people.find((x) => x.leadId === id);
				if (!p) {
					preview.held.push({ leadId: id, reason: 'not_found', label: 'Not found', until: null });
					continue;
				}
				const row = readPersonRow(this.row(p));
				const hold = callHold({ ...row, phone: p.phone } as unknown as DiallerPerson, SAMPLE_CALLING_RULES, this.now(), this.viewer.uid);
				if (hold) preview.held.push({ leadId: id, reason: hold.code, label: hold.reason, until: hold.until ?? null });
				else preview.callable.push(id);
			}
			return preview;
		});
	}

	startCalling(leadIds: string[], _autoNext: boolean) {
		return this.answer(() => {
			if (!leadIds.length) fail(400, 'Pick someone to call');
			const sessionId = this.newId('session');
			const until = new Date(this.now() + 30 * MIN).toISOString();
			for (const p of this.world.people) if (leadIds.includes(p.leadId)) p.reservedBy = { uid: this.viewer.uid, sessionId, until };
			return { sessionId, ringing: 'nothing (sample data)', queued: leadIds.length, simulated: true };
		});
	}

	placeCall = (_key: string, _number: string) => this.answer(() => ({ callId: this.newId('call'), ringing: 'nothing (sample data)', simulated: true }) as Json);

	// Figures, reps, the call log and automations.

	analytics(range: string, uid?: string) {
		return this.answer(() => sampleAnalytics(this.analysed(), this.world.reps, range, this.now(), uid) as Json);
	}

	/** Each person as the figures read them: timeline, state now and owner. */
	private analysed(): AnalyticsPerson[] {
		return this.world.people.map((p) => {
			const folded = this.fold(p);
			return { arrivedAt: p.arrivedAt, events: p.events, sales: folded.sales, ownerUid: folded.owner?.uid ?? null };
		});
	}

	reps = () => this.answer(() => ({ reps: this.world.reps.map((r) => readRep(r)) }));

	updateRep(uid: string, patch: Json) {
		return this.answer(() => {
			const rep = this.world.reps.find((r) => r.uid === uid) ?? fail(404, 'No sales rep with that id');
			for (const [k, v] of Object.entries(patch)) if (v !== undefined) (rep as unknown as Json)[k] = v;
		});
	}

	repActivity(uid: string, before?: string) {
		return this.answer(() => {
			if (uid !== this.viewer.uid && !this.isAdmin) fail(403, "Only an admin can see another rep's activity");
			const rep = this.world.reps.find((r) => r.uid === uid) ?? fail(404, 'No sales rep with that id');
			const items = this.world.people
				.flatMap((p) =>
					p.events
						.filter((e) => e.by.uid === uid && ['call.out', 'call.in', 'message.out'].includes(e.type))
						.map((e) => ({ ...e, personKey: p.key, name: p.name }))
				)
				.sort((a, b) => t(b.occurredAt) - t(a.occurredAt));
			let from = 0;
			if (before) {
				from = items.findIndex((e) => e.id === before) + 1;
				if (from === 0) fail(400, "before: not one of this rep's events");
			}
			const page = items.slice(from, from + 50);
			return { rep: { uid: rep.uid, name: rep.name }, items: page, nextBefore: from + 50 < items.length ? page.at(-1)!.id : null } as Json;
		});
	}

	private callLog() {
		const people = this.world.people.map((p) => {
			const s = this.fold(p).sales;
			return { leadId: p.leadId, name: p.name, phone: p.phone, stage: s.stage, contactStop: !!s.contactStop, events: p.events };
		});
		return callLogRows(people, this.telephoneCalls);
	}

	calls(filter: Json = {}) {
		return this.answer(() => {
			if (!canOwnEnquiries(this.viewer.role)) fail(403, 'The call log is for sales and admins');
			return (callLogPage(this.callLog(), filter as CallLogQuery, this.now()) ??
				fail(400, 'before must be the nextCursor of the previous page')) as unknown as Json;
		});
	}

	callNumber(id: string) {
		return this.answer(() => (numberCalls(this.callLog(), id) ?? fail(404, 'No such call')) as unknown as Json);
	}

	automations = () =>
		this.answer(
			() =>
				({
					rules: this.world.rules,
					templates: this.world.templates,
					sendingHours: { days: [1, 2, 3, 4, 5, 6], startMinute: 540, endMinute: 1140 },
					caps: { perDay: 1, perWeek: 3 },
					distribution: { mode: 'would_assign', untouchedHours: 2 },
					mode: 'shadow'
				}) as Json
		);

	createRule = (rule: Json) =>
		this.answer(() => {
			const made = { ...rule, id: this.newId('rule') };
			this.world.rules.push(made);
			return made;
		});

	updateRule = (id: string, rule: Json) =>
		this.answer(() => {
			const found = this.world.rules.find((r) => r.id === id) ?? fail(404, 'No such rule');
			return Object.assign(found, rule, { id });
		});

	simulate = (body: Json) =>
		this.answer(() => {
			const arrivedAt = t(typeof body.arrivedAt === 'string' ? body.arrivedAt : null);
			if (!Number.isFinite(arrivedAt)) fail(400, 'Say when it arrives');
			const asked = Array.isArray(body.ruleIds) ? body.ruleIds.map(String) : null;
			const rules = asked
				? asked.map((id) => this.world.rules.find((r) => r.id === id) ?? fail(404, 'No such rule'))
				: this.world.rules.filter((r) => r.enabled === true);
			const templateBody = (id: string) => this.world.templates.find((x) => x.id === id)?.body ?? null;
			return {
				timeline: simulateEnquiry(
					typeof body.source === 'string' ? body.source : '',
					arrivedAt,
					String(body.behaviour ?? 'never_replies'),
					rules,
					templateBody
				) as unknown as Json[]
			};
		});
	automationRuns = (ruleId?: string, limit = 50) =>
		this.answer(() => ({
			runs: this.runs()
				.filter((r) => !ruleId || r.ruleId === ruleId)
				.slice(0, limit)
		}));

	createTemplate = (template: Json) =>
		this.answer(() => {
			const made = { ...template, id: this.newId('template'), approved: template.channel !== 'whatsapp' || !!template.contentSid } as Json;
			this.world.templates.push(made as never);
			return made;
		});

	updateTemplate = (id: string, template: Json) =>
		this.answer(() => {
			const found = this.world.templates.find((x) => x.id === id) ?? fail(404, 'No such template');
			return Object.assign(found, template, { id }) as unknown as Json;
		});

	// Sample records besides people.

	private sampleJobs(now: number): Json[] {
		const customers = this.world.people.filter((p) => p.isCustomer);
		const stages = ['deposit', 'design', 'dno', 'scheduled', 'installing', 'commissioning', 'handover', 'complete', 'aftercare'];
		const items = (n: number) => [
			{ label: '435 W solar panels', qty: 8 + n, unitPrice: 420 },
			{ label: 'Hybrid inverter', qty: 1, unitPrice: 1450 },
			...(n % 2 ? [{ label: `${5 + n} kWh battery`, qty: 1, unitPrice: (5 + n) * 420 }] : []),
			...(n % 3 === 0 ? [{ label: 'EV charger', qty: 1, unitPrice: 950 }] : []),
			{ label: 'Scaffolding and installation', qty: 1, unitPrice: 1800 }
		];
		const jobs: Json[] = stages.map((stage, n) => {
			const p = customers[n % customers.length];
			const list = items(n);
			return {
				id: `JOB-${1001 + n}`,
				personKey: p.key,
				leadId: p.leadId,
				items: list,
				price: list.reduce((sum, i) => sum + i.qty * i.unitPrice, 0),
				installStage: stage,
				stageAt: new Date(now - (n + 1) * DAY).toISOString(),
				createdAt: new Date(now - (n + 10) * DAY).toISOString(),
				vantoryId: n % 3 === 0 ? `VW-${500 + n}` : null,
				vantoryNumber: n % 3 === 0 ? `V-${500 + n}` : null,
				fieldJobId: n % 4 === 0 ? `FJ-${700 + n}` : null
			};
		});
		for (const n of [1, 2])
			jobs.push({
				id: `VANTORY-${n}`,
				personKey: `vantory:cust-${900 + n}`,
				leadId: '',
				items: [],
				price: 0,
				installStage: 'installing',
				stageAt: new Date(now - n * DAY).toISOString(),
				createdAt: new Date(now - 40 * DAY).toISOString(),
				vantoryId: `VW-${900 + n}`,
				vantoryNumber: `V-${900 + n}`,
				vantoryStage: 'Install booked',
				fieldJobId: null
			});
		return jobs;
	}

	private sampleFiles(now: number): Json[] {
		const p = this.world.people[10];
		const neighbour = this.world.people[17];
		const property = `${p.address}|${p.postcode}`;
		const file = (id: string, owner: SamplePerson, kind: string, name: string, contentType: string, days: number, source: Json | null = null) => ({
			id,
			personKey: owner.key,
			property,
			kind,
			name,
			contentType,
			size: 120_000 + days * 1000,
			url: '',
			createdAt: new Date(now - days * DAY).toISOString(),
			createdBy: 'rep-ann',
			source
		});
		return [
			file('file-sample-plan', p, 'plan', 'Survey plan.pdf', 'application/pdf', 5, { kind: 'survey', id: 'survey-sample-1', name: 'Sample survey' }),
			file('file-sample-roof', p, 'photo', 'Roof.jpg', 'image/jpeg', 6),
			{ ...file('file-sample-epc', neighbour, 'document', 'EPC.pdf', 'application/pdf', 30) }
		];
	}

	private sampleRequests(now: number): Json[] {
		const nextWeekday = (hour: number, skip = 1) => {
			let at = startOfUkDay(now) + skip * DAY;
			while ([0, 6].includes(new Date(at).getUTCDay())) at += DAY;
			return new Date(at + hour * 3_600_000).toISOString();
		};
		const [a, b, c] = [this.world.people[21], this.world.people[22], this.world.people[23]];
		const request = (id: string, p: SamplePerson, words: string, preferredAt: string | null, minutesAgo: number) => ({
			id,
			personKey: p.key,
			leadId: p.leadId,
			name: p.name,
			channel: 'whatsapp',
			kind: 'onsite',
			words,
			preferredAt,
			status: 'pending',
			createdAt: new Date(now - minutesAgo * MIN).toISOString()
		});
		return [
			request('req-sample-1', a, 'Weekday afternoon please', nextWeekday(14), 60),
			request('req-sample-2', b, 'Any morning next week', null, 120),
			request('req-sample-3', c, 'A weekday at 10 works', nextWeekday(10), 180)
		];
	}

	private runs(): Json[] {
		const now = this.now();
		const run = (n: number, ruleId: string, outcome: string, reason: string | null) => ({
			id: `run-sample-${n}`,
			ruleId,
			outcome,
			reason,
			at: new Date(now - n * 30 * MIN).toISOString(),
			personKey: this.world.people[n].key
		});
		return [
			run(1, 'rule-still-interested', 'would_send', null),
			run(2, 'rule-speed-to-lead', 'sent', null),
			run(3, 'rule-speed-to-lead', 'skipped', 'Not yet 15 minutes'),
			run(4, 'rule-still-interested', 'skipped', 'They rang us: replied'),
			run(5, 'rule-quote-follow-up', 'would_send', null),
			run(6, 'rule-speed-to-lead', 'sent', null),
			run(7, 'rule-still-interested', 'would_send', null)
		];
	}
}
