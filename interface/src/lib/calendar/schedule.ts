// The schedule as the website sends it: items, time off and the range that
// holds them, read leniently (a newer website never blanks the screen) and
// dropping only what cannot be placed on a calendar.

import { instantOf } from '$lib/time/uk-dates';
import { fields, isObject, texts, written } from '$lib/records/read';

/** A timed item shorter than this (or ending before it starts) is given this length. */
export const DEFAULT_LENGTH_MS = 30 * 60_000;

export const SOURCES = ['survey', 'install', 'visit', 'booking', 'todo', 'other'] as const;
export type Source = (typeof SOURCES)[number];

export const SOURCE_LABELS: Record<Exclude<Source, 'other'>, string> = {
	survey: 'Surveys',
	install: 'Installs',
	visit: 'Site visits',
	booking: 'Office bookings',
	todo: 'To-dos'
};

export const STATUSES = {
	pending: { label: 'Booked', stripe: '#ffc107' },
	in_progress: { label: 'In progress', stripe: '#2196f3' },
	outcome_needed: { label: 'Outcome needed', stripe: '#dc2626' },
	completed: { label: 'Done', stripe: '#22c55e' },
	missed: { label: 'Missed', stripe: '#6b7280' },
	cancelled: { label: 'Cancelled', stripe: '#9ca3af' }
} as const;
export type Status = keyof typeof STATUSES;

export interface Kind {
	label: string;
	colour: string;
}

const KINDS_BY_TYPE: Record<string, Kind> = {
	video_survey: { label: 'Video survey', colour: '#5bc0de' },
	virtual_survey: { label: 'Virtual survey', colour: '#5bc0de' },
	phone_survey: { label: 'Phone survey', colour: '#6fa8dc' },
	home_survey: { label: 'Home survey', colour: '#e8bb6f' },
	solar_install: { label: 'Solar install', colour: '#a090ed' },
	heat_pump_install: { label: 'Heat pump install', colour: '#e8df72' },
	hybrid_heat_pump_install: { label: 'Hybrid heat pump install', colour: '#76fade' },
	storage_heater_install: { label: 'Storage heater install', colour: '#fddba0' },
	dmev_install: { label: 'Extract fan install', colour: '#b38eb1' },
	ventilation_install: { label: 'Ventilation install', colour: '#a061f6' },
	loft_install: { label: 'Loft insulation', colour: '#854f54' },
	ev_charger_install: { label: 'EV charger install', colour: '#6ed7f3' },
	air_conditioning_install: { label: 'Air conditioning install', colour: '#f59d0b' },
	site_visit: { label: 'Site visit', colour: '#9fc5a8' },
	office_booking: { label: 'Office booking', colour: '#c3cad6' },
	todo: { label: 'To-do', colour: '#f6e7a1' }
};

const KINDS_BY_SOURCE: Record<Source, Kind> = {
	survey: { label: 'Survey', colour: '#5bc0de' },
	install: { label: 'Install', colour: '#a090ed' },
	visit: KINDS_BY_TYPE.site_visit,
	booking: KINDS_BY_TYPE.office_booking,
	todo: KINDS_BY_TYPE.todo,
	other: { label: 'Event', colour: '#c3cad6' }
};

export const ALL_KINDS: readonly Kind[] = [...Object.values(KINDS_BY_TYPE), KINDS_BY_SOURCE.survey, KINDS_BY_SOURCE.install, KINDS_BY_SOURCE.other];

export interface Person {
	uid: string | null;
	name: string | null;
}

export interface ScheduleItem {
	id: string;
	source: Source;
	type: string;
	title: string;
	/** Milliseconds; `end` is always after `start`. */
	start: number;
	end: number;
	allDay: boolean;
	status: Status;
	statusDetail: string;
	withPeople: Person[];
	owner: Person | null;
	lead: { id: string; personKey: string } | null;
	job: { id: string; number: string } | null;
	customer: string;
	phone: string;
	email: string;
	address: string;
	postcode: string;
	label: string;
	number: string;
	note: string;
	warnings: string[];
	/** The diary names its own kinds; website items take theirs from the tables. */
	kind: Kind;
}

export interface TimeOff {
	id: string;
	uid: string;
	name: string;
	start: number;
	end: number;
	allDay: boolean;
	reason: string;
	repeat: 'weekly' | 'none';
}

export interface UntimedSurvey {
	leadId: string;
	personKey: string;
	name: string;
	owner: string;
	bookedAt: string | null;
}

export interface ScheduleRange {
	from: string;
	to: string;
	items: ScheduleItem[];
	blocks: TimeOff[];
	failed: Source[];
	blocksFailed: boolean;
	/** Null when the website could not read them. */
	untimed: UntimedSurvey[] | null;
	readAt: number;
	caps: { me: string; sources: Source[]; salesOn: boolean };
}

export const kindOf = (type: string, source: Source): Kind => KINDS_BY_TYPE[type] ?? KINDS_BY_SOURCE[source];

const readSource = (v: unknown): Source => ((SOURCES as readonly unknown[]).includes(v) ? (v as Source) : 'other');
export const readStatus = (v: unknown): Status => (typeof v === 'string' && v in STATUSES ? (v as Status) : 'pending');

function readPerson(v: unknown): Person | null {
	const p = fields(v);
	const uid = written(p.uid) || null;
	const name = written(p.name) || null;
	return uid || name ? { uid, name } : null;
}

/** The end of an item: its own when after the start, else start + 30 minutes. */
export const endOf = (start: number, end: number | null) => (end !== null && end > start ? end : start + DEFAULT_LENGTH_MS);

/** An item, or null when it has no id or no readable start. */
export function readItem(value: unknown): ScheduleItem | null {
	const v = fields(value);
	const id = written(v.id);
	const start = instantOf(written(v.startAt));
	if (!id || start === null) return null;
	const source = readSource(v.source);
	const type = written(v.type);
	const lead = isObject(v.lead) && written(v.lead.id) ? { id: written(v.lead.id), personKey: written(v.lead.personKey) } : null;
	const job = isObject(v.job) && written(v.job.id) ? { id: written(v.job.id), number: written(v.job.number) } : null;
	return {
		id,
		source,
		type,
		title: written(v.title),
		start,
		end: endOf(start, instantOf(written(v.endAt))),
		allDay: v.allDay === true,
		status: readStatus(v.status),
		statusDetail: written(v.statusDetail),
		withPeople: (Array.isArray(v.withPeople) ? v.withPeople : []).map(readPerson).filter((p): p is Person => p !== null),
		owner: readPerson(v.owner),
		lead,
		job,
		customer: written(v.customer),
		phone: written(v.phone),
		email: written(v.email),
		address: written(v.address),
		postcode: written(v.postcode),
		label: written(v.label),
		number: written(v.number),
		note: written(v.note),
		warnings: texts(v.warnings),
		kind: kindOf(type, source)
	};
}

/** Time off, or null when its times do not read or it ends before it starts. */
export function readTimeOff(value: unknown): TimeOff | null {
	const v = fields(value);
	const start = instantOf(written(v.startAt));
	const end = instantOf(written(v.endAt));
	if (start === null || end === null || end <= start) return null;
	return {
		id: written(v.id),
		uid: written(v.uid),
		name: written(v.name),
		start,
		end,
		allDay: v.allDay === true,
		reason: written(v.reason),
		repeat: v.repeat === 'weekly' ? 'weekly' : 'none'
	};
}

function readUntimed(value: unknown): UntimedSurvey {
	const v = fields(value);
	return { leadId: written(v.leadId), personKey: written(v.personKey), name: written(v.name), owner: written(v.owner), bookedAt: written(v.bookedAt) };
}

const rows = <T>(v: unknown, read: (x: unknown) => T | null): T[] => (Array.isArray(v) ? v : []).map(read).filter((x): x is T => x !== null);

export function readRange(value: unknown, now: number): ScheduleRange {
	const v = fields(value);
	const caps = fields(v.caps);
	return {
		from: written(v.from),
		to: written(v.to),
		items: rows(v.items, readItem),
		blocks: rows(v.blocks, readTimeOff),
		failed: texts(v.failed)
			.map(readSource)
			.filter((s) => s !== 'other'),
		blocksFailed: v.blocksFailed === true,
		untimed: Array.isArray(v.untimed) ? v.untimed.map(readUntimed) : null,
		readAt: instantOf(written(v.readAt)) ?? now,
		caps: { me: written(caps.me), sources: texts(caps.sources).map(readSource), salesOn: caps.salesOn !== false }
	};
}
