// The sales figures of a range as the analytics answer carries them, and the
// tiles, stage bars and team rows made from them.

import { plainLength, secondsAsPlainLength } from '$lib/sales-data/wording/durations';
import { OPEN_STAGES, stageLabel } from '$lib/sales-data/vocabulary';
import { wholePounds } from '$lib/money/money';
import { fields, num, numOrNull } from '$lib/records/read';

export interface Figures {
	newLeads: number;
	contacted: number;
	speedToFirstContactMs: number | null;
	connected: number;
	surveysBooked: number;
	quotesSent: number;
	won: number;
	wonValue: number;
	lost: number;
	noResponse: number;
	reopened: number;
	calls: number;
	talkSec: number;
	messages: number;
	automaticSends: number;
}

export interface TeamRow {
	uid: string;
	name: string;
	assigned: number;
	contacted: number;
	calls: number;
	talkSec: number;
	messages: number;
	surveysBooked: number;
	won: number;
	speedToFirstContactMs: number | null;
}

export interface Analytics {
	figures: Figures;
	team: TeamRow[];
	funnel: Record<string, number>;
}

export function readAnalytics(value: unknown): Analytics {
	const answer = fields(value);
	const f = fields(answer.figures);
	const figures: Figures = {
		newLeads: num(f.newLeads),
		contacted: num(f.contacted),
		speedToFirstContactMs: numOrNull(f.speedToFirstContactMs),
		connected: num(f.connected),
		surveysBooked: num(f.surveysBooked),
		quotesSent: num(f.quotesSent),
		won: num(f.won),
		wonValue: num(f.wonValue),
		lost: num(f.lost),
		noResponse: num(f.noResponse),
		reopened: num(f.reopened),
		calls: num(f.calls),
		talkSec: num(f.talkSec),
		messages: num(f.messages),
		automaticSends: num(f.automaticSends)
	};
	const team = (Array.isArray(answer.team) ? answer.team : [])
		.map((r) => {
			const row = fields(r);
			return {
				uid: typeof row.uid === 'string' ? row.uid : '',
				name: typeof row.name === 'string' ? row.name : '',
				assigned: num(row.assigned),
				contacted: num(row.contacted),
				calls: num(row.calls),
				talkSec: num(row.talkSec),
				messages: num(row.messages),
				surveysBooked: num(row.surveysBooked),
				won: num(row.won),
				speedToFirstContactMs: numOrNull(row.speedToFirstContactMs)
			};
		})
		.filter((r) => r.uid);
	const funnel = Object.fromEntries(Object.entries(fields(answer.funnel)).map(([stage, n]) => [stage, num(n)]));
	return { figures, team, funnel };
}

export interface Tile {
	label: string;
	value: string;
	note: string;
}

/** The figure tiles; `oneRep` words them for the rep page. */
export function tiles(f: Figures, oneRep: boolean): Tile[] {
	return [
		{ label: oneRep ? 'Given to them' : 'New enquiries', value: String(f.newLeads), note: oneRep ? 'enquiries assigned' : 'arrived' },
		{ label: 'People contacted', value: String(f.contacted), note: 'rung, texted or emailed by a person' },
		{
			label: 'Speed to first contact',
			value: f.speedToFirstContactMs === null ? 'none yet' : plainLength(f.speedToFirstContactMs),
			note: 'median, working hours'
		},
		{ label: 'Conversations', value: String(f.connected), note: 'calls of 30 s or more' },
		{ label: 'Surveys booked', value: String(f.surveysBooked), note: '' },
		{ label: 'Quotes sent', value: String(f.quotesSent), note: '' },
		{ label: 'Won', value: String(f.won), note: f.wonValue > 0 ? wholePounds(f.wonValue) : '' },
		{ label: 'Calls made', value: String(f.calls), note: `${secondsAsPlainLength(f.talkSec)} talking` },
		{ label: oneRep ? 'Messages sent' : 'Messages by people', value: String(f.messages), note: oneRep ? '' : `${f.automaticSends} sent by automations` },
		{ label: 'Closed', value: String(f.lost + f.noResponse), note: `${f.lost} lost · ${f.noResponse} no response · ${f.reopened} reopened` }
	];
}

/** One bar per open stage, each a share of the largest. */
export function stageBars(funnel: Record<string, number>): { id: string; label: string; count: number; share: number }[] {
	const largest = Math.max(0, ...OPEN_STAGES.map((s) => funnel[s] ?? 0));
	return OPEN_STAGES.map((id) => {
		const n = funnel[id] ?? 0;
		return { id, label: stageLabel(id), count: n, share: largest > 0 ? n / largest : 0 };
	});
}

export function closedLine(funnel: Record<string, number>): string {
	return `Closed: ${['won', 'lost', 'no_response', 'cancelled'].map((id) => `${stageLabel(id)} ${funnel[id] ?? 0}`).join(' · ')}`;
}

export const RANGES = [
	{ id: 'today', label: 'Today' },
	{ id: '7d', label: '7 days' },
	{ id: '30d', label: '30 days' }
] as const;
export type Range = (typeof RANGES)[number]['id'];

/** A range other than the three reads 7 days. */
export const readRange = (value: string | null | undefined): Range => (RANGES.some((r) => r.id === value) ? (value as Range) : '7d');

export const VIEW_KEY = 'kowa.analytics.view';
export const LEAD_CHART_KEY = 'kowa.analytics.leadChart';
export type View = 'stats' | 'charts';
export type LeadChart = 'days' | 'weeks' | 'pipeline';

type Store = Pick<Storage, 'getItem' | 'setItem'>;
const read = (store: Store, key: string) => {
	try {
		return store.getItem(key);
	} catch {
		return null;
	}
};
export const storedView = (store: Store): View => (read(store, VIEW_KEY) === 'charts' ? 'charts' : 'stats');
export const storedLeadChart = (store: Store): LeadChart => {
	const value = read(store, LEAD_CHART_KEY);
	return value === 'weeks' || value === 'pipeline' ? value : 'days';
};
export function remember(store: Store, key: string, value: string): void {
	try {
		store.setItem(key, value);
	} catch {
		// The choice holds for this visit.
	}
}
