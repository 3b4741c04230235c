// The People page's words: its choices and hints, the lines of a row and a
// card, the empty list's fix and the notes under the filters.

import { toneOf } from '../list/row-cells';
import type { PersonRow } from '$lib/sales-data/records';
import { archiveReasonLabel, STAGES } from '$lib/sales-data/vocabulary';
import { triesSummary } from '$lib/sales-data/wording/events';
import { waitingClock } from '$lib/sales-data/wording/durations';
import { ukPhoneDisplay } from '$lib/sales-data/wording/phones';
import { relativeTime } from '$lib/sales-data/wording/times';
import type { Which, Whose } from './stored-view';
import { wholePounds } from '$lib/money/money';

export const WHICH_LABELS: Record<Which, string> = { open: 'Leads', customers: 'Customers', everyone: 'Everyone' };
export const WHOSE_LABELS: Record<Whose, string> = { mine: 'Mine', none: 'No owner', all: 'All' };

export function whichHint(which: Which, board: boolean): string {
	if (which === 'open') return 'Leads: people with an open enquiry. A customer with a new enquiry shows here too, marked Customer.';
	if (which === 'customers') return `People who have bought: a won enquiry, a customer record or a job${board ? ' Their jobs, by install stage.' : ''}`;
	return 'Everyone we have a card for, whatever stage their enquiry reached';
}

export const POOL_TAB = 'Waiting for a closer';
export const POOL_TIP = 'Leads handed over with an appointment booked, waiting for a closer to take them';
export const POOL_HINT =
	'Leads a colleague has qualified and handed over, each with its appointment booked. The first closer to take one owns it. The soonest appointment is first.';
export const SEARCH_PLACEHOLDER = 'Name, number, email, postcode, reference';
export const CLOSED_UNDER_EVERYONE = 'Won, Lost, No response and Cancelled are not open enquiries, so they are listed under Everyone.';

export const archivedMatchesText = (n: number) => (n === 1 ? '1 archived person matches: ' : `${n} archived people match: `);
export const moreToReadNote = (n: number) => `Showing the first ${n} that match. Show more reads on through the rest; narrowing the filters finds them sooner.`;

/** "<phone> · <postcode> · <source> · <tries>", empty parts left out. */
export const rowLine = (row: PersonRow) =>
	[row.phone ? ukPhoneDisplay(row.phone) : '', row.postcode, row.sourceLabel, triesSummary(row.sales)].filter(Boolean).join(' · ');

export interface EmptyFix {
	text: string;
	action: 'source' | 'search' | 'filters' | 'owner';
	button: string;
}

/** The first fix that applies to an empty list. */
export function emptyFix(c: { sourceLabel: string; whose: Whose; q: string; filtered: boolean }): EmptyFix | null {
	if (c.sourceLabel && c.whose === 'all') return { text: `Nobody here from ${c.sourceLabel}`, action: 'source', button: 'Every source' };
	if (c.q.trim()) return { text: `Nobody matches "${c.q.trim()}"`, action: 'search', button: 'Clear the search' };
	if (c.filtered) return { text: 'Nobody matches these filters', action: 'filters', button: 'Clear filters' };
	if (c.whose !== 'all') return { text: `Nobody here for ${WHOSE_LABELS[c.whose]}`, action: 'owner', button: "Show everyone's" };
	return null;
}

/** The card's second line on the board. */
export function cardLine(row: PersonRow, now: number): string {
	const s = row.sales;
	if (s.stage === 'new') {
		const tries = triesSummary(s);
		if (tries) return tries;
		return row.view.clockMs !== null && s.waitingSince ? `waiting ${waitingClock(row.view.clockMs)}` : 'not tried yet';
	}
	if (s.stage === 'survey_booked' && s.surveyAt) return `${s.surveyKind === 'virtual' ? 'Video' : 'Home'} survey ${relativeTime(s.surveyAt, now)}`;
	if (s.stage === 'quoted' && s.quote) return `${wholePounds(s.quote.price)} · quoted ${relativeTime(s.quote.at, now)}`;
	if (s.stage === 'won' && s.quote) return `Bought for ${wholePounds(s.quote.price)}`;
	return row.sourceLabel;
}

export const bulkLabel = (verb: 'Call' | 'Text' | 'Email', n: number, loading: boolean) => (loading ? 'Loading contact options…' : `${verb} these ${n}`);

/** "Archived by Kim: duplicate · 3 May 10:00", as the list's archive line. */
export function archiveLine(a: NonNullable<PersonRow['archive']>, now: number): string {
	const reason = archiveReasonLabel(a.reason);
	return `Archived${a.by ? ` by ${a.by}` : ''}${reason ? `: ${reason.toLowerCase()}` : ''}${a.at ? ` · ${relativeTime(a.at, now)}` : ''}`;
}

export const stageTone = (stage: string) => toneOf(STAGES.find((s) => s.key === stage)?.colour ?? 'gray');

const CLOSED_COLUMNS = ['won', 'no_response', 'lost', 'cancelled'];

/** The board's columns: open stages for Leads, else closed ones too (sold on only when someone is), narrowed by chosen stages. */
export function boardColumns(which: Which, rows: readonly PersonRow[], chosen: readonly string[]): string[] {
	const open = ['new', 'connected', 'survey_booked', 'quoted'];
	let columns = which === 'open' ? open : [...open, ...CLOSED_COLUMNS];
	if (which !== 'open' && rows.some((r) => r.sales.stage === 'sold_on')) columns.push('sold_on');
	if (chosen.length) columns = columns.filter((c) => chosen.includes(c));
	return columns;
}

/** Why the customers board ignores an owner or a source: jobs carry neither. */
export function jobsBoardNote(owner: string, source: string): string {
	if (owner && source) return `Jobs have no owner or source, so ${owner} and ${source} don't narrow this board.`;
	if (owner) return `Jobs have no owner, so ${owner} doesn't narrow this board.`;
	if (source) return `Jobs have no source, so ${source} doesn't narrow this board.`;
	return '';
}
