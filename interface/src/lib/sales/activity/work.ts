// The Conversations tab's rules: work items from the needs-you answer, the
// channel a row acts on, its clock column, the lists behind each chip, the
// stored order, and search snippets.

import { readPersonRow, type PersonRow } from '$lib/sales-data/records';
import { clockTone, goingCold, plainLength, waitingClock } from '$lib/sales-data/wording/durations';
import { clock, instantOf } from '$lib/time/uk-dates';
import { isObject } from '$lib/records/read';

export type WorkGroup = 'missed_and_waiting' | 'overdue' | 'due_today' | 'new' | 'expiring' | 'appointment_requests';
const GROUPS: readonly string[] = ['missed_and_waiting', 'overdue', 'due_today', 'new', 'expiring', 'appointment_requests'];

export interface WorkItem {
	row: PersonRow;
	why: string;
	group: WorkGroup;
}

export interface RepStrip {
	contactedToday: number;
	assignedToday: number;
	surveysThisWeek: number;
	wonThisMonth: number;
}

const whole = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) && value > 0 ? Math.floor(value) : 0);

/** The work items of a needs-you answer, groups in their order; unknown groups and rows without a person are left out. */
export function readWorkItems(body: unknown): WorkItem[] {
	if (!isObject(body) || !Array.isArray(body.groups)) return [];
	return body.groups.flatMap((g) => {
		if (!isObject(g) || typeof g.group !== 'string' || !GROUPS.includes(g.group) || !Array.isArray(g.items)) return [];
		return g.items.flatMap((item): WorkItem[] => {
			if (!isObject(item) || !isObject(item.row)) return [];
			const row = readPersonRow(item.row);
			if (!row.personKey) return [];
			return [{ row, why: typeof item.why === 'string' ? item.why : '', group: g.group as WorkGroup }];
		});
	});
}

export function readStrip(body: unknown): RepStrip | null {
	if (!isObject(body) || !isObject(body.strip)) return null;
	const s = body.strip;
	return {
		contactedToday: whole(s.contactedToday),
		assignedToday: whole(s.assignedToday),
		surveysThisWeek: whole(s.surveysThisWeek),
		wonThisMonth: whole(s.wonThisMonth)
	};
}

export type ActionChannel = 'call' | 'text' | 'whatsapp' | 'email';
const MESSAGE_CHANNEL: Record<string, ActionChannel> = { sms: 'text', text: 'text', whatsapp: 'whatsapp', email: 'email' };

/** The channel a row's main button acts on. */
export function actionChannel(item: WorkItem): ActionChannel {
	if (item.group === 'missed_and_waiting') {
		const last = item.row.lastEvent;
		const incoming = last && last.type === 'message.in' && last.direction !== 'out';
		return (incoming && MESSAGE_CHANNEL[last.channel ?? '']) || 'call';
	}
	if (item.group === 'overdue' || item.group === 'due_today') return MESSAGE_CHANNEL[item.row.sales.nextStep?.how ?? ''] ?? 'call';
	return 'call';
}

export type Tone = 'plain' | 'amber' | 'red';

export interface ClockColumn {
	text: string;
	tone: Tone;
	caption: string;
	title?: string;
}

/** The clock column of a row, `readAt` being when the list was read. */
export function clockColumn(item: WorkItem, now: number, readAt: number): ClockColumn {
	const { view, sales } = item.row;
	const stepAt = instantOf(sales.nextStep?.at);
	if (item.group === 'overdue' && stepAt !== null) return { text: plainLength(Math.max(0, now - stepAt)), tone: 'red', caption: 'overdue' };
	if (item.group === 'due_today' && stepAt !== null) return { text: clock(stepAt), tone: 'plain', caption: 'due' };
	if (item.group === 'expiring' && view.expiresInMs !== null) {
		return { text: plainLength(Math.max(0, view.expiresInMs - (now - readAt))), tone: 'amber', caption: 'to expiry' };
	}
	const ms = view.clockMs === null ? null : view.clockMs + Math.max(0, now - readAt);
	const length = waitingClock(ms);
	return { text: length, tone: clockTone(ms), caption: item.group === 'new' ? 'since in' : 'waiting', title: `${length} of working hours` };
}

export const GOING_COLD_RED_MS = 900_000;

/** The going-cold words of a new lead and their colour, or null when there are none. */
export function goingColdText(goesColdInMs: number | null, elapsedMs = 0): { text: string; tone: 'red' | 'amber' } | null {
	if (goesColdInMs === null) return null;
	const left = goesColdInMs - Math.max(0, elapsedMs);
	const text = goingCold(left);
	return text ? { text, tone: left < GOING_COLD_RED_MS ? 'red' : 'amber' } : null;
}

export type Chip = 'requests' | 'waiting' | 'missed' | 'texts' | 'new' | 'due' | 'mine' | 'none' | 'everyone';
export const CHIPS: readonly Chip[] = ['requests', 'waiting', 'missed', 'texts', 'new', 'due', 'mine', 'none', 'everyone'];
export type Order = 'newest' | 'oldest';
export const ORDER_KEY = 'kowa.activity.order';

const CHIP_ORDER: Record<Chip, Order> = {
	requests: 'newest',
	waiting: 'oldest',
	missed: 'newest',
	texts: 'newest',
	new: 'oldest',
	due: 'oldest',
	mine: 'newest',
	none: 'newest',
	everyone: 'newest'
};

/** The user's stored order, else the chip's own. */
export function orderFor(chip: Chip, stored: string | null): Order {
	return stored === 'newest' || stored === 'oldest' ? stored : CHIP_ORDER[chip];
}

const itemTime = (item: WorkItem) =>
	instantOf(item.row.sales.waitingSince) ??
	instantOf(item.row.sales.nextStep?.at) ??
	instantOf(item.row.lastEvent?.occurredAt) ??
	instantOf(item.row.arrivedAt) ??
	0;

/** Items of a chip's list, in the order asked. */
export function chipItems(items: readonly WorkItem[], chip: Chip, order: Order, excluded: ReadonlySet<string> = new Set()): WorkItem[] {
	const groups: Partial<Record<Chip, WorkGroup[]>> = { waiting: ['missed_and_waiting'], new: ['new'], due: ['overdue', 'due_today', 'expiring'] };
	const wanted = groups[chip] ?? [];
	const kept = items.filter((item) => wanted.includes(item.group) && !excluded.has(item.row.personKey));
	const sign = order === 'newest' ? -1 : 1;
	return kept.sort((a, b) => sign * (itemTime(a) - itemTime(b)));
}

/** Recent conversations of the people query for Mine, No owner and Everyone, newest contact first. */
export function recentPeople(people: readonly PersonRow[], chip: 'mine' | 'none' | 'everyone', uid: string, order: Order): PersonRow[] {
	const kept = people.filter((p) => {
		if (!p.lastEvent || p.lastEvent.type === 'lead.arrived') return false;
		if (chip === 'mine') return p.owner?.uid === uid;
		if (chip === 'none') return !p.owner;
		return true;
	});
	const at = (p: PersonRow) => instantOf(p.lastEvent?.occurredAt) ?? 0;
	const sign = order === 'newest' ? -1 : 1;
	return kept.sort((a, b) => sign * (at(a) - at(b)));
}

/** Whether a row stays with a rep picked: their people, or unowned people for "none". */
export function ofRep(row: PersonRow, picked: string | null): boolean {
	if (picked === null) return true;
	return picked === 'none' ? !row.owner : row.owner?.uid === picked;
}

export interface Snippet {
	lead: string;
	before: string;
	hit: string;
	after: string;
}

const BEFORE = 30;
const AFTER = 50;
const PLAIN = 80;

/** The part of a message around the searched text, split so the hit can be marked without markup. */
export function snippet(body: string, q: string): Snippet {
	const at = q.trim() === '' ? -1 : body.toLowerCase().indexOf(q.trim().toLowerCase());
	if (at < 0) return { lead: '', before: body.slice(0, PLAIN), hit: '', after: '' };
	const end = at + q.trim().length;
	const from = Math.max(0, at - BEFORE);
	const to = Math.min(body.length, end + AFTER);
	return { lead: from > 0 ? '…' : '', before: body.slice(from, at), hit: body.slice(at, end), after: body.slice(end, to) };
}

export const SEARCH_MIN = 2;

/** Counts above 99 read "99+". */
export const badgeText = (n: number) => (n > 99 ? '99+' : String(n));
