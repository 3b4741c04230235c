import { describe, expect, it } from 'vitest';
import type { TeamFigures } from './figures';
import { levelOf, minutesText, percentText, sortTeam, talkTime, type TeamColumn } from './scorecard';

describe('level from leads won', () => {
	it.each<[number, number, number, number]>([
		[0, 1, 5, 0],
		[4, 1, 1, 80],
		[10, 3, 5, 0],
		[12, 3, 3, 40]
	])('%i won: level %i, %i more, %i %%', (won, level, toNext, progress) => {
		expect(levelOf(won)).toMatchObject({ level, toNext, progress });
	});
});

describe('formats', () => {
	it.each<[number, string]>([
		[45, '45s'],
		[60, '1m'],
		[125, '2m 5s'],
		[600, '10m'],
		[605, '10m'],
		[3725, '1h 2m']
	])('talk time of %i s reads %s', (seconds, text) => expect(talkTime(seconds)).toBe(text));

	it.each<[number | null, string]>([
		[null, '–'],
		[45, '45 min'],
		[200, '3h 20m'],
		[2879, '47h 59m'],
		[2880, '2 days']
	])('%s minutes read %s', (minutes, text) => expect(minutesText(minutes)).toBe(text));

	it.each<[number | null, string]>([
		[null, '–'],
		[40, '40%'],
		[33.333, '33.3%']
	])('percent %s reads %s', (percent, text) => expect(percentText(percent)).toBe(text));
});

describe('team sort', () => {
	const row = (name: string, made: number, median: number | null, pct: number | null): TeamFigures => ({
		person: { uid: name, name, role: 'sales' },
		calls: { made, connected: 0, talkSeconds: 0, answered: 0 },
		texts: { sent: 0, received: 0 },
		emails: { sent: 0, received: 0 },
		meetings: 0,
		leads: { claimed: 0, medianMinutesToFirstContact: median },
		profile: { owned: 0, open: 0, won: 0, lost: 0, conversionPct: pct }
	});
	const rows = [row('Dee', 3, null, 0), row('Ann', 5, 30, null), row('Cal', 5, 10, 25), row('Bea', 1, null, 50)];

	it.each<[TeamColumn, string[]]>([
		['calls', ['Ann', 'Cal', 'Dee', 'Bea']],
		['firstContact', ['Cal', 'Ann', 'Bea', 'Dee']],
		['wonPct', ['Bea', 'Cal', 'Dee', 'Ann']]
	])('by %s', (column, names) => expect(sortTeam(rows, column).map((r) => r.person.name)).toEqual(names));
});
