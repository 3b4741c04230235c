// The dialler view's words: which set it calls, each row's line and the
// summary above the button.

import type { PersonRow } from '$lib/sales-data/records';
import { isOpenStage, stageLabel } from '$lib/sales-data/vocabulary';
import { expiryText } from '$lib/sales-data/wording/durations';
import { triesSummary } from '$lib/sales-data/wording/events';
import { relativeTime } from '$lib/sales-data/wording/times';
import { DIAL_LIST_MAX } from './dial-list';

/** The automatic list's stage choice: New and Connected, every stage, or one stage. */
export type AutoStages = 'first' | 'all' | string;
export const FIRST_STAGES = ['new', 'connected'];

export function inAutoSet(row: PersonRow, choice: AutoStages): boolean {
	if (choice === 'all') return true;
	if (choice === 'first') return FIRST_STAGES.includes(row.sales.stage);
	return row.sales.stage === choice;
}

export function autoSetText(choice: AutoStages): string {
	if (choice === 'first') return 'New and Connected: the people still to qualify. Survey booked and Quoted are left out unless you choose them under Stage.';
	if (choice === 'all') return 'Every stage in this set.';
	return `${stageLabel(choice)} only.`;
}

export function myListText(n: number): string {
	const head = n === 1 ? 'My list: 1 person you chose.' : `My list: ${n} people you chose.`;
	return n >= DIAL_LIST_MAX ? `${head} (the most it holds)` : head;
}

/** What the dialler would say of a callable row. */
export function dialRowText(row: PersonRow, now: number): string {
	const s = row.sales;
	const parts: string[] = [];
	if (s.tries.calls === 0) {
		const arrived = row.arrivedAt ?? s.arrivedAt;
		parts.push(`not rung yet${arrived ? ` · arrived ${relativeTime(arrived, now)}` : ''}`);
	} else {
		const expiry = expiryText(row.view.expiresInMs).toLowerCase();
		if (expiry) parts.push(expiry);
		const tries = triesSummary(s);
		if (tries) parts.push(tries);
	}
	if (row.view.waitingOnUs) parts.push('waiting on us');
	if (row.view.overdue) parts.push('overdue');
	return parts.join(' · ');
}

/** The hold the app knows of before asking the dialler. */
export function localHold(row: PersonRow): string | null {
	if (row.sales.contactStop) return 'Asked not to be contacted';
	if (!isOpenStage(row.sales.stage)) return `Enquiry closed: ${stageLabel(row.sales.stage)}`;
	return null;
}

export const summaryText = (callable: number, inSet: number, hours: string) => `${callable} of ${inSet} can be called now${hours ? ` · calls ${hours}` : ''}`;
