// The sample company's call log: the telephone system's calls joined with
// the calls on the people's timelines, filtered, paged and counted by the
// call-log rules the website uses.

import type { CallLogRow, SalesEvent } from '../records';
import { callFigures, callMatches, callResults, dayRange, inRange, pageSize, returnedCalls, teamList, weekRange, type Returned } from '../rules/call-log';
import { callEnded, callWho } from '../wording/call-log';
import { callLogNumber, lastTenDigits } from '../wording/phones';
import { parseUkDateKey, ukDateKey } from '$lib/time/uk-time';
import { instantOf } from '$lib/time/uk-dates';

/** A call of the telephone system, as the sample data holds it. */
export interface TelephoneCall {
	id: string;
	at: string;
	direction: 'in' | 'out';
	result: 'missed' | 'answered' | 'voicemail';
	number: string;
	line: string;
	extension: string | null;
	talkSec?: number;
}

/** What the call log needs of a person: the lead, where it stands and its timeline. */
export interface CallPerson {
	leadId: string;
	name: string;
	phone: string;
	stage: string | null;
	contactStop: boolean;
	events: readonly SalesEvent[];
}

export interface CallLogQuery {
	q?: string;
	dir?: string;
	result?: string;
	who?: string;
	date?: string;
	range?: string;
	before?: string;
	limit?: number;
}

const lineKey = (line: string) => `line:${line.toLowerCase().replace(/\s+/g, '-')}`;
const CALL_TYPES = ['call.in', 'call.out', 'call.missed'];

type Base = Omit<CallLogRow, 'numberKey' | 'number' | 'numberText' | 'lead' | 'contactStop' | 'returned' | 'ended' | 'whoText'>;

function fromTelephone(call: TelephoneCall): Base {
	const answered = call.result === 'answered';
	const line = { kind: 'line' as const, key: lineKey(call.line), name: call.line, extension: call.extension };
	return {
		id: call.id,
		at: call.at,
		way: call.direction,
		outcome: call.result.toUpperCase(),
		answered,
		seconds: answered ? (call.talkSec ?? 0) : 0,
		who: answered || call.direction === 'out' ? line : { kind: 'rang', lines: [call.line] },
		hasSummary: false
	};
}

function fromEvent(event: SalesEvent): Base {
	const answered = event.outcome === 'answered' || event.outcome === 'spoke' || (event.type === 'call.in' && (event.talkSec ?? 0) > 0);
	const outcome = event.type === 'call.missed' || event.outcome === 'no_answer' ? 'MISSED' : (event.outcome ?? '').toUpperCase();
	const by =
		event.by.kind === 'person' && event.by.uid ? { kind: 'person' as const, key: event.by.uid, name: event.by.name ?? '' } : { kind: 'nobody' as const };
	return {
		id: event.id,
		at: event.occurredAt,
		way: event.type === 'call.out' ? 'out' : 'in',
		outcome,
		answered,
		seconds: answered ? (event.talkSec ?? 0) : (event.durationSec ?? 0),
		who: by,
		hasSummary: !!(event.data as { callSummary?: unknown } | null)?.callSummary
	};
}

const at = (row: Pick<CallLogRow, 'at'>) => instantOf(row.at) ?? 0;

/** Every call, newest first, each with its lead and how a missed one was returned. */
export function callLogRows(people: readonly CallPerson[], telephone: readonly TelephoneCall[]): CallLogRow[] {
	const byNumber = new Map(people.filter((p) => lastTenDigits(p.phone)).map((p) => [lastTenDigits(p.phone), p]));
	const joined = [
		...telephone.map((call) => ({ base: fromTelephone(call), number: call.number })),
		...people.flatMap((p) => p.events.filter((e) => CALL_TYPES.includes(e.type)).map((e) => ({ base: fromEvent(e), number: p.phone })))
	];
	const rows = joined.map(({ base, number }): CallLogRow => {
		const numberKey = lastTenDigits(number) || null;
		const person = numberKey ? byNumber.get(numberKey) : undefined;
		return {
			...base,
			numberKey,
			number,
			numberText: callLogNumber(number),
			lead: person ? { id: person.leadId, name: person.name, stage: person.stage, status: null } : null,
			contactStop: person?.contactStop ?? false,
			returned: null,
			ended: callEnded(base),
			whoText: callWho(base.who)
		};
	});
	const returned = returnedCalls(rows);
	for (const row of rows) row.returned = returned.get(row.id) ?? null;
	return rows.sort((a, b) => at(b) - at(a));
}

const resultsOf = (row: CallLogRow) => callResults(row, (row.returned as Returned | null) ?? undefined);
const whoKey = (row: CallLogRow) => (row.who.kind === 'person' || row.who.kind === 'line' ? row.who.key : null);

/** One page of the log for a query; null when `before` names no row of it. */
export function callLogPage(rows: readonly CallLogRow[], query: CallLogQuery, now: number) {
	const day = query.date ? parseUkDateKey(query.date) : null;
	const matching = rows.filter(
		(row) =>
			(!query.dir || row.way === query.dir) &&
			(!query.result || resultsOf(row).includes(query.result as never)) &&
			(!query.who || whoKey(row) === query.who) &&
			(day !== null ? ukDateKey(at(row)) === query.date : query.range !== '7d' || inRange(row, weekRange(now))) &&
			callMatches(row, query.q ?? '')
	);
	let from = 0;
	if (query.before) {
		from = matching.findIndex((row) => row.id === query.before) + 1;
		if (from === 0) return null;
	}
	const page = matching.slice(from, from + pageSize(query.limit));
	const more = from + page.length < matching.length;
	const window = ([start, end]: [number, number]) => {
		const inside = rows.filter((row) => inRange(row, [start, end]));
		return { from: new Date(start).toISOString(), to: new Date(end).toISOString(), figures: callFigures(inside, returnedCalls(rows)) };
	};
	// The first page carries the figures: the chosen day (today without one), the last seven days, and who took calls.
	const strip = query.before ? null : { day: window(dayRange(day ?? now)), week: window(weekRange(now)), team: teamList(rows) };
	return { rows: page, nextCursor: more ? page.at(-1)!.id : null, searchedTo: null, strip };
}

/** The calls of a call's number, its lead, and whether it still waits for a ring back; null for an unknown call. */
export function numberCalls(rows: readonly CallLogRow[], id: string) {
	const call = rows.find((row) => row.id === id);
	if (!call) return null;
	const calls = call.numberKey ? rows.filter((row) => row.numberKey === call.numberKey) : [call];
	return {
		number: call.number,
		numberText: call.numberText,
		calls,
		lead: call.lead ? { id: call.lead.id, name: call.lead.name } : null,
		waiting: calls.some((row) => resultsOf(row).includes('waiting'))
	};
}
