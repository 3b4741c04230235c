// The records the sales API sends and receives, and their readers. A reader
// never throws: unknown words are kept as sent, missing numbers read 0 and
// missing texts null, so a newer website never blanks a screen.

import type { ActorKind, Intent, NextStepKind } from './vocabulary';
import { fields, isObject, num, numOrNull, textOrNull, texts, type Json } from '$lib/records/read';

const bool = (value: unknown): boolean => value === true;
const list = <T>(value: unknown, read: (item: unknown) => T): T[] => (Array.isArray(value) ? value.map(read) : []);
const orNull = <T>(value: unknown, read: (v: Json) => T): T | null => (isObject(value) ? read(value) : null);

export interface Actor {
	kind: ActorKind | string;
	uid: string | null;
	name: string | null;
	email: string | null;
	ruleId: string | null;
}

export const readActor = (value: unknown): Actor => {
	const v = fields(value);
	return { kind: textOrNull(v.kind) ?? 'system', uid: textOrNull(v.uid), name: textOrNull(v.name), email: textOrNull(v.email), ruleId: textOrNull(v.ruleId) };
};

export interface Tries {
	calls: number;
	messages: number;
	automatic: number;
	callsSince: number;
	messagesSince: number;
	automaticSince: number;
}

export const noTries = (): Tries => ({ calls: 0, messages: 0, automatic: 0, callsSince: 0, messagesSince: 0, automaticSince: 0 });

const readTries = (value: unknown): Tries => {
	const v = fields(value);
	return {
		calls: num(v.calls),
		messages: num(v.messages),
		automatic: num(v.automatic),
		callsSince: num(v.callsSince),
		messagesSince: num(v.messagesSince),
		automaticSince: num(v.automaticSince)
	};
};

export interface NextStep {
	at: string;
	how: NextStepKind | string;
	note: string | null;
	setBy: string | null;
	agreed: boolean;
}

const readNextStep = (v: Json): NextStep => ({
	at: textOrNull(v.at) ?? '',
	how: textOrNull(v.how) ?? 'call',
	note: textOrNull(v.note),
	setBy: textOrNull(v.setBy),
	agreed: bool(v.agreed)
});

export interface SurveyEnded {
	how: 'cancelled' | 'no_show' | 'moved' | string;
	at: string;
	id: string | null;
	slotAt: string | null;
	kind: string | null;
	by: string | null;
}

export interface SalesState {
	v: 1;
	stage: string;
	stageAt: string | null;
	closedReason: string | null;
	surveyKind: 'onsite' | 'virtual' | string | null;
	surveyAt: string | null;
	quote: { price: number; at: string } | null;
	tries: Tries;
	lastPersonContactAt: string | null;
	lastPersonContactBy: string | null;
	lastResponseAt: string | null;
	lastOutcome: string | null;
	lastOutboundChannel: string | null;
	waitingSince: string | null;
	nextStep: NextStep | null;
	expiresAt: string | null;
	contactStop: { reason: string; at: string } | null;
	arrivedAt: string | null;
	firstTrySinceResponseAt: string | null;
	lastSpokeAt: string | null;
	lastResponseChannel: string | null;
	surveyOutcomeAt: string | null;
	surveyId: string | null;
	surveyEnded: SurveyEnded | null;
	foldedAt: string | null;
	eventCount: number;
	reservedBy?: { uid: string; sessionId: string; until: string } | null;
	personKey?: string | null;
}

export function readSalesState(value: unknown): SalesState {
	const v = fields(value);
	const state: SalesState = {
		v: 1,
		stage: textOrNull(v.stage) ?? 'new',
		stageAt: textOrNull(v.stageAt),
		closedReason: textOrNull(v.closedReason),
		surveyKind: textOrNull(v.surveyKind),
		surveyAt: textOrNull(v.surveyAt),
		quote: orNull(v.quote, (q) => ({ price: num(q.price), at: textOrNull(q.at) ?? '' })),
		tries: readTries(v.tries),
		lastPersonContactAt: textOrNull(v.lastPersonContactAt),
		lastPersonContactBy: textOrNull(v.lastPersonContactBy),
		lastResponseAt: textOrNull(v.lastResponseAt),
		lastOutcome: textOrNull(v.lastOutcome),
		lastOutboundChannel: textOrNull(v.lastOutboundChannel),
		waitingSince: textOrNull(v.waitingSince),
		nextStep: orNull(v.nextStep, readNextStep),
		expiresAt: textOrNull(v.expiresAt),
		contactStop: orNull(v.contactStop, (c) => ({ reason: textOrNull(c.reason) ?? '', at: textOrNull(c.at) ?? '' })),
		arrivedAt: textOrNull(v.arrivedAt),
		firstTrySinceResponseAt: textOrNull(v.firstTrySinceResponseAt),
		lastSpokeAt: textOrNull(v.lastSpokeAt),
		lastResponseChannel: textOrNull(v.lastResponseChannel),
		surveyOutcomeAt: textOrNull(v.surveyOutcomeAt),
		surveyId: textOrNull(v.surveyId),
		surveyEnded: orNull(v.surveyEnded, (e) => ({
			how: textOrNull(e.how) ?? '',
			at: textOrNull(e.at) ?? '',
			id: textOrNull(e.id),
			slotAt: textOrNull(e.slotAt),
			kind: textOrNull(e.kind),
			by: textOrNull(e.by)
		})),
		foldedAt: textOrNull(v.foldedAt),
		eventCount: num(v.eventCount)
	};
	if (isObject(v.reservedBy)) {
		state.reservedBy = {
			uid: textOrNull(v.reservedBy.uid) ?? '',
			sessionId: textOrNull(v.reservedBy.sessionId) ?? '',
			until: textOrNull(v.reservedBy.until) ?? ''
		};
	}
	if (textOrNull(v.personKey) !== null) state.personKey = textOrNull(v.personKey);
	return state;
}

export interface PlannedNext {
	at: string;
	how: NextStepKind | string;
	label: string;
	why: string;
}

export interface SalesView {
	intent: Intent | string;
	intentReason: string;
	overdue: boolean;
	noNextStep: boolean;
	waitingOnUs: boolean;
	clockMs: number | null;
	goesColdInMs: number | null;
	expiresInMs: number | null;
	move: 'ours' | 'theirs' | string;
	plannedNext: PlannedNext | null;
}

export function readSalesView(value: unknown): SalesView {
	const v = fields(value);
	return {
		intent: textOrNull(v.intent) ?? 'warm',
		intentReason: textOrNull(v.intentReason) ?? '',
		overdue: bool(v.overdue),
		noNextStep: bool(v.noNextStep),
		waitingOnUs: bool(v.waitingOnUs),
		clockMs: numOrNull(v.clockMs),
		goesColdInMs: numOrNull(v.goesColdInMs),
		expiresInMs: numOrNull(v.expiresInMs),
		move: textOrNull(v.move) ?? 'theirs',
		plannedNext: orNull(v.plannedNext, (p) => ({
			at: textOrNull(p.at) ?? '',
			how: textOrNull(p.how) ?? 'call',
			label: textOrNull(p.label) ?? '',
			why: textOrNull(p.why) ?? ''
		}))
	};
}

export interface SalesEvent {
	id: string;
	leadId: string | null;
	occurredAt: string;
	type: string;
	by: Actor;
	channel: string | null;
	direction: 'in' | 'out' | null;
	body: string | null;
	subject: string | null;
	outcome: string | null;
	durationSec: number | null;
	talkSec: number | null;
	data: Json;
	effects: string[];
	bulk: boolean;
	/** Files that came with a message. */
	media?: { contentType: string }[];
}

export function readSalesEvent(value: unknown): SalesEvent {
	const v = fields(value);
	const direction = v.direction === 'in' || v.direction === 'out' ? v.direction : null;
	return {
		id: textOrNull(v.id) ?? '',
		leadId: textOrNull(v.leadId),
		occurredAt: textOrNull(v.occurredAt) ?? '',
		type: textOrNull(v.type) ?? '',
		by: readActor(v.by),
		channel: textOrNull(v.channel),
		direction,
		body: textOrNull(v.body),
		subject: textOrNull(v.subject),
		outcome: textOrNull(v.outcome),
		durationSec: numOrNull(v.durationSec),
		talkSec: numOrNull(v.talkSec),
		data: fields(v.data),
		effects: texts(v.effects),
		bulk: bool(v.bulk),
		media: list(v.media, (m) => ({ contentType: textOrNull(fields(m).contentType) ?? '' }))
	};
}

export interface Owner {
	uid: string;
	name: string | null;
	at: string | null;
	via: string | null;
}

const readOwner = (v: Json): Owner => ({ uid: textOrNull(v.uid) ?? '', name: textOrNull(v.name), at: textOrNull(v.at), via: textOrNull(v.via) });
const readPeer = (v: Json) => ({ uid: textOrNull(v.uid) ?? '', name: textOrNull(v.name) ?? '' });

export interface Handover {
	id: string;
	pool: boolean;
	pooledAt: string | null;
	note: string;
	appointment: { kind: string; at: string } | null;
	from: { uid: string; name: string } | null;
	to: { uid: string; name: string } | null;
	at: string | null;
	claimedBy: { uid: string; name: string } | null;
	claimedAt: string | null;
	ownerStays: { uid: string; name: string } | null;
	ownerPassedAt: string | null;
	appointmentEnded: { how: string; at: string } | null;
	becameOwner: boolean;
}

export function readHandover(value: unknown): Handover {
	const v = fields(value);
	return {
		id: textOrNull(v.id) ?? '',
		pool: bool(v.pool),
		pooledAt: textOrNull(v.pooledAt),
		note: textOrNull(v.note) ?? '',
		appointment: orNull(v.appointment, (a) => ({ kind: textOrNull(a.kind) ?? '', at: textOrNull(a.at) ?? '' })),
		from: orNull(v.from, readPeer),
		to: orNull(v.to, readPeer),
		at: textOrNull(v.at),
		claimedBy: orNull(v.claimedBy, readPeer),
		claimedAt: textOrNull(v.claimedAt),
		ownerStays: orNull(v.ownerStays, readPeer),
		ownerPassedAt: textOrNull(v.ownerPassedAt),
		appointmentEnded: orNull(v.appointmentEnded, (e) => ({ how: textOrNull(e.how) ?? '', at: textOrNull(e.at) ?? '' })),
		becameOwner: bool(v.becameOwner)
	};
}

export interface LastEvent {
	type: string;
	occurredAt: string;
	channel: string | null;
	direction: string | null;
	body: string | null;
	outcome: string | null;
	by: Actor;
	subject: string | null;
	data: Json;
}

export interface PersonRow {
	personKey: string;
	leadId: string;
	leadCollection: string;
	name: string;
	phone: string;
	email: string;
	postcode: string;
	address: string;
	source: string;
	sourceLabel: string;
	arrivedAt: string | null;
	owner: Owner | null;
	sales: SalesState;
	view: SalesView;
	isCustomer: boolean;
	lastEvent: LastEvent | null;
	handover: Handover | null;
	qualifiedBy: { uid: string; name: string; at: string } | null;
	reference: string | null;
	archive: { leadId: string; self: boolean; at: string; by: string | null; reason: string } | null;
	/** In a search's answer, the outside identifier that matched it. */
	found?: string | null;
}

export function readPersonRow(value: unknown): PersonRow {
	const v = fields(value);
	const str = (key: string) => textOrNull(v[key]) ?? '';
	return {
		personKey: str('personKey'),
		leadId: str('leadId'),
		leadCollection: textOrNull(v.leadCollection) ?? 'leads',
		name: str('name'),
		phone: str('phone'),
		email: str('email'),
		postcode: str('postcode'),
		address: str('address'),
		source: str('source'),
		sourceLabel: str('sourceLabel'),
		arrivedAt: textOrNull(v.arrivedAt),
		owner: isObject(v.owner) && textOrNull(v.owner.uid) ? readOwner(v.owner) : null,
		sales: readSalesState(v.sales),
		view: readSalesView(v.view),
		isCustomer: bool(v.isCustomer),
		lastEvent: orNull(v.lastEvent, (e) => ({
			type: textOrNull(e.type) ?? '',
			occurredAt: textOrNull(e.occurredAt) ?? '',
			channel: textOrNull(e.channel),
			direction: textOrNull(e.direction),
			body: textOrNull(e.body),
			outcome: textOrNull(e.outcome),
			by: readActor(e.by),
			subject: textOrNull(e.subject),
			data: fields(e.data)
		})),
		handover: isObject(v.handover) ? readHandover(v.handover) : null,
		qualifiedBy: orNull(v.qualifiedBy, (q) => ({ uid: textOrNull(q.uid) ?? '', name: textOrNull(q.name) ?? '', at: textOrNull(q.at) ?? '' })),
		reference: textOrNull(v.reference),
		archive: orNull(v.archive, (a) => ({
			leadId: textOrNull(a.leadId) ?? '',
			self: bool(a.self),
			at: textOrNull(a.at) ?? '',
			by: textOrNull(a.by),
			reason: textOrNull(a.reason) ?? ''
		})),
		found: textOrNull(v.found)
	};
}

export interface ContactStop {
	reason: string;
	at: string;
	leadId: string | null;
	how: string | null;
	note: string | null;
	by: { uid: string; name: string } | null;
	/** A stop that may never be lifted. */
	permanent?: boolean;
}

export interface ReplyWindow {
	channel: string;
	eventId: string;
	at: string;
	until: string;
}

export interface Person extends PersonRow {
	phones: string[];
	emails: string[];
	linkedLeads: { col: string; id: string; stage: string }[];
	customerIds: string[];
	jobs: unknown[];
	formAnswers: Json;
	whatsappWindowClosesAt: string | null;
	contactStopped: boolean;
	standingNote: string;
	contactStop: ContactStop | null;
	replyWindows: ReplyWindow[];
	/** Null when the website does not say. */
	canMessage: boolean | null;
	canAct: boolean;
	/** Null when the website does not say. */
	canHandOver: boolean | null;
	handoverTo: { uid: string; name: string }[];
	handoverProblem: string | null;
	/** `canRecordOutcome` is null when the website does not say. */
	appointment: { id: string; kind: string; at: string | null; canRecordOutcome: boolean | null } | null;
	appointmentProblem: string | null;
	survey: { at: string; kind: string; with: string; ownerPassesAt: string | null } | null;
	youAreSurveyor: boolean;
}

export function readPerson(value: unknown): Person {
	const v = fields(value);
	return {
		...readPersonRow(v),
		phones: texts(v.phones),
		emails: texts(v.emails),
		linkedLeads: list(v.linkedLeads, (l) => {
			const x = fields(l);
			return { col: textOrNull(x.col) ?? 'leads', id: textOrNull(x.id) ?? '', stage: textOrNull(x.stage) ?? '' };
		}),
		customerIds: texts(v.customerIds),
		jobs: Array.isArray(v.jobs) ? v.jobs : [],
		formAnswers: fields(v.formAnswers),
		whatsappWindowClosesAt: textOrNull(v.whatsappWindowClosesAt),
		contactStopped: bool(v.contactStopped),
		standingNote: textOrNull(v.standingNote) ?? '',
		contactStop: orNull(v.contactStop, (c) => ({
			reason: textOrNull(c.reason) ?? '',
			at: textOrNull(c.at) ?? '',
			leadId: textOrNull(c.leadId),
			how: textOrNull(c.how),
			note: textOrNull(c.note),
			by: orNull(c.by, readPeer),
			permanent: bool(c.permanent)
		})),
		replyWindows: list(v.replyWindows, (w) => {
			const x = fields(w);
			return { channel: textOrNull(x.channel) ?? '', eventId: textOrNull(x.eventId) ?? '', at: textOrNull(x.at) ?? '', until: textOrNull(x.until) ?? '' };
		}),
		canMessage: typeof v.canMessage === 'boolean' ? v.canMessage : null,
		canAct: bool(v.canAct),
		canHandOver: typeof v.canHandOver === 'boolean' ? v.canHandOver : null,
		handoverTo: list(v.handoverTo, (p) => readPeer(fields(p))),
		handoverProblem: textOrNull(v.handoverProblem),
		appointment: orNull(v.appointment, (a) => ({
			id: textOrNull(a.id) ?? '',
			kind: textOrNull(a.kind) ?? '',
			at: textOrNull(a.at),
			canRecordOutcome: typeof a.canRecordOutcome === 'boolean' ? a.canRecordOutcome : null
		})),
		appointmentProblem: textOrNull(v.appointmentProblem),
		survey: orNull(v.survey, (s) => ({
			at: textOrNull(s.at) ?? '',
			kind: textOrNull(s.kind) ?? '',
			with: textOrNull(s.with) ?? '',
			ownerPassesAt: textOrNull(s.ownerPassesAt)
		})),
		youAreSurveyor: bool(v.youAreSurveyor)
	};
}

/** The answer of every write on a person. */
export interface StateChange {
	sales: SalesState;
	view: SalesView;
	owner?: Owner | null;
	event?: SalesEvent;
	handover?: Handover;
	standingNote?: string;
	appointment?: unknown;
	followOns?: FollowOn[];
	replayed?: boolean;
}

/** Who was told of a recorded appointment outcome, and how that went. */
export interface FollowOn {
	key: string;
	status: 'done' | 'failed' | 'none' | string;
	text: string;
}

const readFollowOn = (value: unknown): FollowOn | null => {
	if (typeof value === 'string') return { key: '', status: 'none', text: value };
	const v = fields(value);
	const words = textOrNull(v.text);
	return words === null ? null : { key: textOrNull(v.key) ?? '', status: textOrNull(v.status) ?? 'none', text: words };
};

export function readStateChange(value: unknown): StateChange {
	const v = fields(value);
	const change: StateChange = { sales: readSalesState(v.sales), view: readSalesView(v.view) };
	if ('owner' in v) change.owner = isObject(v.owner) && textOrNull(v.owner.uid) ? readOwner(v.owner) : null;
	if (isObject(v.event)) change.event = readSalesEvent(v.event);
	if (isObject(v.handover)) change.handover = readHandover(v.handover);
	if (textOrNull(v.standingNote) !== null) change.standingNote = textOrNull(v.standingNote) ?? '';
	if ('appointment' in v) change.appointment = v.appointment;
	if (Array.isArray(v.followOns)) change.followOns = v.followOns.map(readFollowOn).filter((f): f is FollowOn => f !== null);
	if (v.replayed === true) change.replayed = true;
	return change;
}

export interface SalesJob {
	id: string;
	personKey: string;
	leadId: string;
	items: { label: string; qty: number; unitPrice: number }[];
	price: number;
	address: string;
	installStage: string;
	stageAt: string | null;
	createdAt: string | null;
	personName: string;
	customerId?: string;
	vantoryJobNumber?: string;
	vantoryStage?: string;
	vantoryWorkItemId?: string;
	fieldJobId?: string;
	fieldJobIds?: string[];
}

export function readSalesJob(value: unknown): SalesJob {
	const v = fields(value);
	const job: SalesJob = {
		id: textOrNull(v.id) ?? '',
		personKey: textOrNull(v.personKey) ?? '',
		leadId: textOrNull(v.leadId) ?? '',
		items: list(v.items, (i) => {
			const x = fields(i);
			return { label: textOrNull(x.label) ?? '', qty: num(x.qty), unitPrice: num(x.unitPrice) };
		}),
		price: num(v.price),
		address: textOrNull(v.address) ?? '',
		installStage: textOrNull(v.installStage) ?? 'deposit_survey',
		stageAt: textOrNull(v.stageAt),
		createdAt: textOrNull(v.createdAt),
		personName: textOrNull(v.personName) ?? ''
	};
	for (const key of ['customerId', 'vantoryJobNumber', 'vantoryStage', 'vantoryWorkItemId', 'fieldJobId'] as const) {
		const value = textOrNull(v[key]);
		if (value !== null) job[key] = value;
	}
	if (Array.isArray(v.fieldJobIds)) job.fieldJobIds = v.fieldJobIds.filter((id): id is string => typeof id === 'string' && id !== '');
	return job;
}

export interface Rep {
	uid: string;
	name: string;
	email: string;
	active: boolean;
	available: boolean;
	paused: boolean;
	pauseReason: string | null;
	weight: number;
}

export function readRep(value: unknown): Rep {
	const v = fields(value);
	return {
		uid: textOrNull(v.uid) ?? '',
		name: textOrNull(v.name) ?? '',
		email: textOrNull(v.email) ?? '',
		active: bool(v.active),
		available: bool(v.available),
		paused: bool(v.paused),
		pauseReason: textOrNull(v.pauseReason),
		weight: num(v.weight)
	};
}

export interface AppointmentRequest {
	id: string;
	personKey: string;
	leadId: string;
	name: string;
	phone: string;
	preferredAt: string | null;
	preferredText: string;
	kind: 'onsite' | 'virtual' | string;
	channel: string;
	status: 'pending' | 'confirmed' | 'declined' | string;
	createdAt: string | null;
	by: Actor;
	handledBy: string | null;
	handledAt: string | null;
	bookedAt: string | null;
}

export function readAppointmentRequest(value: unknown): AppointmentRequest {
	const v = fields(value);
	return {
		id: textOrNull(v.id) ?? '',
		personKey: textOrNull(v.personKey) ?? '',
		leadId: textOrNull(v.leadId) ?? '',
		name: textOrNull(v.name) ?? '',
		phone: textOrNull(v.phone) ?? '',
		preferredAt: textOrNull(v.preferredAt),
		preferredText: textOrNull(v.preferredText) ?? '',
		kind: textOrNull(v.kind) ?? 'onsite',
		channel: textOrNull(v.channel) ?? '',
		status: textOrNull(v.status) ?? 'pending',
		createdAt: textOrNull(v.createdAt),
		by: readActor(v.by),
		handledBy: textOrNull(v.handledBy),
		handledAt: textOrNull(v.handledAt),
		bookedAt: textOrNull(v.bookedAt)
	};
}

export interface MessageTemplate {
	id: string;
	name: string;
	channel: 'sms' | 'whatsapp' | 'email' | string;
	subject: string | null;
	body: string;
	approvedWhatsApp: boolean;
	contentSid: string | null;
	resolved: string | null;
}

export const TEMPLATE_PLACEHOLDERS = [
	'first_name',
	'rep_name',
	'postcode',
	'keep_open_link',
	'source',
	'enquired_at',
	'survey_date',
	'survey_time',
	'survey_kind',
	'quote_price'
] as const;

export function readMessageTemplate(value: unknown): MessageTemplate {
	const v = fields(value);
	return {
		id: textOrNull(v.id) ?? '',
		name: textOrNull(v.name) ?? '',
		channel: textOrNull(v.channel) ?? 'sms',
		subject: textOrNull(v.subject),
		body: textOrNull(v.body) ?? '',
		approvedWhatsApp: bool(v.approvedWhatsApp),
		contentSid: textOrNull(v.contentSid),
		resolved: textOrNull(v.resolved)
	};
}

export type CallWho =
	| { kind: 'person'; key: string; name: string }
	| { kind: 'line'; key: string; name: string; extension: string | null }
	| { kind: 'rang'; lines: string[] }
	| { kind: 'nobody' };

export interface CallLogRow {
	id: string;
	at: string;
	way: 'in' | 'out' | 'internal' | string;
	outcome: string;
	answered: boolean;
	seconds: number;
	numberKey: string | null;
	who: CallWho;
	number: string;
	numberText: string;
	lead: { id: string; name: string; stage: string | null; status: string | null } | null;
	hasSummary: boolean;
	contactStop: boolean;
	returned: { at: string; how: string } | null;
	ended: string;
	whoText: string;
}

function readCallWho(value: unknown): CallWho {
	const v = fields(value);
	if (v.kind === 'person') return { kind: 'person', key: textOrNull(v.key) ?? '', name: textOrNull(v.name) ?? '' };
	if (v.kind === 'line') return { kind: 'line', key: textOrNull(v.key) ?? '', name: textOrNull(v.name) ?? '', extension: textOrNull(v.extension) };
	if (v.kind === 'rang') return { kind: 'rang', lines: texts(v.lines) };
	return { kind: 'nobody' };
}

export function readCallLogRow(value: unknown): CallLogRow {
	const v = fields(value);
	return {
		id: textOrNull(v.id) ?? '',
		at: textOrNull(v.at) ?? '',
		way: textOrNull(v.way) ?? 'in',
		outcome: textOrNull(v.outcome) ?? '',
		answered: bool(v.answered),
		seconds: num(v.seconds),
		numberKey: textOrNull(v.numberKey),
		who: readCallWho(v.who),
		number: textOrNull(v.number) ?? '',
		numberText: textOrNull(v.numberText) ?? '',
		lead: orNull(v.lead, (l) => ({ id: textOrNull(l.id) ?? '', name: textOrNull(l.name) ?? '', stage: textOrNull(l.stage), status: textOrNull(l.status) })),
		hasSummary: bool(v.hasSummary),
		contactStop: bool(v.contactStop),
		returned: orNull(v.returned, (r) => ({ at: textOrNull(r.at) ?? '', how: textOrNull(r.how) ?? '' })),
		ended: textOrNull(v.ended) ?? '',
		whoText: textOrNull(v.whoText) ?? ''
	};
}

export interface PersonFile {
	id: string;
	personKey: string;
	leadId: string | null;
	propertyKey: string | null;
	kind: 'plan' | 'photo' | 'document' | 'quote' | 'report' | string;
	name: string;
	contentType: string;
	size: number;
	url: string;
	createdAt: string | null;
	createdBy: string | null;
	source: { kind: 'survey' | string; id: string; name: string } | null;
}

export function readPersonFile(value: unknown): PersonFile {
	const v = fields(value);
	return {
		id: textOrNull(v.id) ?? '',
		personKey: textOrNull(v.personKey) ?? '',
		leadId: textOrNull(v.leadId),
		propertyKey: textOrNull(v.propertyKey),
		kind: textOrNull(v.kind) ?? 'document',
		name: textOrNull(v.name) ?? '',
		contentType: textOrNull(v.contentType) ?? '',
		size: num(v.size),
		url: textOrNull(v.url) ?? '',
		createdAt: textOrNull(v.createdAt),
		createdBy: textOrNull(v.createdBy),
		source: orNull(v.source, (s) => ({ kind: textOrNull(s.kind) ?? '', id: textOrNull(s.id) ?? '', name: textOrNull(s.name) ?? '' }))
	};
}

export interface WorkingHours {
	/** Weekday numbers, 0 = Sunday. */
	days: number[];
	/** Minutes after UK midnight. */
	startMinute: number;
	endMinute: number;
}

export interface CallingRules extends WorkingHours {
	retryGapHours: number;
	attemptCap: number;
	/** "Mon–Fri 09:00–18:00" */
	hours: string;
}

export function readCallingRules(value: unknown): CallingRules {
	const v = fields(value);
	return {
		days: list(v.days, num),
		startMinute: num(v.startMinute),
		endMinute: num(v.endMinute),
		retryGapHours: num(v.retryGapHours),
		attemptCap: num(v.attemptCap),
		hours: textOrNull(v.hours) ?? ''
	};
}

/** The address and postcode, letters and digits only, lower case, joined by "|". */
export function propertyKey(address: string, postcode: string): string {
	const squash = (s: string) => s.toLowerCase().replace(/[^\p{L}\p{N}]/gu, '');
	return `${squash(address)}|${squash(postcode)}`;
}
