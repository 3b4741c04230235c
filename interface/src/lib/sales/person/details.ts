// The Details tab's derived lists: the short ids of linked records, the
// latest notes, and a job's title, detail and link.

import type { Handover, Person, SalesEvent } from '$lib/sales-data/records';
import { isOpenStage } from '$lib/sales-data/vocabulary';
import { reportedLine } from './timeline';
import { dayMonthYear, instantOf } from '$lib/time/uk-dates';
import { text } from '$lib/records/read';

/** The last part of an id split at "-", ":", "/" or "_" when 3 to 8 long, else the id up to 8, else its last 6. */
export function shortId(id: string): string {
	const last = id.split(/[-:/_]/).pop() ?? '';
	if (last.length >= 3 && last.length <= 8) return last;
	return id.length <= 8 ? id : id.slice(-6);
}

const COLLECTIONS: Record<string, string> = { leads: 'Lead', quickQuotes: 'Quick Quote', eligibility_leads: 'Eligibility check' };

export function collectionLabel(collection: string): string {
	if (COLLECTIONS[collection]) return COLLECTIONS[collection];
	const words = collection
		.replace(/([a-z])([A-Z])/g, '$1 $2')
		.replace(/_/g, ' ')
		.toLowerCase();
	return words.charAt(0).toUpperCase() + words.slice(1);
}

const SKIPPED_ACTIVITIES = new Set(['report_removed', 'appointment_follow_on', 'survey_handover']);

export interface LatestNote {
	id: string;
	kind: 'summary' | 'note';
	label: string | null;
	at: string;
	about: string;
	text: string;
	by: SalesEvent['by'];
}

function summaryText(summary: Record<string, unknown>): string {
	const lines = [String(summary.text ?? '')];
	const actions = Array.isArray(summary.actions) ? summary.actions : [];
	for (const a of actions) {
		const x = (a ?? {}) as Record<string, unknown>;
		if (x.what) lines.push(`To do: ${[x.who, x.what, x.when].filter(Boolean).join(' · ')}`);
	}
	if (!actions.length && summary.nextStep) lines.push(`Next step: ${summary.nextStep}`);
	return lines.join('\n');
}

/** The newest notes worth reading first: call summaries, notes and reports with words. */
export function latestNotes(events: readonly SalesEvent[]): LatestNote[] {
	const notes: LatestNote[] = [];
	for (const e of events) {
		const summary = e.data.callSummary as Record<string, unknown> | undefined;
		if ((e.type === 'call.out' || e.type === 'call.in') && typeof summary?.text === 'string' && summary.text) {
			const line = typeof e.data.line === 'string' ? e.data.line : '';
			notes.push({ id: e.id, kind: 'summary', label: 'Call summary', at: e.occurredAt, about: line, text: summaryText(summary), by: e.by });
		} else if (e.data.reported && e.body?.trim()) {
			notes.push({ id: e.id, kind: 'note', label: null, at: e.occurredAt, about: reportedLine({ ...e, body: null }), text: e.body.trim(), by: e.by });
		} else if (e.type === 'note' && e.body?.trim() && !SKIPPED_ACTIVITIES.has(String(e.data.activityType ?? e.data.activity ?? ''))) {
			notes.push({ id: e.id, kind: 'note', label: null, at: e.occurredAt, about: '', text: e.body.trim(), by: e.by });
		}
	}
	return notes.sort((a, b) => (instantOf(b.at) ?? 0) - (instantOf(a.at) ?? 0));
}

export interface PersonJob {
	key: string;
	ref: string;
	what: string;
	source: string;
	stage: string;
	stageAt: string | null;
	survey: string | null;
	install: string | null;
	address: string;
	price: number | null;
	opportunity: boolean;
	archived: boolean;
	link: { to: 'board' | 'install' | 'record'; id: string } | null;
	installs: { id: string; ref: string }[];
}

export function readPersonJob(value: unknown): PersonJob {
	const v = (value && typeof value === 'object' ? value : {}) as Record<string, unknown>;
	const link = (v.link ?? null) as Record<string, unknown> | null;
	const to = link?.to;
	return {
		key: text(v.key),
		ref: text(v.ref),
		what: text(v.what),
		source: text(v.source),
		stage: text(v.stage),
		stageAt: text(v.stageAt) || null,
		survey: text(v.survey) || null,
		install: text(v.install) || null,
		address: text(v.address),
		price: typeof v.price === 'number' && Number.isFinite(v.price) ? v.price : null,
		opportunity: v.opportunity === true,
		archived: v.archived === true,
		link: (to === 'board' || to === 'install' || to === 'record') && text(link?.id) ? { to, id: text(link?.id) } : null,
		installs: (Array.isArray(v.installs) ? v.installs : [])
			.map((i) => ({ id: text((i as Record<string, unknown>)?.id), ref: text((i as Record<string, unknown>)?.ref) }))
			.filter((i) => i.id)
	};
}

/** The screen a job's card opens, by where its link points. */
export function jobHref(job: Pick<PersonJob, 'link'>): string | null {
	if (!job.link) return null;
	const id = encodeURIComponent(job.link.id);
	return job.link.to === 'board' ? '/sales-jobs' : job.link.to === 'install' ? `/jobs/${id}` : `/customers/${id}`;
}

export function jobDetail(job: PersonJob): string {
	const at = instantOf(job.stageAt);
	return [job.ref ? job.what : '', job.source === 'vantory' ? 'Vantory' : 'Website', at === null ? '' : `since ${dayMonthYear(at)}`]
		.filter(Boolean)
		.join(' · ');
}

/** The sale a job's invoice is made for: the key after "sale:", or its board link's id. */
export function saleId(job: Pick<PersonJob, 'key' | 'link'>): string | null {
	if (job.key.startsWith('sale:')) return job.key.slice(5) || null;
	return job.link?.to === 'board' ? job.link.id : null;
}

/** The hand-over whose note still shows on Details: its appointment to come, the enquiry open, not archived here. */
export function handoverToShow(person: Pick<Person, 'handover' | 'sales' | 'archive'>, now: number): Handover | null {
	const h = person.handover;
	const at = instantOf(h?.appointment?.at);
	if (!h || at === null || at <= now || h.appointmentEnded) return null;
	if (!isOpenStage(person.sales.stage) || person.archive?.self) return null;
	return h;
}
