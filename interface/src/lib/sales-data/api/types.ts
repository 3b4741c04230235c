// What every sales back end offers: the live website client, the cached API
// in front of it, and the sample back end all answer these operations with
// the same records.

import type { AppointmentRequest, CallingRules, MessageTemplate, Person, PersonFile, PersonRow, Rep, SalesEvent, SalesJob, StateChange } from '../records';
import type { PeopleQuery } from '../vocabulary';
import { type Json } from '$lib/records/read';

export interface PeoplePage {
	rows: PersonRow[];
	nextCursor: string | null;
	counts: Record<string, number>;
	archivedMatches?: number;
}

export interface TimelinePage {
	events: SalesEvent[];
	nextBefore: string | null;
}

export interface TimelineQuery {
	channel?: string;
	before?: string;
	limit?: number;
}

export interface CallHoldRow {
	leadId: string;
	reason: string;
	label: string;
	until: string | null;
}

export interface CallingPreview {
	callable: string[];
	held: CallHoldRow[];
}

export interface CallingSession {
	sessionId: string;
	ringing: string;
	queued: number;
	simulated: boolean;
}

export interface FileDescription {
	kind: string;
	name: string;
	contentType: string;
	size: number;
	source?: { kind: string; id: string; name: string } | null;
}

export interface Changes {
	now: string;
	personKeys: string[];
	more: boolean;
}

/** The caller's idempotency key for a keyed write; a fresh one is made when none is given. */
export interface Keyed {
	idempotencyKey?: string;
}

export type Progress = (sent: number, size: number) => void;

export interface SalesBackend {
	readonly mode: 'live' | 'fixtures';
	people(query?: PeopleQuery): Promise<PeoplePage>;
	person(key: string): Promise<Person>;
	timeline(key: string, query?: TimelineQuery): Promise<TimelinePage>;
	sendMessage(key: string, body: Json): Promise<StateChange>;
	recordOutcome(key: string, body: Json, o?: Keyed): Promise<StateChange>;
	setStage(key: string, body: Json, o?: Keyed): Promise<StateChange>;
	setNextStep(key: string, step: Json | null, o?: Keyed): Promise<StateChange>;
	dismiss(key: string, body: Json): Promise<StateChange>;
	keepOpen(key: string): Promise<StateChange>;
	giveBack(key: string): Promise<StateChange>;
	claim(key: string): Promise<StateChange>;
	report(key: string, body: Json, o?: Keyed): Promise<StateChange>;
	removeReport(key: string, eventId: string): Promise<StateChange>;
	archive(key: string, body: Json, o?: Keyed): Promise<StateChange>;
	reactivate(key: string, o?: Keyed): Promise<StateChange>;
	callActions(key: string, callId: string): Promise<Json>;
	suggestCallActions(key: string, callId: string, o?: Keyed): Promise<Json>;
	decideCallAction(key: string, callId: string, actionId: string, body: Json, o?: Keyed): Promise<Json>;
	callWithGoTo(key: string, o?: Keyed): Promise<Json>;
	saveStandingNote(key: string, text: string, o?: Keyed): Promise<StateChange>;
	setOwner(key: string, body: { uid: string | null; note?: string }, o?: Keyed): Promise<StateChange>;
	handover(key: string, body: Json, o?: Keyed): Promise<StateChange>;
	handoverPool(): Promise<{ rows: Json[] }>;
	takeFromPool(leadId: string, o?: Keyed): Promise<StateChange>;
	surveys(): Promise<{ rows: Json[]; count: number }>;
	appointmentOutcome(key: string, body: Json, o?: Keyed): Promise<StateChange>;
	retryAppointmentOutcome(key: string, o?: Keyed): Promise<StateChange>;
	contactStop(key: string, body: Json): Promise<StateChange>;
	undo(key: string, eventId: string): Promise<StateChange>;
	newEnquiry(key: string, body: Json, o?: Keyed): Promise<StateChange>;
	generateDocument(key: string, body: Json): Promise<Json>;
	emailBody(key: string, eventId: string): Promise<Json>;
	sendBulk(body: { templateId: string; channel: string; personKeys: string[] }): Promise<Json>;
	noteAudience(key: string): Promise<Json>;
	resendContactEmail(key: string, messageId: string): Promise<Json>;
	personJobs(key: string): Promise<{ jobs: Json[] }>;
	files(key: string): Promise<{ files: PersonFile[] }>;
	uploadFile(key: string, description: FileDescription, bytes: Uint8Array, progress?: Progress): Promise<PersonFile>;
	deleteFile(key: string, fileId: string): Promise<void>;
	changes(since: string): Promise<Changes>;
	needsYou(view: 'mine' | 'everyone' | 'sales'): Promise<Json>;
	search(q: string): Promise<Json>;
	personForLead(leadId: string): Promise<{ personKey: string }>;
	templates(channel?: string, personKey?: string): Promise<{ templates: MessageTemplate[] }>;
	appointmentRequests(status: 'pending' | 'all'): Promise<{ requests: AppointmentRequest[] }>;
	confirmAppointmentRequest(id: string, body: Json & { idempotencyKey?: string }): Promise<StateChange>;
	declineAppointmentRequest(id: string, body: Json & { idempotencyKey?: string }): Promise<StateChange>;
	callingRules(): Promise<CallingRules>;
	previewCalling(leadIds: string[]): Promise<CallingPreview>;
	startCalling(leadIds: string[], autoNext: boolean): Promise<CallingSession>;
	placeCall(key: string, number: string): Promise<Json>;
	analytics(range: string, uid?: string): Promise<Json>;
	reps(): Promise<{ reps: Rep[] }>;
	updateRep(uid: string, patch: Json): Promise<void>;
	repActivity(uid: string, before?: string): Promise<Json>;
	calls(filter?: Json): Promise<Json>;
	callNumber(id: string): Promise<Json>;
	automations(): Promise<Json>;
	createRule(rule: Json): Promise<Json>;
	updateRule(id: string, rule: Json): Promise<Json>;
	simulate(body: Json): Promise<{ timeline: Json[] }>;
	automationRuns(ruleId?: string, limit?: number): Promise<{ runs: Json[] }>;
	createTemplate(template: Json): Promise<Json>;
	updateTemplate(id: string, template: Json): Promise<Json>;
	jobs(stage?: string): Promise<{ jobs: SalesJob[] }>;
	updateJob(id: string, patch: { installStage: string }): Promise<SalesJob>;
}
