// The sample company's figures for a range, for everyone or for one rep, and
// the needs-you strip, as the website works them out from the timelines.

import type { SalesEvent, SalesState } from '../records';
import { DEFAULT_WORKING_HOURS, workingTimeBetween } from '../rules/working-time';
import { STAGES } from '../vocabulary';
import { startOfUkDay, ukFields, ukInstant } from '$lib/time/uk-time';

export interface AnalyticsPerson {
	arrivedAt: string;
	events: readonly SalesEvent[];
	/** The folded state now. */
	sales: SalesState;
	ownerUid: string | null;
}

export interface AnalyticsRep {
	uid: string;
	name: string;
	active: boolean;
}

const DAY = 86_400_000;
const CONVERSATION_SEC = 30;

/** Where a range starts: today at the UK midnight, else 7 or 30 days back. */
export function rangeStart(range: string, now: number): number {
	return range === 'today' ? startOfUkDay(now) : now - (range === '30d' ? 30 : 7) * DAY;
}

function median(values: number[]): number | null {
	if (values.length === 0) return null;
	const sorted = [...values].sort((a, b) => a - b);
	const middle = sorted.length >> 1;
	return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

/** A call or message made by a person, not a bulk send. */
const isContact = (e: SalesEvent) => e.by.kind === 'person' && (e.type === 'call.out' || (e.type === 'message.out' && !e.bulk));

function figures(people: readonly AnalyticsPerson[], from: number, now: number, uid?: string) {
	const within = (iso: string | null) => {
		const at = Date.parse(iso ?? '');
		return at >= from && at <= now;
	};
	const theirs = (e: SalesEvent) => !uid || e.by.uid === uid;
	const events = people.flatMap((p) => p.events).filter((e) => within(e.occurredAt) && theirs(e));
	const of = (type: string) => events.filter((e) => e.type === type);
	const owned = uid ? people.filter((p) => p.ownerUid === uid) : people;
	const arrived = owned.filter((p) => within(p.arrivedAt));
	const entered = (stage: string) => owned.filter((p) => p.sales.stage === stage && within(p.sales.stageAt));
	const calls = of('call.out').filter((e) => e.by.kind === 'person');
	const won = entered('won');
	const speeds = arrived.flatMap((p) => {
		const first = p.events.find(isContact);
		return first ? [workingTimeBetween(Date.parse(p.arrivedAt), Date.parse(first.occurredAt), DEFAULT_WORKING_HOURS)] : [];
	});
	return {
		newLeads: arrived.length,
		contacted: people.filter((p) => p.events.some((e) => isContact(e) && theirs(e) && within(e.occurredAt))).length,
		speedToFirstContactMs: median(speeds),
		connected: events.filter((e) => (e.type === 'call.out' || e.type === 'call.in') && e.outcome === 'answered' && (e.talkSec ?? 0) >= CONVERSATION_SEC).length,
		surveysBooked: of('survey.booked').length,
		quotesSent: of('quote.sent').length,
		won: won.length,
		wonValue: won.reduce((sum, p) => sum + (p.sales.quote?.price ?? 0), 0),
		lost: entered('lost').length,
		noResponse: entered('no_response').length,
		reopened: 0,
		calls: calls.length,
		talkSec: calls.reduce((sum, e) => sum + (e.talkSec ?? 0), 0),
		messages: of('message.out').filter(isContact).length,
		automaticSends: of('message.out').filter((e) => e.by.kind === 'automation').length
	};
}

/** The answer of the analytics request: figures, a row per active rep, people per stage. */
export function sampleAnalytics(people: readonly AnalyticsPerson[], reps: readonly AnalyticsRep[], range: string, now: number, uid?: string) {
	const from = rangeStart(range, now);
	const assignedTo = (rep: string) =>
		people
			.flatMap((p) => p.events)
			.filter((e) => e.type === 'owner.set' && e.data.uid === rep && Date.parse(e.occurredAt) >= from && Date.parse(e.occurredAt) <= now).length;
	const overall = figures(people, from, now, uid);
	const team = reps
		.filter((r) => r.active)
		.map((r) => {
			const f = figures(people, from, now, r.uid);
			return {
				uid: r.uid,
				name: r.name,
				assigned: assignedTo(r.uid),
				contacted: f.contacted,
				calls: f.calls,
				talkSec: f.talkSec,
				messages: f.messages,
				surveysBooked: f.surveysBooked,
				won: f.won,
				speedToFirstContactMs: f.speedToFirstContactMs
			};
		});
	const funnel = Object.fromEntries(STAGES.map((s) => [s.key, people.filter((p) => p.sales.stage === s.key).length]));
	return { range, figures: uid ? { ...overall, assigned: assignedTo(uid) } : overall, team, funnel };
}

const between = (e: SalesEvent, from: number, now: number) => {
	const at = Date.parse(e.occurredAt);
	return at >= from && at <= now;
};

/** People `uid` rang or messaged (not in bulk) since the UK midnight. */
export function contactedToday(people: readonly AnalyticsPerson[], uid: string, now: number): number {
	const today = startOfUkDay(now);
	return people.filter((p) => p.events.some((e) => isContact(e) && e.by.uid === uid && between(e, today, now))).length;
}

/** The strip over the needs-you list: today's contacts and assignments, this week's surveys (from Monday), this month's wins. */
export function sampleStrip(people: readonly AnalyticsPerson[], uid: string, now: number) {
	const f = ukFields(now);
	const today = startOfUkDay(now);
	const monday = ukInstant(f.year, f.month, f.day - ((f.weekday + 6) % 7));
	const firstOfMonth = ukInstant(f.year, f.month, 1);
	const events = people.flatMap((p) => p.events);
	return {
		contactedToday: contactedToday(people, uid, now),
		assignedToday: people.filter((p) => p.events.some((e) => e.type === 'owner.set' && e.data.uid === uid && between(e, today, now))).length,
		surveysThisWeek: events.filter((e) => e.type === 'survey.booked' && e.by.uid === uid && between(e, monday, now)).length,
		wonThisMonth: events.filter((e) => e.type === 'stage.set' && e.data.stage === 'won' && e.by.uid === uid && between(e, firstOfMonth, now)).length
	};
}
