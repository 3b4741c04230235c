// The needs-you worklist: each open, not stopped person in the first group
// that applies, and the appointment requests listed beside it.

import type { AppointmentRequest, SalesEvent, SalesState, SalesView } from '../records';
import { channelLabel, isOpenStage, NEEDS_YOU_GROUPS, nextStepKindLabel, type NeedsYouGroup } from '../vocabulary';
import { NEAR_EXPIRY_MS, plainLength } from '../wording/durations';
import { eventWords } from '../wording/events';
import { ukDaysBetween } from '$lib/time/uk-time';
import { isUntouchedNew } from './view';
import { clock, instantOf } from '$lib/time/uk-dates';

export interface NeedsYouPerson {
	personKey: string;
	sourceLabel: string;
	postcode: string;
	sales: SalesState;
	view: SalesView;
	/** The person's timeline, for the missed-and-waiting reason and dismissals. */
	events: readonly SalesEvent[];
	dismissedAt: Record<string, string>;
	pendingRequests: readonly AppointmentRequest[];
}

export interface NeedsYouItem {
	personKey: string;
	why: string;
	/** What the group sorts by. */
	sortAt: number;
}

export interface NeedsYouList {
	group: NeedsYouGroup;
	label: string;
	items: NeedsYouItem[];
}

const MESSAGE_CUT = 48;
const cut = (text: string) => (text.length > MESSAGE_CUT ? `${text.slice(0, MESSAGE_CUT - 1)}…` : text);
const MESSAGE_HEAD: Record<string, string> = { whatsapp: 'WhatsApp', email: 'Emailed' };

function waitingWhy(p: NeedsYouPerson): string {
	const since = instantOf(p.sales.waitingSince) ?? -Infinity;
	const after = p.events.filter((e) => (instantOf(e.occurredAt) ?? -Infinity) >= since);
	const missed = after.filter((e) => e.type === 'call.missed');
	const message = after.filter((e) => e.type === 'message.in').at(-1);
	const lastMissed = missed.at(-1);
	if (message && (!lastMissed || (instantOf(message.occurredAt) ?? 0) >= (instantOf(lastMissed.occurredAt) ?? 0))) {
		const words = message.channel === 'email' && message.subject?.trim() ? message.subject.replace(/\s+/g, ' ').trim() : eventWords(message);
		return `${MESSAGE_HEAD[message.channel ?? ''] ?? 'Replied by text'}: "${cut(words)}"`;
	}
	if (lastMissed) return `${missed.length} missed call${missed.length === 1 ? '' : 's'}, last ${clock(lastMissed.occurredAt)}`;
	return 'Waiting for a reply';
}

/** The group a person belongs in now, with the reason shown, or null. */
function placePerson(p: NeedsYouPerson, now: number): { group: NeedsYouGroup; item: NeedsYouItem } | null {
	const s = p.sales;
	if (!isOpenStage(s.stage) || s.contactStop) return null;
	const happenedAt = Math.max(-Infinity, ...p.events.filter((e) => e.type !== 'item.dismissed').map((e) => instantOf(e.occurredAt) ?? -Infinity));
	const counts = (group: NeedsYouGroup) => {
		const dismissed = instantOf(p.dismissedAt[group]);
		return dismissed === null || happenedAt > dismissed;
	};
	const item = (why: string, sortAt: number | null) => ({ personKey: p.personKey, why, sortAt: sortAt ?? 0 });
	const step = s.nextStep;
	const stepAt = instantOf(step?.at);

	const request = [...p.pendingRequests].sort((a, b) => (instantOf(b.createdAt) ?? 0) - (instantOf(a.createdAt) ?? 0))[0];
	if (request && counts('appointment_requests')) {
		return { group: 'appointment_requests', item: item(`Appointment request · ${request.preferredText}`, instantOf(request.createdAt)) };
	}
	if (p.view.waitingOnUs && counts('missed_and_waiting')) {
		return { group: 'missed_and_waiting', item: item(waitingWhy(p), instantOf(s.waitingSince)) };
	}
	if (step && p.view.overdue && counts('overdue')) {
		const head = step.how === 'call' ? 'Call back' : nextStepKindLabel(step.how);
		const note = step.note ? ` · ${step.note}` : '';
		return { group: 'overdue', item: item(`${head} (was due ${clock(step.at)})${note}`, stepAt) };
	}
	if (isUntouchedNew(s) && counts('new')) {
		const why = ['New lead', p.sourceLabel, p.postcode].filter(Boolean).join(' · ');
		return { group: 'new', item: item(why, instantOf(s.arrivedAt)) };
	}
	const expiresIn = p.view.expiresInMs;
	if (expiresIn !== null && expiresIn > 0 && expiresIn <= NEAR_EXPIRY_MS && p.view.move === 'theirs' && counts('expiring')) {
		const tried = s.lastOutboundChannel ? ` · last tried ${channelLabel(s.lastOutboundChannel).toLowerCase()}` : '';
		return { group: 'expiring', item: item(`Expires in ${plainLength(expiresIn)}${tried}`, now + expiresIn) };
	}
	if (step && stepAt !== null && stepAt > now && ukDaysBetween(now, stepAt) === 0 && counts('due_today')) {
		return { group: 'due_today', item: item(`${clock(step.at)} ${step.note || nextStepKindLabel(step.how)}`, stepAt) };
	}
	return null;
}

export function needsYou(people: readonly NeedsYouPerson[], now: number): NeedsYouList[] {
	const byGroup = new Map<NeedsYouGroup, NeedsYouItem[]>();
	for (const person of people) {
		const placed = placePerson(person, now);
		if (placed) byGroup.set(placed.group, [...(byGroup.get(placed.group) ?? []), placed.item]);
	}
	return NEEDS_YOU_GROUPS.filter((g) => byGroup.has(g.key)).map((g) => {
		const items = byGroup.get(g.key) ?? [];
		// Requests newest first; every other group oldest or soonest first.
		items.sort((a, b) => (g.key === 'appointment_requests' ? b.sortAt - a.sortAt : a.sortAt - b.sortAt));
		return { group: g.key, label: g.label, items };
	});
}

export interface RequestBeside {
	personKey: string;
	request: AppointmentRequest | null;
	lastEventAt: string | null;
}

/** The requests shown with the worklist, newest first. */
export function requestsBesideNeedsYou(
	groupPeople: readonly { personKey: string; requests: readonly AppointmentRequest[]; lastEventAt: string | null }[] | null,
	pending: readonly AppointmentRequest[]
): RequestBeside[] {
	const newest = (requests: readonly AppointmentRequest[]) =>
		[...requests].filter((r) => r.status === 'pending').sort((a, b) => (instantOf(b.createdAt) ?? 0) - (instantOf(a.createdAt) ?? 0))[0] ?? null;
	const rows: RequestBeside[] = groupPeople
		? groupPeople.map((p) => ({ personKey: p.personKey, request: newest(p.requests), lastEventAt: p.lastEventAt }))
		: pending.filter((r) => r.status === 'pending').map((r) => ({ personKey: r.personKey, request: r, lastEventAt: null }));
	const when = (row: RequestBeside) => instantOf(row.request?.createdAt) ?? instantOf(row.lastEventAt) ?? 0;
	return rows.sort((a, b) => when(b) - when(a));
}
