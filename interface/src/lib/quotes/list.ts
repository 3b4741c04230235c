// The quotes list: searching by customer and grouping by month of creation.

import { ukFields } from '$lib/time/uk-time';
import type { Quote } from './records';
import { pennies, poundsAndPence } from '$lib/money/money';
import { MONTHS } from '$lib/time/uk-dates';

export const counted = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

/** Every word must be in the customer's name. */
export function searchQuotes(quotes: Quote[], query: string): Quote[] {
	const words = query.toLowerCase().split(/\s+/).filter(Boolean);
	if (words.length === 0) return quotes;
	return quotes.filter((q) => words.every((w) => q.customerName.toLowerCase().includes(w)));
}

export interface MonthGroup {
	key: string;
	heading: string;
	summary: string;
	quotes: Quote[];
}

/** Newest month first, in the order the quotes came within each; undated quotes last. */
export function monthGroups(quotes: Quote[], now: number): MonthGroup[] {
	const current = ukFields(now);
	const groups = new Map<string, { heading: string; quotes: Quote[] }>();
	for (const quote of quotes) {
		const at = Date.parse(quote.createdAt);
		let key = 'undated';
		let heading = 'Undated';
		if (Number.isFinite(at)) {
			const f = ukFields(at);
			key = `${f.year}-${String(f.month).padStart(2, '0')}`;
			heading = f.year === current.year && f.month === current.month ? 'This month' : `${MONTHS[f.month - 1]} ${f.year}`;
		}
		const group = groups.get(key) ?? { heading, quotes: [] };
		group.quotes.push(quote);
		groups.set(key, group);
	}
	return [...groups.entries()]
		.sort(([a], [b]) => (a === 'undated' ? 1 : b === 'undated' ? -1 : b.localeCompare(a)))
		.map(([key, group]) => ({
			key,
			heading: group.heading,
			quotes: group.quotes,
			summary: `${counted(group.quotes.length, 'quote')} · ${poundsAndPence(pennies(group.quotes.reduce((sum, q) => sum + q.total, 0)))}`
		}));
}

/** The groups as far as the first `count` rows reach; each keeps the summary of all its quotes. */
export function firstRows(groups: MonthGroup[], count: number): MonthGroup[] {
	const shown: MonthGroup[] = [];
	let left = count;
	for (const group of groups) {
		if (left <= 0) break;
		shown.push(group.quotes.length <= left ? group : { ...group, quotes: group.quotes.slice(0, left) });
		left -= group.quotes.length;
	}
	return shown;
}
