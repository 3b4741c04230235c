// The user's own diary from the document store, as calendar items: what
// the calendar shows when the company's website does not serve one.

import type { CloudTimestamp } from '$lib/cloud/port';
import { endOf, type ScheduleItem, type Status } from './schedule';
import { text, type Json } from '$lib/records/read';

export const DIARY_COLLECTION = 'calendar_events';
/** How far back and ahead the diary is followed. */
export const DIARY_DAYS_BACK = 30;
export const DIARY_DAYS_AHEAD = 60;

export interface DiaryType {
	name: string;
	colour: string;
	/** Minutes; 0 marks a moment (a deadline, a reminder). */
	minutes: number;
}

export const DIARY_TYPES: Record<string, DiaryType> = {
	job: { name: 'Job', colour: '#3B82F6', minutes: 240 },
	site_visit: { name: 'Site Visit', colour: '#F59E0B', minutes: 60 },
	consultation: { name: 'Consultation', colour: '#8B5CF6', minutes: 30 },
	follow_up: { name: 'Follow-up', colour: '#10B981', minutes: 15 },
	inspection: { name: 'Inspection', colour: '#EC4899', minutes: 90 },
	installation: { name: 'Installation', colour: '#EF4444', minutes: 240 },
	meeting: { name: 'Meeting', colour: '#6B7280', minutes: 60 },
	call: { name: 'Call', colour: '#14B8A6', minutes: 15 },
	internal: { name: 'Internal', colour: '#64748B', minutes: 60 },
	training: { name: 'Training', colour: '#A855F7', minutes: 120 },
	conference: { name: 'Conference', colour: '#0EA5E9', minutes: 60 },
	deadline: { name: 'Deadline', colour: '#DC2626', minutes: 0 },
	email_reminder: { name: 'Email Reminder', colour: '#06B6D4', minutes: 0 },
	other: { name: 'Other', colour: '#78716C', minutes: 30 }
};

const STATUS_BY_DIARY: Record<string, Status> = {
	scheduled: 'pending',
	confirmed: 'pending',
	in_progress: 'in_progress',
	completed: 'completed',
	cancelled: 'cancelled',
	no_show: 'missed'
};

/** Milliseconds of a stored time: a store timestamp, a date, an ISO text or a number. */
export function storedTime(v: unknown): number | null {
	if (v && typeof v === 'object' && typeof (v as CloudTimestamp).toMillis === 'function') return (v as CloudTimestamp).toMillis();
	if (v instanceof Date) return v.getTime();
	const ms = typeof v === 'number' ? v : typeof v === 'string' && v ? Date.parse(v) : NaN;
	return Number.isFinite(ms) ? ms : null;
}

/** A diary event as an item, or null when its start does not read. */
export function diaryItem(id: string, event: Json): ScheduleItem | null {
	const start = storedTime(event.startTime);
	if (start === null) return null;
	const typeKey = text(event.eventType) in DIARY_TYPES ? text(event.eventType) : 'other';
	const type = DIARY_TYPES[typeKey];
	const ownEnd = storedTime(event.endTime);
	const end = ownEnd !== null && ownEnd > start ? ownEnd : endOf(start, type.minutes > 0 ? start + type.minutes * 60_000 : null);
	const status = STATUS_BY_DIARY[text(event.status) || text(event.eventStatus) || 'scheduled'] ?? 'pending';
	const uid = text(event.subcontractorId) || text(event.assignedTo);
	const name = text(event.subcontractorName) || text(event.assignedToName);
	const jobId = text(event.jobId);
	return {
		id: `diary:${id}`,
		source: 'other',
		type: `diary_${typeKey}`,
		title: text(event.title) || text(event.customerName) || type.name,
		start,
		end,
		allDay: event.allDay === true,
		status,
		statusDetail: '',
		withPeople: uid || name ? [{ uid: uid || null, name: name || null }] : [],
		owner: null,
		lead: null,
		job: jobId ? { id: jobId, number: text(event.jobTitle) } : null,
		customer: text(event.customerName),
		phone: text(event.customerPhone),
		email: '',
		address: text(event.customerAddress) || text(event.location),
		postcode: '',
		label: text(event.jobTitle),
		number: '',
		note: text(event.description),
		warnings: [],
		kind: { label: type.name, colour: type.colour }
	};
}
