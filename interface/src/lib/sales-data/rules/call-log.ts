// The call log's rules: which missed calls were returned, each call's
// result, and the figures of a set of calls.

import type { CallLogRow } from '../records';
import type { CallResult } from '../wording/call-log';
import { startOfNextUkDay, startOfUkDay } from '$lib/time/uk-time';
import { instantOf } from '$lib/time/uk-dates';

type Call = Pick<CallLogRow, 'id' | 'at' | 'way' | 'answered' | 'numberKey' | 'seconds'>;

export interface Returned {
	at: string;
	how: 'rang_back' | 'got_through' | 'they_rang';
}

/** How each missed call was returned, by the first later call on the same number. */
export function returnedCalls(calls: readonly Call[]): Map<string, Returned> {
	const sorted = [...calls].sort((a, b) => (instantOf(a.at) ?? 0) - (instantOf(b.at) ?? 0));
	const result = new Map<string, Returned>();
	sorted.forEach((call, i) => {
		if (call.answered || call.way === 'internal' || !call.numberKey) return;
		const next = sorted.slice(i + 1).find((c) => c.numberKey === call.numberKey && c.way !== 'internal');
		if (!next) return;
		if (call.way === 'in') {
			if (next.way === 'out') result.set(call.id, { at: next.at, how: 'rang_back' });
			else if (next.answered) result.set(call.id, { at: next.at, how: 'got_through' });
		} else if (call.way === 'out' && next.way === 'in') result.set(call.id, { at: next.at, how: 'they_rang' });
	});
	return result;
}

export function callResults(call: Call, returned: Returned | undefined): CallResult[] {
	if (call.answered) return ['answered'];
	if (call.way === 'internal') return [];
	const results: CallResult[] = ['missed'];
	if (call.way === 'in' && call.numberKey && !returned) results.push('waiting');
	if (call.way === 'in' && returned?.how === 'rang_back') results.push('rungback');
	return results;
}

export interface CallLogFigures {
	callsIn: number;
	callsOut: number;
	answeredIn: number;
	missedIn: number;
	waiting: number;
	rungBack: number;
	talkSeconds: number;
	medianRingBackSeconds: number | null;
}

/** The middle value, or the mean of the two middle values, rounded; null when none. */
export function median(values: readonly number[]): number | null {
	if (!values.length) return null;
	const sorted = [...values].sort((a, b) => a - b);
	const mid = Math.floor(sorted.length / 2);
	return Math.round(sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2);
}

export function callFigures(calls: readonly Call[], returned: Map<string, Returned>): CallLogFigures {
	const f: CallLogFigures = { callsIn: 0, callsOut: 0, answeredIn: 0, missedIn: 0, waiting: 0, rungBack: 0, talkSeconds: 0, medianRingBackSeconds: null };
	const delays: number[] = [];
	for (const call of calls) {
		const back = returned.get(call.id);
		const results = callResults(call, back);
		if (call.way === 'in') f.callsIn++;
		if (call.way === 'out') f.callsOut++;
		if (call.way === 'in' && call.answered) f.answeredIn++;
		if (call.way === 'in' && results.includes('missed')) f.missedIn++;
		if (results.includes('waiting')) f.waiting++;
		if (call.answered) f.talkSeconds += call.seconds;
		if (results.includes('rungback') && back) {
			f.rungBack++;
			delays.push(((instantOf(back.at) ?? 0) - (instantOf(call.at) ?? 0)) / 1000);
		}
	}
	f.medianRingBackSeconds = median(delays);
	return f;
}

/** The UK day of `day`, and the seven UK days that end with it. */
export function dayRange(day: number): [number, number] {
	const start = startOfUkDay(day);
	return [start, startOfNextUkDay(start)];
}

export function weekRange(today: number): [number, number] {
	let start = startOfUkDay(today);
	for (let i = 0; i < 6; i++) start = startOfUkDay(start - 12 * 3_600_000);
	return [start, startOfNextUkDay(today)];
}

export const inRange = (call: Pick<Call, 'at'>, [from, to]: [number, number]) => {
	const at = instantOf(call.at);
	return at !== null && at >= from && at < to;
};

/** Search: the lead's name, or four or more digits of the number (44 read as 0). */
export function callMatches(row: Pick<CallLogRow, 'lead' | 'number'>, q: string): boolean {
	const text = q.trim().toLowerCase();
	if (!text) return true;
	if (row.lead?.name.toLowerCase().includes(text)) return true;
	const national = (s: string) => s.replace(/\D/g, '').replace(/^44/, '0');
	const digits = national(text);
	return digits.length >= 4 && national(row.number).includes(digits);
}

export const PAGE_DEFAULT = 50;
export const pageSize = (limit: number | null | undefined) =>
	Math.min(100, Math.max(1, Math.floor(typeof limit === 'number' && Number.isFinite(limit) ? limit : PAGE_DEFAULT)));

/** Every person or line among the calls, by name. */
export function teamList(rows: readonly Pick<CallLogRow, 'who'>[]): { key: string; name: string }[] {
	const seen = new Map<string, string>();
	for (const { who } of rows) if (who.kind === 'person' || who.kind === 'line') seen.set(who.key, who.name);
	return [...seen].map(([key, name]) => ({ key, name })).sort((a, b) => a.name.localeCompare(b.name, 'en-GB'));
}
