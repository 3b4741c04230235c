import { describe, expect, it } from 'vitest';
import { readCallLogRow } from '$lib/sales-data/records';
import { appendPage, mergeFirstPage } from './call-log';

const row = (id: string, minute: number) =>
	readCallLogRow({ id, at: new Date(Date.UTC(2026, 11, 15, 9, minute)).toISOString(), way: 'in', who: { kind: 'nobody' } });

describe('call log pages', () => {
	it('replaces the first 50 rows with a fresh first page and keeps the older ones merged by id', () => {
		const shown = Array.from({ length: 55 }, (_, i) => row(`c${i}`, 59 - i));
		// A new call came in and c1 was answered since; the rest of the old first 50 give way to the fresh page.
		const fresh = [row('new', 59), row('c0', 59), { ...row('c1', 58), answered: true }, row('c52', 7)];
		const merged = mergeFirstPage(shown, fresh);
		expect(merged.map((r) => r.id)).toEqual(['new', 'c0', 'c1', 'c50', 'c51', 'c52', 'c53', 'c54']);
		expect(merged.find((r) => r.id === 'c1')?.answered).toBe(true);
	});

	it('keeps a row a full fresh page pushed down rather than dropping it', () => {
		const shown = Array.from({ length: 55 }, (_, i) => row(`c${i}`, 59 - i));
		const fresh = [row('new', 59), ...shown.slice(0, 49)];
		const merged = mergeFirstPage(shown, fresh);
		expect(merged).toHaveLength(56);
		expect(merged.map((r) => r.id).slice(48, 52)).toEqual(['c47', 'c48', 'c49', 'c50']);
	});

	it('adds a page without repeating rows already shown', () => {
		expect(appendPage([row('a', 3), row('b', 2)], [row('b', 2), row('c', 1)]).map((r) => r.id)).toEqual(['a', 'b', 'c']);
	});
});
