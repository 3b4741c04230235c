// The words of the sales model: every key the sales API sends, in display
// order, with the text each shows. Unknown keys show as themselves.

import { ukDateKey, ukFields, ukInstant } from '$lib/time/uk-time';

interface Word<K extends string> {
	key: K;
	label: string;
}

const labelIn = <K extends string>(table: readonly Word<K>[], key: string): string => table.find((w) => w.key === key)?.label ?? key;

export type Colour = 'blue' | 'purple' | 'teal' | 'amber' | 'emerald' | 'slate' | 'red' | 'stone' | 'gray' | 'sky';

export const STAGES = [
	{ key: 'new', label: 'New', colour: 'blue' },
	{ key: 'connected', label: 'Connected', colour: 'purple' },
	{ key: 'survey_booked', label: 'Survey booked', colour: 'teal' },
	{ key: 'quoted', label: 'Quoted', colour: 'amber' },
	{ key: 'won', label: 'Won', colour: 'emerald' },
	{ key: 'no_response', label: 'No response', colour: 'slate' },
	{ key: 'lost', label: 'Lost', colour: 'red' },
	{ key: 'cancelled', label: 'Cancelled', colour: 'stone' },
	{ key: 'sold_on', label: 'Sold on', colour: 'gray' }
] as const satisfies readonly (Word<string> & { colour: Colour })[];
export type Stage = (typeof STAGES)[number]['key'];
/** What the stage write accepts besides the stages: back to `new`. */
export type StageWrite = Stage | 'reopen';

export const OPEN_STAGES: readonly Stage[] = ['new', 'connected', 'survey_booked', 'quoted'];
export const STAGE_FILTER_ORDER: readonly Stage[] = ['new', 'connected', 'survey_booked', 'quoted', 'won', 'lost', 'no_response', 'cancelled'];
export const isOpenStage = (stage: string) => (OPEN_STAGES as readonly string[]).includes(stage);
export const stageLabel = (stage: string) => labelIn(STAGES, stage);

export const CLOSED_REASONS = [
	{ key: 'not_interested', label: 'Not interested' },
	{ key: 'went_elsewhere', label: 'Went elsewhere' },
	{ key: 'too_expensive', label: 'Too expensive' },
	{ key: 'not_suitable', label: 'Not suitable' },
	{ key: 'not_homeowner', label: 'Not the homeowner' },
	{ key: 'roof_unsuitable', label: 'Roof unsuitable' },
	{ key: 'wrong_number', label: 'Wrong number' },
	{ key: 'other', label: 'Other' }
] as const;
export type ClosedReason = (typeof CLOSED_REASONS)[number]['key'];
export const closedReasonLabel = (reason: string) => labelIn(CLOSED_REASONS, reason);

/** "Lost: roof unsuitable"; an unknown reason key shows unchanged. */
export function stageWithReason(stage: string, reason?: string | null): string {
	if (!reason) return stageLabel(stage);
	const known = CLOSED_REASONS.some((r) => r.key === reason);
	return `${stageLabel(stage)}: ${known ? closedReasonLabel(reason).toLowerCase() : reason}`;
}

export const CONTACT_STATUSES = [
	{ key: 'not_tried', label: 'Not tried yet', chip: 'Not tried yet' },
	{ key: 'no_answer', label: 'Called no answer', chip: 'Called, no answer' },
	{ key: 'voicemail', label: 'Left a voicemail', chip: 'Left a voicemail' },
	{ key: 'texted', label: 'Texted no reply', chip: 'Texted, no reply' },
	{ key: 'emailed', label: 'Emailed no reply', chip: 'Emailed, no reply' },
	{ key: 'replied', label: 'Replied or spoken to', chip: 'Replied or spoken to' }
] as const;
export type ContactStatus = (typeof CONTACT_STATUSES)[number]['key'];

export const ENQUIRED_FILTERS = [
	{ key: 'today', label: 'Today', chip: 'Enquired today', bound: 'after', days: 0 },
	{ key: 'last3', label: 'Last 3 days', chip: 'Enquired in the last 3 days', bound: 'after', days: 2 },
	{ key: 'last7', label: 'Last 7 days', chip: 'Enquired in the last 7 days', bound: 'after', days: 6 },
	{ key: 'last30', label: 'Last 30 days', chip: 'Enquired in the last 30 days', bound: 'after', days: 29 },
	{ key: 'over3', label: '3+ days ago', chip: 'Enquired 3+ days ago', bound: 'before', days: 3 },
	{ key: 'over7', label: '7+ days ago', chip: 'Enquired 7+ days ago', bound: 'before', days: 7 },
	{ key: 'over30', label: '30+ days ago', chip: 'Enquired 30+ days ago', bound: 'before', days: 30 }
] as const;
export type EnquiredFilter = (typeof ENQUIRED_FILTERS)[number]['key'];

/**
 * The arrival bound an enquired filter sends: today's UK date minus N days.
 * The date is taken at 12:00 UK time, so stepping whole days never crosses
 * a clock change into the wrong day.
 */
export function enquiredBound(filter: string, now: number): { arrivedOnOrAfter?: string; arrivedOnOrBefore?: string } {
	const row = ENQUIRED_FILTERS.find((f) => f.key === filter);
	if (!row) return {};
	const today = ukFields(now);
	const noon = ukInstant(today.year, today.month, today.day, 12);
	const key = ukDateKey(noon - row.days * 86_400_000);
	return row.bound === 'after' ? { arrivedOnOrAfter: key } : { arrivedOnOrBefore: key };
}

export const NEXT_STEP_FILTERS = [
	{ key: 'overdue', label: 'Overdue', chip: 'Next step overdue' },
	{ key: 'today', label: 'Due today', chip: 'Next step due today' },
	{ key: 'none', label: 'None set', chip: 'No next step set' }
] as const;

export const NEEDS_YOU_GROUPS = [
	{ key: 'appointment_requests', label: 'Appointment requests' },
	{ key: 'missed_and_waiting', label: 'Missed and waiting' },
	{ key: 'overdue', label: 'Overdue' },
	{ key: 'new', label: 'New leads' },
	{ key: 'expiring', label: 'Expiring' },
	{ key: 'due_today', label: 'Due today' }
] as const;
export type NeedsYouGroup = (typeof NEEDS_YOU_GROUPS)[number]['key'];

export const INSTALL_STAGES = [
	{ key: 'deposit_survey', label: 'Deposit & tech survey' },
	{ key: 'book_install', label: 'Book install' },
	{ key: 'install_booked', label: 'Install booked' },
	{ key: 'installed', label: 'Installed' },
	{ key: 'check_install', label: 'Check install' },
	{ key: 'certification', label: 'Certification' },
	{ key: 'complete', label: 'Install complete' }
] as const;
export const installStageLabel = (stage: string) => labelIn(INSTALL_STAGES, stage);

export const INTENTS = [
	{ key: 'hot', label: 'Hot', colour: 'red' },
	{ key: 'warm', label: 'Warm', colour: 'amber' },
	{ key: 'cold', label: 'Cold', colour: 'sky' }
] as const;
export type Intent = (typeof INTENTS)[number]['key'];

export const CHANNELS = [
	{ key: 'call', label: 'Phone' },
	{ key: 'sms', label: 'Text' },
	{ key: 'whatsapp', label: 'WhatsApp' },
	{ key: 'email', label: 'Email' },
	{ key: 'web', label: 'Website' },
	{ key: 'vantory', label: 'Vantory' },
	{ key: 'app', label: 'App' }
] as const;
export type Channel = (typeof CHANNELS)[number]['key'];
export const channelLabel = (channel: string) => labelIn(CHANNELS, channel);

export const NEXT_STEP_KINDS = [
	{ key: 'call', label: 'Call' },
	{ key: 'text', label: 'Text' },
	{ key: 'whatsapp', label: 'WhatsApp' },
	{ key: 'email', label: 'Email' },
	{ key: 'survey', label: 'Survey' }
] as const;
export type NextStepKind = (typeof NEXT_STEP_KINDS)[number]['key'];
export const nextStepKindLabel = (kind: string) => labelIn(NEXT_STEP_KINDS, kind);

export const CALL_OUTCOMES = [
	{ key: 'answered', label: 'answered' },
	{ key: 'no_answer', label: 'no answer' },
	{ key: 'voicemail', label: 'voicemail' },
	{ key: 'busy', label: 'busy' },
	{ key: 'failed', label: "didn't connect" },
	{ key: 'cancelled', label: 'cancelled' }
] as const;
/** The outcome word of an unanswered call, or null for an unknown outcome. */
export const callOutcomeWord = (outcome: string | null | undefined): string | null =>
	CALL_OUTCOMES.find((o) => o.key === outcome && o.key !== 'answered')?.label ?? null;

export const EVENT_TYPES = [
	'lead.arrived',
	'call.out',
	'call.in',
	'call.missed',
	'message.out',
	'message.in',
	'note',
	'stage.set',
	'next_step.set',
	'owner.set',
	'handover',
	'survey.booked',
	'survey.outcome',
	'quote.sent',
	'item.dismissed',
	'keep_open',
	'contact_stop',
	'assistant.action',
	'automation.would_send',
	'vantory.stage'
] as const;
export type EventType = (typeof EVENT_TYPES)[number];
export const isRepActivity = (type: string) => type === 'call.out' || type === 'call.in' || type === 'message.out';
/** The events that alone become a person's `lastEvent`. */
export const isContactEvent = (type: string) =>
	type === 'message.in' || type === 'message.out' || type.startsWith('call.') || type === 'lead.arrived' || type === 'vantory.stage';

export const ACTOR_KINDS = ['person', 'automation', 'assistant', 'vantory', 'customer', 'system'] as const;
export type ActorKind = (typeof ACTOR_KINDS)[number];

export const ARCHIVE_REASONS = [
	{ key: 'duplicate', label: 'Duplicate' },
	{ key: 'spam', label: 'Spam or test' },
	{ key: 'wrong_number', label: 'Wrong number' },
	{ key: 'not_interested', label: 'Not interested' },
	{ key: 'other', label: 'Other' }
] as const;
export const archiveReasonLabel = (reason: string) => labelIn(ARCHIVE_REASONS, reason);

export const CONTACT_STOP_WAYS = [
	{ key: 'call', label: 'On a call', running: 'on a call' },
	{ key: 'text', label: 'By text', running: 'by text' },
	{ key: 'email', label: 'By email', running: 'by email' },
	{ key: 'in_person', label: 'In person', running: 'in person' },
	{ key: 'other', label: 'Other', running: '' }
] as const;
export const contactStopWayLabel = (how: string) => labelIn(CONTACT_STOP_WAYS, how);

const STAFF_ROLES = [
	{ key: 'super_admin', label: 'super admin' },
	{ key: 'admin', label: 'admin' },
	{ key: 'manager', label: 'manager' },
	{ key: 'staff', label: 'staff' },
	{ key: 'sales', label: 'sales' }
] as const;
export const staffRoleText = (role: string) => STAFF_ROLES.find((r) => r.key === role)?.label ?? role.replaceAll('_', ' ');

/** The people list's filter object. */
export interface PeopleQuery {
	filter?: 'open' | 'customers' | 'all';
	owner?: 'mine' | 'none' | 'all';
	ownerUid?: string;
	source?: string;
	stage?: string;
	stages?: string[];
	contact?: string[];
	nextStep?: string;
	arrivedOnOrAfter?: string;
	arrivedOnOrBefore?: string;
	contactStopped?: boolean;
	includeArchived?: boolean;
	channel?: string;
	q?: string;
	cursor?: string;
	limit?: number;
}

/** The query as the people list sends it: flags as 1, lists comma-joined, empty ones left out. */
export function sentPeopleQuery(query: PeopleQuery): Record<string, string | number> {
	const sent: Record<string, string | number> = {};
	for (const [key, value] of Object.entries(query)) {
		if (value === undefined || value === null) continue;
		if (key === 'includeArchived' || key === 'contactStopped') {
			if (value === true) sent[key] = 1;
		} else if (Array.isArray(value)) {
			if (value.length) sent[key] = value.join(',');
		} else sent[key] = value as string | number;
	}
	return sent;
}
