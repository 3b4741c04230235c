import { describe, expect, it } from 'vitest';
import { changedAt } from './summary';

describe('the time a survey changed', () => {
	it.each([
		['2026-12-14T23:58:00Z', '14 Dec, 23:58'],
		// Summer: UK time is an hour ahead of UTC, whatever the machine's own zone.
		['2026-07-01T08:05:00Z', '1 Jul, 09:05'],
		['not a time', 'not a time']
	])('%s reads %s', (text, shown) => {
		expect(changedAt(text)).toBe(shown);
	});
});
