import { describe, expect, it } from 'vitest';
import { draftFor } from './draft';
import { tooLongText, ukTime } from './texts';
import { rememberChip, rememberedChip } from './chip-memory';

describe('e-mail draft name', () => {
	let serial = 0;
	const next = () => `draft-${++serial}-abcdefgh`;

	it('stays while sender, trimmed subject and trimmed text stay, and changes with any of them', () => {
		const first = draftFor(null, 'office', 'Survey', 'See you at 9', next);
		expect(draftFor(first, 'office', ' Survey ', 'See you at 9\n', next)).toBe(first);
		for (const [from, subject, text] of [
			['sales', 'Survey', 'See you at 9'],
			['office', 'Survey notes', 'See you at 9'],
			['office', 'Survey', 'See you at 10']
		]) {
			expect(draftFor(first, from, subject, text, next).draft).not.toBe(first.draft);
		}
	});
});

describe('texts', () => {
	it('writes the message limit with a thousands separator', () => {
		expect(tooLongText()).toBe('A message can be at most 10,000 characters.');
	});

	it.each([
		// British summer time, this year: no year.
		['2026-07-01T13:05:00Z', '1 Jul, 14:05'],
		// Winter, another year: with the year.
		['2025-12-24T09:30:00Z', '24 Dec 2025, 09:30'],
		['not a time', '']
	])('shows %s as %j', (at, shown) => {
		expect(ukTime(at, Date.parse('2026-12-15T08:00:00Z'))).toBe(shown);
	});
});

describe('chosen group chip', () => {
	it('is kept per user', () => {
		rememberChip('u1', 'sales');
		rememberChip('u2', 'engineers');
		expect([rememberedChip('u1'), rememberedChip('u2'), rememberedChip('u3')]).toEqual(['sales', 'engineers', null]);
		expect(localStorage.getItem('team-chip:u1')).toBe('sales');
	});
});
