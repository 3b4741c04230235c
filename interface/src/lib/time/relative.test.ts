import { describe, expect, it } from 'vitest';
import { relativeTime, ukShortDate } from './relative';

const NOW = Date.parse('2026-12-15T12:00:00Z');
const before = (ms: number) => new Date(NOW - ms).toISOString();
const S = 1000;
const MIN = 60 * S;
const H = 60 * MIN;
const D = 24 * H;

describe('relative time', () => {
	it.each([
		['no time', null, ''],
		['59 s', before(59 * S), 'Just now'],
		['59 min', before(59 * MIN + 59 * S), '59m ago'],
		['23 h', before(23 * H + 59 * MIN), '23h ago'],
		['6 d', before(6 * D + 23 * H), '6d ago'],
		['7 d, the date in UK time', before(7 * D), '8 Dec 2026'],
		['unreadable', 'next Tuesday', 'Invalid date']
	])('%s', (_, value, text) => expect(relativeTime(value, NOW)).toBe(text));

	it('dates just after UK midnight in summer on the UK day', () => {
		expect(ukShortDate('2026-06-30T23:30:00Z', 'Not scheduled')).toBe('1 Jul 2026');
		expect(ukShortDate('2026-09-05T12:00:00Z', 'Not scheduled')).toBe('5 Sep 2026');
		expect(ukShortDate(null, 'Not scheduled')).toBe('Not scheduled');
	});
});
