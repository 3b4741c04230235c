// The call log in words: results, how a missed call was returned, directions,
// how a call ended, who took it, the filter's query and the figure tiles.

import type { CallLogRow } from '../records';
import type { CallLogFigures } from '../rules/call-log';
import { stageLabel, STAGES } from '../vocabulary';
import { callLength } from './durations';
import { ukDaysBetween } from '$lib/time/uk-time';
import { dayMonth, weekdayDayMonth } from '$lib/time/uk-dates';

export const CALL_RESULTS = [
	{ key: 'answered', label: 'Answered' },
	{ key: 'missed', label: 'Missed' },
	{ key: 'waiting', label: 'Waiting for a ring back' },
	{ key: 'rungback', label: 'Missed, then rung back' }
] as const;
export type CallResult = (typeof CALL_RESULTS)[number]['key'];

export const RETURNED_HOWS = [
	{ key: 'rang_back', label: 'Rung back', hint: 'Someone at Morvel rang this number after the call' },
	{ key: 'got_through', label: 'Got through', hint: 'They rang again after the call and someone answered' },
	{ key: 'they_rang', label: 'They rang back', hint: 'They rang in after the call' }
] as const;

export const CALL_DIRECTIONS = [
	{ key: 'in', label: 'In', hint: 'They rang Morvel' },
	{ key: 'out', label: 'Out', hint: 'Morvel rang them' },
	{ key: 'internal', label: 'Internal', hint: 'Between two Morvel lines' }
] as const;

/** "2 m 5 s" or "40 s"; nothing for 0. */
function ringLength(seconds: number): string {
	const s = Math.round(seconds);
	if (!(s > 0)) return '';
	return s >= 60 ? `${Math.floor(s / 60)} m ${s % 60} s` : `${s} s`;
}

const plainOutcome = (outcome: string) => {
	const words = outcome.toLowerCase().replaceAll('_', ' ').trim();
	return !words || words === 'unknown' ? 'ended' : words;
};

export function callEnded(row: Pick<CallLogRow, 'answered' | 'way' | 'outcome' | 'seconds'>): string {
	const length = ringLength(row.seconds);
	if (row.answered) return length ? `spoke · ${length}` : 'spoke';
	const rang = length ? ` · rang ${length}` : '';
	if (row.way === 'in') {
		if (row.outcome === 'MISSED') return `missed${rang}`;
		if (row.outcome === 'VOICEMAIL') return 'left a voicemail';
		if (row.outcome === 'LEFT_DIAL_PLAN') return 'hung up in the menu';
		if (row.outcome === 'LEFT_ON_HOLD') return 'hung up on hold';
	} else if (row.way === 'out') {
		if (row.outcome === 'MISSED') return `no answer${rang}`;
		if (row.outcome === 'VOICEMAIL') return 'voicemail';
	}
	return plainOutcome(row.outcome);
}

export function callWho(who: CallLogRow['who']): string {
	switch (who.kind) {
		case 'person':
			return who.name;
		case 'line':
			return who.extension ? `${who.name} (ext ${who.extension})` : who.name;
		case 'rang':
			return `Rang ${who.lines.join(', ')}`;
		default:
			return '';
	}
}

/** The lead's stage label, or its status key in words when it has no known stage. */
export function callLeadStatus(lead: NonNullable<CallLogRow['lead']>): string {
	if (lead.stage && STAGES.some((s) => s.key === lead.stage)) return stageLabel(lead.stage);
	return (lead.status ?? '').replaceAll('_', ' ');
}

export interface CallLogFilter {
	dir: 'in' | 'out' | null;
	result: CallResult | null;
	who: string | null;
	date: string | null;
	week: boolean;
	q: string;
}

export const EMPTY_CALL_FILTER: CallLogFilter = { dir: null, result: null, who: null, date: null, week: false, q: '' };

export function callLogQuery(filter: CallLogFilter, before: string | null = null): Record<string, string> {
	const query: Record<string, string> = {};
	const q = filter.q.trim().slice(0, 80);
	if (q) query.q = q;
	if (filter.dir) query.dir = filter.dir;
	if (filter.result) query.result = filter.result;
	if (filter.who) query.who = filter.who;
	if (filter.date) query.date = filter.date;
	else if (filter.week) query.range = '7d';
	if (before) query.before = before;
	return query;
}

export interface FigureTile {
	title: string;
	value: string;
	note?: string;
	flagged?: boolean;
	opens: Partial<CallLogFilter>;
}

export function figureTiles(f: CallLogFigures): FigureTile[] {
	return [
		{ title: 'Calls in', value: String(f.callsIn), opens: { dir: 'in' } },
		{ title: 'Calls out', value: String(f.callsOut), opens: { dir: 'out' } },
		{ title: 'Answered', value: `${f.answeredIn} of ${f.callsIn}`, opens: { dir: 'in', result: 'answered' } },
		{ title: 'Missed', value: `${f.missedIn} of ${f.callsIn}`, opens: { dir: 'in', result: 'missed' } },
		{ title: 'Waiting for a ring back', value: String(f.waiting), flagged: f.waiting > 0, opens: { dir: 'in', result: 'waiting' } },
		{ title: 'Talk time', value: callLength(f.talkSeconds), opens: { result: 'answered' } },
		{
			title: 'Median ring back',
			value: f.medianRingBackSeconds === null ? '–' : callLength(f.medianRingBackSeconds),
			note: `${f.rungBack} rung back`,
			opens: { dir: 'in', result: 'rungback' }
		}
	];
}

/** The day strip's title and subtitle. */
export function dayStripTitle(day: number, now: number): { title: string; subtitle?: string } {
	if (ukDaysBetween(now, day) === 0) return { title: 'Today', subtitle: weekdayDayMonth(day) };
	return { title: weekdayDayMonth(day) };
}

export function weekStripTitle(from: number, to: number): { title: string; subtitle: string } {
	return { title: 'Last 7 days', subtitle: `${dayMonth(from)} to ${dayMonth(to)}` };
}
